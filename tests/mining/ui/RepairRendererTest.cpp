// Repair rows: mending an object with repair items from an inventory, unit
// by unit, through a count prompt or one unit with Shift; refusals change
// nothing, and what is taken matches the health given.
#include <gtest/gtest.h>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/renderer/RecordedSound.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/RepairRenderer.hpp"
#include "mining/ui/RepairRendererListButton.hpp"
#include "mining/ui/support/StoreFixture.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::ui::ItemCountPrompt;
using mining::ui::RepairRenderer;
using Row = mining::ui::_RepairRenderer::ListButton;

class RepairRendererTest : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    define(R"(<item id="patch" type="material"/>)");
    for (const char* id : {"workshop", "hammer"})
      orvexfl::adv::sound::Sound::sound->set(rt::String(id), rt::String("sfx/") + rt::String(id));
    cart = vehicle("<vehicle id='cart' health='100'/>");
    ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<ItemCountPrompt>>>();
    mining::renderer::SoundSink::recorded = rt::make<rt::DynArray>();
  }
  void TearDown() override {
    orvexfl::adv::AdvApp::shiftDown = false;
    ItemCountPrompt::opened = nullptr;
    mining::renderer::SoundSink::recorded = nullptr;
    cart = nullptr;
    StoreFixture::TearDown();
  }
  static rt::Ref<mining::world::vehicle::Vehicle> vehicle(const char* xml) {
    auto info = rt::make<mining::world::vehicle::VehicleInfo>(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("")));
    auto v = rt::make<mining::world::vehicle::Vehicle>(info);
    v->renderer = rt::make<lerps::LerpSpriteBase>();  // where its sounds play from
    return v;
  }
  // A row restoring `amount` a unit for `o`, units taken from the player.
  rt::Ref<Row> row(int32_t amount, const rt::Ref<mining::world::vehicle::Vehicle>& o = nullptr) {
    renderer = rt::make<RepairRenderer>(nullptr, o ? o : cart, player->inventory);
    auto entry = rt::make<mining::item::ItemCt>(def("patch"), amount);
    return rt::as<Row>(renderer->create(rt::Dynamic(entry), 0, 0));
  }
  void hold(int32_t n) { player->inventory->setItemCount(def("patch"), n); }
  int32_t patches() { return count(player->inventory, "patch"); }
  // The sound ids asked for at a place since the last clear.
  std::vector<std::string> sounds() {
    std::vector<std::string> ids;
    auto& rec = mining::renderer::SoundSink::recorded;
    for (int32_t i = 0; i < rec->length(); ++i)
      if (auto s = rec->get(i).as<mining::renderer::RecordedSound>()) ids.push_back(s->id.std());
    return ids;
  }

  rt::Ref<mining::world::vehicle::Vehicle> cart;
  rt::Ref<RepairRenderer> renderer;
};

TEST_F(RepairRendererTest, PromptOffersTheUsefulCountAndStartsWithoutOvershoot) {
  struct Case {
    int32_t missing, amount, held, most, start;
  } cases[] = {
      {25, 10, 5, 3, 2},  // ceil and floor of 25 / 10
      {5, 10, 5, 1, 0},   // less than one unit missing: the prompt may start at 0
      {25, 10, 2, 2, 2},  // bounded by what is held
      {30, 10, 9, 3, 3},  // exact
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    cart->health = 100 - c.missing;
    hold(c.held);
    ItemCountPrompt::opened->resize(0);
    row(c.amount)->onClick();
    ASSERT_EQ(ItemCountPrompt::opened->length(), 1);
    auto prompt = ItemCountPrompt::opened->get(0);
    EXPECT_EQ(prompt->max, c.most);
    EXPECT_EQ(prompt->spinner->value, c.start);
    prompt->choose(0);  // nothing taken
    EXPECT_EQ(patches(), c.held);
    EXPECT_EQ(cart->health, 100 - c.missing);
  }
}

TEST_F(RepairRendererTest, ConfirmedCountTakesUnitsAndGivesTheirHealthCapped) {
  cart->health = 75;
  hold(5);
  auto r = row(10);
  r->onClick();
  ItemCountPrompt::opened->get(0)->choose(3);
  EXPECT_EQ(patches(), 2);
  EXPECT_EQ(cart->health, 100);  // 30 offered, capped at the maximum
  EXPECT_EQ(sounds(), std::vector<std::string>{"workshop"});
}

TEST_F(RepairRendererTest, ShiftRepairsWithOneUnitWithoutAsking) {
  cart->health = 50;
  hold(4);
  orvexfl::adv::AdvApp::shiftDown = true;
  auto r = row(10);
  r->onClick();
  EXPECT_EQ(ItemCountPrompt::opened->length(), 0);
  EXPECT_EQ(patches(), 3);
  EXPECT_EQ(cart->health, 60);
}

TEST_F(RepairRendererTest, RefusalsChangeNothing) {
  // None held: the warning sound and the red popup.
  cart->health = 50;
  hold(0);
  quiet();
  row(10)->onClick();
  EXPECT_TRUE(played("sfx/warning_test"));
  EXPECT_EQ(warnings(), 1);
  EXPECT_EQ(ItemCountPrompt::opened->length(), 0);
  EXPECT_EQ(cart->health, 50);
  // Whole: nothing at all.
  cart->health = 100;
  hold(3);
  row(10)->onClick();
  EXPECT_EQ(ItemCountPrompt::opened->length(), 0);
  EXPECT_EQ(patches(), 3);
  // A row that restores nothing a unit never divides and never takes.
  cart->health = 50;
  auto zero = row(0);
  zero->onClick();
  zero->doRepair(2);
  EXPECT_EQ(ItemCountPrompt::opened->length(), 0);
  EXPECT_EQ(patches(), 3);
  EXPECT_EQ(cart->health, 50);
  EXPECT_TRUE(sounds().empty());
}

TEST_F(RepairRendererTest, StaleCountsUnderAnOpenPromptPayNothingExtra) {
  cart->health = 40;
  hold(5);
  auto first = row(10);
  first->onClick();
  auto prompt = ItemCountPrompt::opened->get(0);
  // Units moved away while the prompt was open: more than is held does nothing.
  hold(2);
  prompt->choose(4);
  EXPECT_EQ(patches(), 2);
  EXPECT_EQ(cart->health, 40);
  EXPECT_TRUE(sounds().empty());
  // Healed meanwhile: only the units the missing health can still use go.
  auto r = row(10);
  hold(5);
  r->onClick();
  prompt = ItemCountPrompt::opened->get(1);
  cart->health = 85;
  prompt->choose(5);
  EXPECT_EQ(patches(), 3);
  EXPECT_EQ(cart->health, 100);
  // A repair of 0 units plays nothing.
  mining::renderer::SoundSink::recorded->resize(0);
  cart->health = 50;
  r->doRepair(0);
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(patches(), 3);
}

TEST_F(RepairRendererTest, RowsDimUnlessDamagedAndHeld) {
  struct Case {
    int32_t health, held;
    double alpha;
  } cases[] = {{50, 1, 1.0}, {50, 0, 0.5}, {100, 3, 0.5}};
  for (const Case& c : cases) {
    cart->health = c.health;
    hold(c.held);
    auto r = row(10);
    EXPECT_EQ(r->text->get_alpha(), c.alpha) << c.health << " " << c.held;
  }
  // The list's update follows a change.
  cart->health = 50;
  hold(0);
  auto r = row(10);
  hold(1);
  renderer->update(r, rt::Dynamic());
  EXPECT_EQ(r->text->get_alpha(), 1.0);
}

TEST_F(RepairRendererTest, RepairSoundIsTheObjectsOwn) {
  auto boat = vehicle("<vehicle id='boat' health='40' repair_sfx='hammer'/>");
  boat->health = 10;
  hold(1);
  row(5, boat)->doRepair(1);
  EXPECT_EQ(sounds(), std::vector<std::string>{"hammer"});
  EXPECT_EQ(boat->health, 15);
}

TEST_F(RepairRendererTest, RowsLeaveNothingAlive) {
  cart->health = 50;
  hold(2);
  testsupport::expectNoLiveGrowth([&] {
    auto r = row(10);
    r->onHover(true);
    r->onHover(false);
    r->doRepair(1);
    cart->health = 50;
    hold(2);
    renderer = nullptr;
  }, 2, 3, [&] { mining::renderer::SoundSink::recorded->resize(0); });
}

}  // namespace

// Placed smelters: the queue's direction, processing on the object's fuel
// (and without capacity), the look and the "smelt" sound, the switch that
// plays no part, the item bubble, the processing window, the refund on
// picking up, and the queue inside the record.

#include "controls/scroll/Scrollbar.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/renderer/ItemBubble.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/SmeltWindow.hpp"
#include "mining/ui/details/SmeltRecipeDetails.hpp"
#include "mining/world/PowerplantObject.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/world/SmelterObject.hpp"
#include "mining/world/support/FuelObjectFixture.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/render/PlayAnimation.hpp"

using mining::item::Recipe;
using mining::world::SmelterObject;

namespace {

class SmelterObjectTest : public fueltest::FuelObjectFixture {
 protected:
  void SetUp() override {
    FuelObjectFixture::SetUp();
    // Two ore make a bar: 2 fuel units of 10 work each.
    bar = rt::make<Recipe>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<recipe id='smelt_bar' creates='bar' fuel_cost='2' fuel_speed='10'>"
                                         "<item id='ore' count='2'/></recipe>")),
        rt::String("data/core/"))));
    Recipe::addRecipe(bar);
  }
  void TearDown() override {
    bar = nullptr;
    FuelObjectFixture::TearDown();
  }
  static std::string forge(const std::string& attrs = "durability='100'") {
    return "<item id='forge' object='smelter' smelt_sfx='forge_done' " + attrs + "/>";
  }
  static std::string shown(const rt::Ref<SmelterObject>& o) {
    return rt::cast<tiles::render::PlayAnimation>(o->getRenderer())->animation.std();
  }
  int32_t count(const rt::Ref<mining::Player>& p, const char* id) {
    return p->inventory->getItemCount(mining::item::ItemInfo::_get(rt::String(id)));
  }

  rt::Ref<Recipe> bar;
};

TEST_F(SmelterObjectTest, UncraftTrueTurnsTheQueueAround) {
  struct Case {
    const char* attrs;
    bool craft;
  };
  for (const Case& c : {Case{"", true}, Case{"uncraft='true'", false}, Case{"uncraft='True'", true}}) {
    SCOPED_TRACE(c.attrs);
    rt::Ref<SmelterObject> o = make<SmelterObject>(forge(c.attrs));
    ASSERT_TRUE(o->queue);
    EXPECT_EQ(o->queue->craft, c.craft);
    EXPECT_EQ(o->queue->get_fuelable().get(), o.get());
  }
}

TEST_F(SmelterObjectTest, TheQueueBurnsTheObjectsFuelAndTheLookFollowsIt) {
  recordSounds({"forge_done"});
  rt::Ref<SmelterObject> o = placed<SmelterObject>(forge(), 50);
  EXPECT_EQ(shown(o), "single");  // the item has no animations
  watchFuel(o);
  EXPECT_FALSE(o->isPowered());
  o->queue->addSmeltItem(bar, 2);
  EXPECT_TRUE(o->isPowered());
  EXPECT_TRUE(soundIds().empty());  // adding plays nothing
  o->setOn(false);                  // the switch plays no part
  EXPECT_TRUE(o->isPowered());
  tick(20);
  EXPECT_EQ(o->queue->complete->get(bar), 1);
  EXPECT_EQ(soundIds(), std::vector<std::string>{"forge_done"});
  tick(20);
  EXPECT_EQ(o->queue->complete->get(bar), 2);
  EXPECT_EQ(soundIds().size(), 2u);
  EXPECT_EQ(o->getFuel(), 46);
  EXPECT_EQ(changes, (std::vector<int32_t>{-2, -2}));
  EXPECT_FALSE(o->isPowered());  // nothing left to do
  // The running cost of the item never applies, whatever the switch says.
  EXPECT_EQ(o->second, 60);
}

TEST_F(SmelterObjectTest, WithoutCapacityItSmeltsWithoutFuelAndWithoutFuelItStalls) {
  rt::Ref<SmelterObject> free = placed<SmelterObject>(forge(""), 0);
  free->queue->addSmeltItem(bar, 1);
  tick(20);
  EXPECT_EQ(free->queue->complete->get(bar), 1);
  EXPECT_EQ(free->getFuel(), 0);

  rt::Ref<SmelterObject> empty = placed<SmelterObject>(forge(), 0);
  empty->queue->addSmeltItem(bar, 1);
  EXPECT_FALSE(empty->isPowered());
  tick(20);
  EXPECT_EQ(empty->queue->complete->get(bar), 0);
  empty->addFuel(5);
  EXPECT_TRUE(empty->isPowered());
}

TEST_F(SmelterObjectTest, TheItemBubbleStandsAboveTheObject) {
  rt::Ref<SmelterObject> o = make<SmelterObject>(forge("durability='100' speechX='4'"));
  o->_width = 32;
  o->_height = 32;
  rt::Ref<mining::renderer::ItemBubble> bubble;
  auto sprite = o->getRenderer();
  for (int32_t i = 0; i < sprite->get_numChildren(); ++i)
    if (auto b = rt::as<mining::renderer::ItemBubble>(sprite->getChildAt(i))) bubble = b;
  ASSERT_TRUE(bubble);
  EXPECT_EQ(bubble->get_x(), 20);
  EXPECT_EQ(bubble->get_y(), -3);
}

TEST_F(SmelterObjectTest, PickingUpHandsEveryUnitBack) {
  rt::Ref<mining::Player> p = local();
  struct Case {
    const char* attrs;
    int32_t ore, bars;
  };
  // 2 queued, 1 current and 1 finished unit.
  for (const Case& c : {Case{"durability='100'", 6, 1}, Case{"durability='100' uncraft='true'", 2, 3}}) {
    SCOPED_TRACE(c.attrs);
    p->inventory->clear();
    rt::Ref<SmelterObject> o = placed<SmelterObject>(forge(c.attrs), 70);
    o->queue->queue->set(bar, 2);
    o->queue->current = rt::make<mining::item::SmeltItem>(bar);
    o->queue->complete->set(bar, 1);
    o->collect(p);
    EXPECT_EQ(count(p, "ore"), c.ore);
    EXPECT_EQ(count(p, "bar"), c.bars);
    EXPECT_EQ(count(p, "forge"), 1);
    EXPECT_FALSE(o->queue->current);
    EXPECT_EQ(o->queue->queue->get(bar), 0);
    EXPECT_EQ(o->queue->complete->get(bar), 0);
    EXPECT_FALSE(o->getArea());
  }
  // Out of an area, or without a player, the queue stays with the object.
  rt::Ref<SmelterObject> loose = make<SmelterObject>(forge());
  loose->queue->complete->set(bar, 1);
  p->inventory->clear();
  loose->collect(p);
  EXPECT_EQ(loose->queue->complete->get(bar), 1);
  EXPECT_EQ(count(p, "bar"), 0);
  field->addObject(loose);
  loose->collect(nullptr);
  EXPECT_EQ(loose->queue->complete->get(bar), 1);
  EXPECT_EQ(loose->getArea(), field);
}

TEST_F(SmelterObjectTest, OperatingOpensTheProcessingWindow) {
  rt::Ref<mining::Player> p = local();
  mining::ui::SmeltWindow::shown = rt::make<rt::Array<rt::Ref<mining::ui::SmeltWindow>>>();
  mining::world::ItemObject::collected = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  rt::Ref<SmelterObject> o = placed<SmelterObject>(forge(), 10);
  o->doOperate(p);
  ASSERT_EQ(mining::ui::SmeltWindow::shown->length(), 1);
  rt::Ref<mining::ui::SmeltWindow> w = mining::ui::SmeltWindow::shown->get(0);
  EXPECT_EQ(w->queue(), o->queue);
  EXPECT_EQ(rt::as<SmelterObject>(w->station()), o);
  EXPECT_FALSE(w->details->includeCost);
  EXPECT_TRUE(p->hasStorage(rt::String("coins")));  // made by the look-up
  // The collect button stands right of both (empty) lists of the window.
  ASSERT_EQ(mining::world::ItemObject::collected->length(), 1);
  rt::Ref<rt::Anon> collect = mining::world::ItemObject::collected->get(0);
  // The lists are measured with the installed scroll look (the game's, 7 wide).
  const double scrollWidth = controls::scroll::Scrollbar::uiWidth();
  EXPECT_EQ(scrollWidth, 7);
  EXPECT_EQ(w->queueWidth(), 92 + scrollWidth - 3);
  EXPECT_EQ(collect->get("width").toFloat(), w->recipeWidth() + w->queueWidth() + 16);
  EXPECT_EQ(collect->get("height").toFloat(), w->recipeHeight() + 8);
  model_test::settle(w);  // a window closes once it has slid in
  collect->get("button").as<mining::ui::TextButton>()->press();
  model_test::settle(w);
  EXPECT_FALSE(o->getArea());
  EXPECT_EQ(count(p, "forge"), 1);
  // Placing goes to the crafting window, which places nothing for a recipe that builds no object.
  o->spawnVehicle(bar);
  EXPECT_FALSE(logged("Placing what recipe smelt_bar makes is not available yet"));
  EXPECT_FALSE(o->getArea());
}

TEST_F(SmelterObjectTest, TheRecordCarriesTheQueueBetweenTheFuelAndTheSwitch) {
  // The record as the layout gives it: fuel u16; the queued list (u16 count,
  // string id; u16 0 ends it); the finished list; the current unit's id and
  // its work left (u16); the switch.
  auto str = [](std::vector<uint8_t>& b, const std::string& t) {
    b.push_back(static_cast<uint8_t>(t.size()));
    b.push_back(0);
    b.insert(b.end(), t.begin(), t.end());
  };
  std::vector<uint8_t> golden{9, 0, 2, 0};
  str(golden, "smelt_bar");
  golden.insert(golden.end(), {0, 0, 0, 0});
  str(golden, "smelt_bar");
  golden.insert(golden.end(), {20, 0, 0});

  rt::Ref<SmelterObject> o = make<SmelterObject>(forge());
  o->health = 9;
  o->queue->addSmeltItem(bar, 3);  // one becomes the current unit
  o->on = false;
  auto out = rt::make<rt::io::BytesOutput>();
  o->write(out);
  rt::Ref<rt::io::Bytes> bytes = out->getBytes();
  EXPECT_EQ(std::vector<uint8_t>(bytes->ptr(), bytes->ptr() + bytes->length()), golden);

  struct Case {
    int32_t version;
    bool withSwitch, on;
  };
  for (const Case& c : {Case{81, true, false}, Case{74, false, true}, Case{73, false, true}}) {
    SCOPED_TRACE(c.version);
    std::vector<uint8_t> record = golden;
    if (!c.withSwitch) record.pop_back();
    auto b = rt::io::Bytes::alloc(static_cast<int32_t>(record.size()));
    for (size_t i = 0; i < record.size(); ++i) b->set(static_cast<int32_t>(i), record[i]);
    rt::Ref<SmelterObject> back = make<SmelterObject>(forge());
    back->read(rt::make<rt::io::BytesInput>(b), c.version);
    EXPECT_EQ(back->getFuel(), 9);
    EXPECT_EQ(back->on, c.on);
    EXPECT_EQ(back->queue->queue->get(bar), 2);
    ASSERT_TRUE(back->queue->current);
    EXPECT_EQ(back->queue->current->recipe, bar);
    EXPECT_EQ(back->queue->current->fuel, 20);
  }
}

TEST_F(SmelterObjectTest, PlacedBurnersLeaveNothingBehindWhenTheyGo) {
  rt::Ref<mining::Player> p = local();
  auto once = [&] {
    rt::Ref<SmelterObject> o = placed<SmelterObject>(forge(), 50);
    o->getRenderer();
    o->queue->addSmeltItem(bar, 2);
    tick(25);
    o->doOperate(p);
    o->collect(p);
    rt::Ref<mining::world::PowerplantObject> plant =
        placed<mining::world::PowerplantObject>("<item id='dynamo' object='powerplant' durability='10'/>", 5);
    plant->getRenderer();
    plant->doOperate(p);
    tick(250);
    field->removeObject(plant);
    if (rt::Ref<orvexfl::ContainerSprite> c = app->container) c->removeChildren();
    p->inventory->clear();
  };
  // The first round makes the names and caches that later rounds reuse.
  testsupport::expectNoLiveGrowth(once);
}

}  // namespace

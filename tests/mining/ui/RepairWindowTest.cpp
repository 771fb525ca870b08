/*
 * Opens repair windows over a player's inventory and equipment, selects rows in them, and judges
 * each repair by what the player then holds or wears. An item's value is its wear: a repair brings
 * it to 0 and takes the cost from the inventory. Rows are recipes read back from the window and
 * found by a text key, so a test normally looks its row up again before each selection. The cases
 * cover what is listed, the notice, payment, rows gone stale, items that cost their own kind, the
 * window's place, and what is left alive after closing.
 */
#include "mining/ui/RepairWindow.hpp"

#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/support/EquipFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/CraftingList.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "orvex/common/Lang.hpp"
#include "platform/Lib.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::item::ItemInfo;
using mining::item::Recipe;
using mining::ui::RepairWindow;

// Its items differ in how they are paid for: the pick by a "repair" attribute (one ore), the hat
// by a "repair" element with a count (two cloth), and the flint by another flint.
class RepairWindowTest : public equiptest::EquipFixture {
 protected:
  void SetUp() override {
    EquipFixture::SetUp();
    ore = def("<item id='ore'/>");
    cloth = def("<item id='cloth'/>");
    pick = def("<item id='pick' slot='pickaxe' durability='100' repair='ore'/>");
    hat = def("<item id='hat' slot='head' durability='50'><repair><item id='cloth' count='2'/></repair></item>");
    flint = def("<item id='flint' durability='10' repair='flint'/>");
  }
  rt::Ref<RepairWindow> open() {
    auto w = rt::create<RepairWindow>(rt::Dynamic(rt::String("Anvil")), player->inventory, player->equipment,
                                      rt::Ref<rt::Object>(orvexfl::Application::instance->container),
                                      rt::Dynamic(player), rt::Dynamic(), rt::Dynamic(), 0.2, 0.5);
    orvexfl::Application::instance->container->addDisplay(w, 2);
    model_test::settle(w);
    return w;
  }
  // Each listed repair as "id/value/where".
  static std::vector<std::string> rows(const rt::Ref<RepairWindow>& w) {
    // The value in a row is the wear before the repair, and a negative fuel marks a piece taken
    // from the equipment. A worn pick at 30 therefore reads "pick/30/worn".
    std::vector<std::string> out;
    auto recipes = w->getRecipes();
    for (const rt::Ref<Recipe>& r : recipes->items())
      out.push_back(r->creates->item->id.std() + "/" + std::to_string(r->creates->value) + "/" +
                    (r->fuel < 0 ? "worn" : "carried"));
    return out;
  }
  // Counts only pieces whose wear is exactly `value`, so a repaired pick moves from held(pick, 30)
  // to held(pick, 0).
  int32_t held(const rt::Ref<ItemInfo>& d, int32_t value) {
    return player->inventory->getItemValueCount(d, value, rt::String());
  }
  // Finds a row by the same key that rows() prints; null when the window lists no such repair.
  rt::Ref<Recipe> row(const rt::Ref<RepairWindow>& w, const std::string& key) {
    auto recipes = w->getRecipes();
    for (const rt::Ref<Recipe>& r : recipes->items())
      if (r->creates->item->id.std() + "/" + std::to_string(r->creates->value) + "/" +
              (r->fuel < 0 ? "worn" : "carried") ==
          key)
        return r;
    return nullptr;
  }

  rt::Ref<ItemInfo> ore, cloth, pick, hat, flint;
};

TEST_F(RepairWindowTest, WhatCanBeRepairedAndHowItIsListed) {
  // Both a durability above 0 and a cost naming a known item are needed: c and d fail on the
  // durability, e and f on the cost.
  const struct {
    const char* xml;
    bool repairable;
  } defs[] = {
      {"<item id='a' durability='10' repair='ore'/>", true},
      {"<item id='b' durability='10'><repair><item id='ore'/></repair></item>", true},
      {"<item id='c' durability='0' repair='ore'/>", false},
      {"<item id='d' repair='ore'><repair><item id='ore'/></repair></item>", false},
      {"<item id='e' durability='10' repair='no_such_item'/>", false},
      {"<item id='f' durability='10'/>", false},
  };
  for (const auto& d : defs) EXPECT_EQ(RepairWindow::canRepair(def(d.xml)), d.repairable) << d.xml;

  wear("pickaxe", item(pick, nullptr, 30));
  player->inventory->addItems(pick, 3, 30);
  player->inventory->addItems(pick, 1, 10);
  player->inventory->addItems(pick, 2, 0);
  player->inventory->addItems(hat, 1, 20);
  // Gives no row despite its value of 5, because its durability is 0. The two unworn picks give
  // none either, and the three picks at 30 share one.
  player->inventory->addItems(def("<item id='axe' durability='0' repair='ore'/>"), 1, 5);
  auto w = open();
  // Worn first, then one row per carried worn variant.
  EXPECT_EQ(rows(w),
            (std::vector<std::string>{"pick/30/worn", "pick/30/carried", "pick/10/carried", "hat/20/carried"}));
  // Holds although this test hands out no ore or cloth: being enabled does not mean the cost can
  // be paid.
  EXPECT_TRUE(w->isEnabled(rt::Dynamic()));
  w->close();
}

// The notice of a repair is the language's text with the item put in.
TEST_F(RepairWindowTest, TheNoticeShowsTheLanguagesText) {
  orvex::common::Lang::loadLanguage(
      *rt::Xml::parseElement(rt::String(
          "<lang id='en'><section id='common'><text id='repaired'>Fixed: {item}</text></section></lang>")),
      rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
  player->inventory->addItems(pick, 1, 30);
  give(ore, 1);
  auto w = open();
  w->onSelect(rt::Dynamic(row(w, "pick/30/carried")));
  std::vector<std::string> notices;
  // A std::function, because the lambda has to call itself by name to walk down the display tree.
  std::function<void(const rt::Ref<platform::display::DisplayObjectContainer>&)> find =
      [&](const rt::Ref<platform::display::DisplayObjectContainer>& c) {
        // The cast below yields null for a child that is no container, and the test of `c` ends
        // the walk there.
        for (int32_t i = 0; c && i < c->get_numChildren(); ++i) {
          rt::Ref<platform::display::DisplayObject> o = c->getChildAt(i);
          if (auto p = rt::as<orvexfl::ui::Popup>(o)) {
            std::string text;
            collect(p, text);
            notices.push_back(text);
          } else {
            find(rt::as<platform::display::DisplayObjectContainer>(o));
          }
        }
      };
  find(platform::Lib::stage());
  ASSERT_EQ(notices.size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" check. The item's text begins with a colour tag.
  EXPECT_EQ(notices[0].rfind("Fixed: [color=ff2222]", 0), 0u) << notices[0];
  w->close();
  // The language is static state and could otherwise carry over into later tests.
  orvex::common::Lang::reset();
}

TEST_F(RepairWindowTest, ARepairPaysOnceAndSetsTheWearToZero) {
  player->inventory->addItems(pick, 3, 30);
  give(ore, 1);
  auto w = open();
  w->onSelect(rt::Dynamic(row(w, "pick/30/carried")));
  EXPECT_EQ(count(ore), 0);
  EXPECT_EQ(held(pick, 30), 2);
  EXPECT_EQ(held(pick, 0), 1);
  EXPECT_EQ(rows(w), std::vector<std::string>{"pick/30/carried"});  // two are still worn
  // Nothing left to pay with: refused, nothing changes.
  w->onSelect(rt::Dynamic(row(w, "pick/30/carried")));
  EXPECT_EQ(held(pick, 30), 2);
  EXPECT_EQ(held(pick, 0), 1);

  auto worn = item(pick, nullptr, 45);
  wear("pickaxe", worn);
  player->inventory->addItems(hat, 1, 20);
  give(ore, 1);
  give(cloth, 2);
  // Opened while the first window is still up, so both work on the same inventory and equipment.
  auto w2 = open();
  w2->onSelect(rt::Dynamic(row(w2, "pick/45/worn")));
  // The worn piece stays in its slot and is mended there.
  EXPECT_EQ(player->equipment->getItem(rt::String("pickaxe"))->value, 0);
  EXPECT_EQ(count(ore), 0);
  w2->onSelect(rt::Dynamic(row(w2, "hat/20/carried")));  // the cost of the "repair" element
  EXPECT_EQ(count(cloth), 0);
  EXPECT_EQ(held(hat, 0), 1);
  EXPECT_EQ(rows(w2), std::vector<std::string>{"pick/30/carried"});
  w->close();
  w2->close();
}

TEST_F(RepairWindowTest, AnItemGoneBeforePayingCostsNothing) {
  const struct {
    const char* what;
    bool worn;
    std::function<void()> meanwhile;
  } cases[] = {
      {"the carried ones were dropped", false,
       [this] { player->inventory->addItems(pick, -1, 30); }},
      {"the carried one was repaired elsewhere", false,
       [this] { player->inventory->changeValue(pick, rt::String(), 30, 0); }},
      {"the worn one was taken off", true, [this] { wear("pickaxe", nullptr); }},
      {"another one is worn now", true,
       [this] { wear("pickaxe", item(pick, nullptr, 60)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Also drops the ore left by the case before, so that the count of 1 below is exact.
    player->inventory->clear();
    wear("pickaxe", nullptr);
    if (c.worn)
      wear("pickaxe", item(pick, nullptr, 30));
    else
      player->inventory->addItems(pick, 1, 30);
    give(ore, 1);
    auto w = open();
    // Taken before the change and selected after it, so the row describes a piece that is no
    // longer there.
    auto r = row(w, c.worn ? "pick/30/worn" : "pick/30/carried");
    ASSERT_TRUE(r);
    c.meanwhile();
    w->onSelect(rt::Dynamic(r));
    EXPECT_EQ(count(ore), 1);
    // The slot is empty when the pick was taken off. When another was put on, it must keep its 60:
    // same item, but not the wear the row was made for.
    if (c.worn && player->equipment->getItem(rt::String("pickaxe"))) {
      EXPECT_EQ(player->equipment->getItem(rt::String("pickaxe"))->value, 60);
    }
    w->close();
  }
}

TEST_F(RepairWindowTest, AnItemNeverPaysForItsOwnRepair) {
  player->inventory->addItems(flint, 1, 5);
  auto w = open();
  w->onSelect(rt::Dynamic(row(w, "flint/5/carried")));
  EXPECT_EQ(held(flint, 5), 1);  // refused: the only flint is the worn one
  EXPECT_EQ(held(flint, 0), 0);
  player->inventory->addItems(flint, 1, 0);
  w->onSelect(rt::Dynamic(row(w, "flint/5/carried")));
  // One flint paid, one repaired: a single unworn flint is left.
  EXPECT_EQ(held(flint, 5), 0);
  EXPECT_EQ(held(flint, 0), 1);
  w->close();
}

TEST_F(RepairWindowTest, TheWindowSitsLeftOfItsPlaceAndTheHookRunsOnceOnClose) {
  player->inventory->addItems(pick, 2, 30);
  give(ore, 2);
  auto w = open();
  const double free = orvexfl::Application::instance->container->getWidth() - w->windowWidth;
  // Adding 0.5 before the floor rounds to the nearest whole pixel. With 401 free, 80.2 becomes 80
  // and the window sits at 64.
  EXPECT_EQ(w->get_x(), std::floor(free * 0.2 + 0.5) - 16);
  ASSERT_TRUE(w->onCraft);
  w->onSelect(rt::Dynamic(row(w, "pick/30/carried")));
  EXPECT_FALSE(w->onCraft);  // cleared by the first repair
  // Kept to compare by identity: a second repair that wrapped the close handler again would leave
  // a different function here.
  auto chained = w->onClose;
  ASSERT_TRUE(chained);
  w->onSelect(rt::Dynamic(row(w, "pick/30/carried")));
  EXPECT_EQ(w->onClose.get(), chained.get());  // a second repair chains nothing
  EXPECT_EQ(held(pick, 0), 2);
  EXPECT_EQ(count(ore), 0);
  w->close();
}

TEST_F(RepairWindowTest, AClosedWindowLeavesNothingAlive) {
  // Each pass must end as it began. Without the clear, mended picks would pile up in the inventory
  // from pass to pass.
  auto cycle = [&] {
    player->inventory->addItems(pick, 1, 30);
    give(ore, 1);
    auto w = open();
    w->onHover(rt::Dynamic(row(w, "pick/30/carried")));
    w->onSelect(rt::Dynamic(row(w, "pick/30/carried")));
    w->close();
    model_test::settle(w);
    player->inventory->clear();
    // Gives what the repair put on screen time to go before anything is counted.
    for (int i = 0; i < 200; ++i) frame();
  };
  testsupport::expectNoLiveGrowth(cycle, 2, 1, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace

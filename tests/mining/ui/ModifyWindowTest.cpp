// The modifying station's window: the slot column (the item row captioned
// by the kind the station takes, the modifier row, the "creates" caption and
// row), the choosers' tests (what the station can modify, items with
// modifiers, shown with their modifier lines), the result following the
// slots, modifying and transforming with every item accounted for, nothing
// for slots that make nothing, and what a closed window leaves alive.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "controls/ClickableColumns.hpp"
#include "controls/ClickableHandler.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/structure/Modify.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/ItemValueRenderer.hpp"
#include "mining/ui/ItemValueRendererListButton.hpp"
#include "mining/ui/ModifyWindow.hpp"
#include "mining/ui/SelectItemList.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/ui/support/StoreFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/CompoundDrawable.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::item::ItemInfo;
using mining::item::ItemParent;
using mining::structure::Modify;
using mining::structure::Slot;
using mining::ui::ModifyWindow;
namespace iv = mining::ui::_ItemValueRenderer;

// Plays the modifying station through its own window. A test puts items in the player's inventory,
// opens a station with `open`, moves items into slot 0 (the item) and slot 1 (the modifier)
// through the window's handler, then reads `creates` and clicks the third value row to make the
// result. The slots belong to the structure and not to the window, so their contents outlast a
// closed window and show again in the next one. `ModifyWindow::opened` is the shared record
// through which `open` finds the window that `onOperate` made, so it must be an array whenever
// `open` is called.
class ModifyWindowTest : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    mining::structure::Structure::resetIds();
    mining::item::Recipe::reset();
    // Each definition plays one part: collar and warded fit the familiar slot, helm fits another
    // slot, rune has modifiers alone, shaper has modifiers and also turns collar into warded, and
    // pebble has neither a slot nor modifiers. The expected tables in the tests rest on this set.
    for (const char* xml : {R"(<item id="collar" type="material" slot="familiar"/>)",
                            R"(<item id="warded" type="material" slot="familiar"/>)",
                            R"(<item id="helm" type="material" slot="head"><action id="equip"/></item>)",
                            R"(<item id="rune" type="material"><modifiers attack="1"/></item>)",
                            R"(<item id="shaper" type="material"><modifyTransform from="collar" to="warded"/>)"
                            R"(<modifiers defense="1"/></item>)",
                            R"(<item id="pebble" type="material"/>)"})
      define(xml);
    // Shift is a static flag, so each test starts with it released whatever ran before.
    orvexfl::adv::AdvApp::shiftDown = false;
    // A fresh array per test, so the last entry is a window of this test.
    ModifyWindow::opened = rt::make<rt::Array<rt::Ref<ModifyWindow>>>();
  }
  void TearDown() override {
    // Dropped before the windows are closed, because the array's references would keep them alive
    // through the collections below.
    ModifyWindow::opened = nullptr;
    closeAll();
    frame(60);  // what closing started (slides, popups) ends here, not in a later test
    mining::item::Recipe::reset();
    StoreFixture::TearDown();
    // The windows' cycles go now (some only on a second pass), not during a
    // later test's count of live objects.
    rt::collectCycles();
    rt::collectCycles();
  }
  // Each call gives a new station with its own slots, so nothing carries over from an earlier
  // bench. `attrs` is pasted into the XML as written. Without a modifySlot attribute the station
  // takes familiars, which most tests here rely on.
  static rt::Ref<Modify> bench(const std::string& attrs = "") {
    return rt::cast<Modify>(
        objects_test::structureInfo("<structure id='bench' type='modify' width='32' height='32' " + attrs + "/>")
            ->create(0, 0));
  }
  // Goes through `onOperate` as a player would, then takes the newest entry of `opened`. Earlier
  // windows stay in the array, so the last index is the right one even after many reopenings.
  rt::Ref<ModifyWindow> open(const rt::Ref<Modify>& m) {
    m->onOperate(player);
    rt::Ref<ModifyWindow> w = ModifyWindow::opened->get(ModifyWindow::opened->length() - 1);
    model_test::settle(w);
    return w;
  }
  // Empties child 2 of the app's container, the level where the windows and choosers appear. With
  // fewer than three children that level does not exist and there is nothing to close. The loop
  // takes child 0 again and again, so it ends only because a removed child leaves the level at
  // once.
  void closeAll() {
    auto c = app->container;
    if (c->get_numChildren() < 3) return;
    auto level = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(2));
    while (level && level->get_numChildren() > 0) orvexfl::OrvexFL::remove(level->getChildAt(0));
  }
  // Collects the direct children of that same level that are of type T, in display order. A
  // missing level gives an empty list and not a failure, so callers check the size.
  template <class T>
  std::vector<rt::Ref<T>> onLevel2() {
    std::vector<rt::Ref<T>> out;
    auto c = app->container;
    if (c->get_numChildren() < 3) return out;
    auto level = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(2));
    for (int32_t i = 0; level && i < level->get_numChildren(); ++i)
      if (auto t = rt::as<T>(level->getChildAt(i))) out.push_back(t);
    return out;
  }
  // Relies on child order: index 0 is the item row, 1 the modifier row and 2 the result row. The
  // tests click index 2 to make the item.
  static std::vector<rt::Ref<iv::ListButton>> valueRows(const rt::Ref<ModifyWindow>& w) {
    std::vector<rt::Ref<iv::ListButton>> out;
    for (int32_t i = 0; i < w->get_numChildren(); ++i)
      if (auto r = rt::as<iv::ListButton>(w->getChildAt(i))) out.push_back(r);
    return out;
  }
  static std::string text(const char* section, const char* id) {
    return orvex::common::Lang::getText(section, id)->get().toString().std();
  }
  // A null filter reads as a refusal, so a slot without a filter cannot pass for one that accepts
  // the item.
  static bool accepts(const rt::Ref<rt::Function>& f, const char* id) {
    return f && rt::callFunction(rt::Dynamic(f), {rt::Dynamic(def(id))}).toBool();
  }
  // Counts by id, so a collar that has gained modifiers still counts as a collar.
  int has(const char* id) { return count(player->getInv(true), id); }
  // Setting a slot takes the item out of the inventory: with one collar held, `has("collar")` is 0
  // after the fill. The handler is used, and not the slot itself, so that the window updates
  // `creates` as well.
  void fill(const rt::Ref<ModifyWindow>& w, int slot, const char* id) {
    w->handler->setItem(w->structure->slots->get(slot), row(player->inventory, id, 1));
  }
};

TEST_F(ModifyWindowTest, TheSlotColumnIsCaptionedByTheKindTheStationTakes) {
  struct Case {
    const char* attrs;
    std::string caption;
  } cases[] = {{"modifySlot='all'", text("controls", "equipment")},
               {"modifySlot='head'", text("equipment", "head")},
               {"", text("equipment", "familiar")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    rt::Ref<ModifyWindow> w = open(bench(c.attrs));
    // The slot column starts 4 pixels to the right of the base list, and the three rows share this
    // x.
    const double x = w->baseWidth() + 4;
    EXPECT_EQ(w->getOffsetX(), x);
    EXPECT_EQ(w->getWidth(), w->baseWidth() + 98);
    // Two panels overlapping by one pixel, spanning the whole width.
    auto frame = rt::as<orvexfl::CompoundDrawable>(w->getDrawable());
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->points->length(), 2);
    EXPECT_EQ(frame->points->get(0)->x, 0);
    EXPECT_EQ(frame->points->get(1)->x, w->baseWidth() - 1);
    EXPECT_EQ(frame->width, w->getWidth());
    EXPECT_EQ(frame->height, w->list->viewportHeight + 8);
    auto rows = valueRows(w);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->renderer->label->get().toString().std(), c.caption);
    EXPECT_EQ(rows[1]->renderer->label->get().toString().std(), text("common", "modifier"));
    // The result row has no label of its own; its caption is a separate text sprite, looked for
    // further down.
    EXPECT_FALSE(rows[2]->renderer->label);
    // The third row is pushed down by one text line, because the "creates" caption stands at y 36
    // and the row starts right below it.
    double ys[3] = {4, 20, 36 + mining::ui::ItemRenderer::lineHeight()};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(rows[i]->get_x(), x);
      EXPECT_EQ(rows[i]->get_y(), ys[i]);
      EXPECT_EQ(rows[i]->getPos()->width, ModifyWindow::WIDTH);
    }
    EXPECT_EQ(rows[2]->item.as<Slot>().get(), w->creates.get());
    // In the selection grid the three rows are one column, top to bottom.
    rt::Ref<controls::ClickableColumns> columns = w->clickables->clickables;
    // The column's index is not fixed here, so it is found by its first cell being the item row.
    // It stays -1 when no column matches, and the assertion then stops the test before the index
    // is used.
    int32_t column = -1;
    for (int32_t col = 0; col < columns->getCount() && column < 0; ++col)
      if (columns->get(col) && columns->get(col)->length() > 0 && columns->get(col)->get(0).get() == rows[0].get())
        column = col;
    ASSERT_GE(column, 0);
    ASSERT_EQ(columns->get(column)->length(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(columns->get(column)->get(i).get(), rows[i].get());
    bool caption = false;
    for (int32_t i = 0; i < w->get_numChildren(); ++i)
      if (auto t = rt::as<orvexfl::TextSprite>(w->getChildAt(i)); t && t->get_y() == 36 && t->get_x() == x)
        caption = t->text->get().toString().std() == text("common", "creates");
    EXPECT_TRUE(caption);
    // The last child is drawn on top, so the details cover the rows and not the reverse.
    EXPECT_EQ(w->getChildAt(w->get_numChildren() - 1).get(), w->details.get());
    closeAll();
  }
}

TEST_F(ModifyWindowTest, TheChoosersOfferWhatTheStationModifiesAndItemsWithModifiers) {
  for (const char* id : {"collar", "helm", "rune", "shaper", "pebble"}) player->inventory->addItems(def(id), 1);
  rt::Ref<ModifyWindow> w = open(bench());
  rt::Ref<Slot> item = w->structure->slots->get(0), modifier = w->structure->slots->get(1);
  EXPECT_TRUE(w->isTabbed(rt::Dynamic(item)));
  EXPECT_FALSE(w->isTabbed(rt::Dynamic(modifier)));
  // The bench takes familiars, so helm is refused although it is equipment. Shaper counts as a
  // modifier because it has modifiers, and its transform does not make it an item to modify.
  struct Case {
    const char* id;
    bool asItem, asModifier;
  } cases[] = {{"collar", true, false}, {"helm", false, false}, {"rune", false, true},
               {"shaper", false, true}, {"pebble", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(accepts(w->filterSlot(rt::Dynamic(item)), c.id), c.asItem);
    EXPECT_EQ(accepts(w->filterSlot(rt::Dynamic(modifier)), c.id), c.asModifier);
  }
  // The two slots open different choosers, matching `isTabbed` above: the item slot gets the
  // tabbed list and the modifier slot the plain one.
  w->handler->onSelect(rt::Dynamic(item));
  EXPECT_EQ(onLevel2<mining::ui::SelectItemList>().size(), 1u);
  w->handler->onSelect(rt::Dynamic(modifier));
  auto plain = onLevel2<mining::ui::ItemList>();
  ASSERT_EQ(plain.size(), 1u);
  std::vector<std::string> offered;
  // Rows that are not items are skipped, and the ids are sorted because the order of the list is
  // not what is tested.
  for (const rt::Dynamic& r : plain[0]->rows())
    if (auto p = r.as<ItemParent>()) offered.push_back(p->item->id.std());
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(offered, (std::vector<std::string>{"rune", "shaper"}));
  // Each candidate shows its modifier lines.
  auto sprite = rt::make<platform::display::Sprite>();
  EXPECT_GT(w->getAdditional(rt::Dynamic(def("rune")), rt::Dynamic(sprite), rt::Dynamic(80.0), rt::Dynamic(2.0),
                             rt::Dynamic(10.0)),
            10);
  EXPECT_GT(sprite->get_numChildren(), 0);
}

TEST_F(ModifyWindowTest, ModifyingGivesTheModifierOrTransformsAndPaysWithBothItems) {
  // Rune leaves the collar a collar and adds its modifier, while shaper replaces it with warded.
  struct Case {
    const char* modifier;
    const char* made;
  } cases[] = {{"rune", "collar"}, {"shaper", "warded"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modifier);
    player->inventory->addItems(def("collar"), 1);
    player->inventory->addItems(def(c.modifier), 1);
    rt::Ref<ModifyWindow> w = open(bench());
    fill(w, 0, "collar");
    EXPECT_FALSE(w->creates->item);  // no modifier yet
    fill(w, 1, c.modifier);
    ASSERT_TRUE(w->creates->item);
    // Held in its own reference because the click empties `creates`, and the checks after it still
    // need the made item's definition, value and name.
    rt::Ref<mining::item::Item> shown = w->creates->item;
    EXPECT_EQ(shown->info->id.std(), c.made);
    // Both items have left the inventory already when the slots are filled, before anything is
    // made.
    EXPECT_EQ(has("collar"), 0);
    EXPECT_EQ(has(c.modifier), 0);

    // Experience adds up over the cases, so each one measures its own gain of 2.
    const int exp = player->experience;
    valueRows(w)[2]->onClick();
    // Asked for with value and name, so the item received is compared with the one that was shown.
    // The next line counts by id and finds one item in total, so the original collar was not
    // handed back beside the result.
    EXPECT_EQ(player->getInv(true)->getItemValueCount(shown->info, shown->value, shown->getNameStr()), 1);
    EXPECT_EQ(has("collar") + has("warded"), 1);
    EXPECT_EQ(has(c.modifier), 0);
    EXPECT_EQ(player->experience - exp, 2);
    EXPECT_FALSE(w->structure->slots->get(0)->item);
    EXPECT_FALSE(w->structure->slots->get(1)->item);
    EXPECT_FALSE(w->creates->item);
    // Removes the made item so that the next case starts without a collar or warded; otherwise its
    // sum of the two would be 2.
    player->inventory->setItemCount(shown->info, 0);
    closeAll();
  }
}

TEST_F(ModifyWindowTest, SlotsThatMakeNothingGiveNothingAndAClosedWindowLeavesNothing) {
  player->inventory->addItems(def("collar"), 1);
  rt::Ref<Modify> m = bench();
  rt::Ref<ModifyWindow> w = open(m);
  fill(w, 0, "collar");
  const int exp = player->experience;
  // With the modifier slot empty there is no result, so the click must cost nothing, give no
  // experience and open no chooser.
  valueRows(w)[2]->onClick();
  EXPECT_EQ(player->experience, exp);
  EXPECT_EQ(m->slots->get(0)->item->info->id.std(), "collar");
  EXPECT_TRUE(onLevel2<mining::ui::ItemList>().empty());
  closeAll();
  w = nullptr;
  EXPECT_EQ(m->slots->get(0)->item->info->id.std(), "collar");

  // While recording, the array would hold each window opened below and the live count would grow.
  // This is also why the measured code calls `onOperate` directly and not `open`, which reads the
  // array.
  ModifyWindow::opened = nullptr;
  testsupport::expectNoLiveGrowth(
      [&] {
        m->onOperate(player);
        closeAll();
      },
      1, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

TEST_F(ModifyWindowTest, SeededRunsOfFillingEmptyingAndModifyingBalanceEveryItem) {
  // Warded is left out because it enters these runs only as a product of collar and shaper.
  const char* ids[] = {"collar", "rune", "shaper", "pebble"};
  int crafted = 0;
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    // The player is shared by the three seeds, so what the last run left is cleared first, warded
    // included. Items still in the old bench's slots stay there and are not counted.
    for (const char* id : {"collar", "warded", "rune", "shaper", "pebble"}) player->inventory->setItemCount(def(id), 0);
    for (const char* id : ids) player->inventory->addItems(def(id), 3);
    rt::Ref<Modify> m = bench();
    rt::Ref<ModifyWindow> w = open(m);
    // The expected number of each item, in the inventory and the slots together. Moving items
    // between the two leaves it alone, and only a click with a result to make changes it.
    std::map<std::string, int> total = {{"collar", 3}, {"rune", 3}, {"shaper", 3}, {"pebble", 3}, {"warded", 0}};
    auto inSlots = [&](const std::string& id) {
      int n = 0;
      for (const rt::Ref<Slot>& s : m->slots->items()) n += s->item && s->item->info->id.std() == id;
      return n;
    };
    // Held by definition, whatever modifiers the items carry.
    auto held = [&](const std::string& id) { return has(id.c_str()); };
    // The standard fixes this generator's output, so a seed gives the same run everywhere. The
    // draws are taken in a fixed order of slot, id and action, and an added or moved draw would
    // change each later step.
    std::mt19937 rng(seed);
    for (int step = 0; step < 150; ++step) {
      const int slot = static_cast<int>(rng() % 2);
      const char* id = ids[rng() % 4];
      rt::Ref<mining::item::ItemValueCt> some;
      // The last matching entry wins, which lets a modified stack be chosen. With none held `some`
      // stays null and the step does nothing.
      for (const rt::Ref<mining::item::ItemValueCt>& e : player->inventory->heldEntries())
        if (e->item && e->item->id == rt::String(id) && e->count > 0) some = e;
      switch (rng() % 5) {
        case 0:  // an entry as held (modified ones too)
          if (some)
            w->handler->setItem(m->slots->get(slot),
                                rt::make<ItemParent>(player->inventory, some->item, 1, some->value, some->name));
          break;
        case 1:  // a row drawn before the item left the inventory
          w->handler->setItem(m->slots->get(slot), row(player->inventory, id, 1));
          break;
        case 2:
          // Shift is held for this one selection and released at once, so the later steps select
          // without it.
          orvexfl::adv::AdvApp::shiftDown = true;
          w->handler->onSelect(rt::Dynamic(m->slots->get(slot)));
          orvexfl::adv::AdvApp::shiftDown = false;
          break;
        case 3:
          w->handler->setItem(m->slots->get(slot), nullptr);
          break;
        default:
          // The books are changed before the click, since making the item clears `creates` and the
          // slots. With collar and rune, collar gets +1 and -1 and stays level while rune drops by
          // one; with collar and shaper, warded gains one and both inputs lose one.
          if (w->creates->item) {
            ++crafted;
            total[w->creates->item->info->id.std()] += 1;
            for (const rt::Ref<Slot>& s : m->slots->items())
              if (s->item) total[s->item->info->id.std()] -= 1;
          }
          // Clicked even when there is nothing to make; the totals are then unchanged and the
          // check below proves that nothing moved.
          valueRows(w)[2]->onClick();
      }
      // Each step ends with a new window on the same station, so the balance also covers closing
      // with filled slots, and a chooser opened by the step does not linger.
      closeAll();
      w = open(m);
      for (const auto& [item, n] : total) ASSERT_EQ(held(item) + inSlots(item), n) << item << " at " << step;
    }
    closeAll();
  }
  EXPECT_GT(crafted, 3);  // the runs do reach the result row with something to make
}

}  // namespace

// The item list window: which rows it gathers (inventory entries with their
// own counts, count-0 rows of definitions not held, equipped items, value
// and damage filters), their order, the "none" row, which rows are enabled
// and may be chosen, hovering into the details pane, one selection then
// closing, construction by name, and what closing leaves alive.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/details/ItemDetails.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::item::ItemInfo;
using mining::item::ItemParent;
using mining::ui::ItemList;

// Sets up stock that gives each filter something to keep and something to drop: one definition in
// three separate entries, a worn tool, an emptied stack and an equipped item. The windows read
// this same inventory, so a test can change it while a list is open.
class ItemListTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    looks_.emplace();
    // Categories are shared, so leftovers are cleared before the two used here are loaded. Their
    // order matters to the expected rows: seed comes first, so the rake, in gear, sorts last
    // although it costs only 1.
    mining::item::ItemCategory::reset();
    mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String("<itemtype id='seed' default='true'/>")));
    mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String("<itemtype id='gear'/>")));
    // Items without a type fall into the default category, seed. The costs give corn 1, plum 2,
    // and bean and kale 3, so the last two are told apart by name.
    for (const char* xml : {"<item id='bean' cost='3'/>", "<item id='corn' cost='1'/>", "<item id='kale' cost='3'/>",
                            "<item id='rake' type='gear' cost='1' durability='10'/>", "<item id='plum' cost='2'/>"})
      ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/")));
    inventory = rt::make<mining::item::Inventory>();
    inventory->addItems(def("bean"), 2);
    // A different value or name makes a separate entry: bean ends up as 2 with value 0, 1 with
    // value 4, and 5 named "Magic".
    inventory->addItems(def("bean"), 1, 4);
    inventory->addItems(def("bean"), 5, 0, rt::String("Magic"));
    inventory->addItems(def("corn"), 7);
    inventory->addItems(def("rake"), 1, 6);
    inventory->addItems(def("kale"), 3);
    inventory->addItems(def("kale"), -3);  // a stack emptied again
    auto ids = rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String("hand"), rt::String("belt")});
    equipment = rt::make<mining::item::EquipmentSlots>(ids, rt::make<mining::item::EquipmentSlots::XmlMap>());
    // Index 1 is "belt". The "hand" slot gets no item, so gathering equipped items also has to
    // pass over an empty slot.
    equipment->slots->get(1)->set(rt::Dynamic(rt::make<mining::item::Item>(def("rake"), 2, rt::String("Old"))));
  }
  void TearDown() override {
    inventory = nullptr;
    equipment = nullptr;
    // The reference is static and would otherwise carry a window over into the next test.
    ItemList::opened = nullptr;
    looks_.reset();
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::_get(rt::String(id)); }
  static rt::Ref<rt::Function> only(std::vector<std::string> ids) {
    // The ids are captured by value because the function is called long after only() has returned.
    // An empty argument matches no id and is refused.
    return rt::nativeFunction([ids](rt::Args a) {
      auto i = rt::arg(a, 0).as<ItemInfo>();
      for (const auto& id : ids)
        if (i && i->id.std() == id) return rt::Dynamic(true);
      return rt::Dynamic(false);
    });
  }
  rt::Ref<rt::Function> record() {
    return rt::nativeFunction([this](rt::Args a) {
      auto row = rt::arg(a, 0).as<ItemParent>();
      // A choice reads as id, "x" and count, so the bean entry holding 2 becomes "beanx2". A value
      // that is not a row gives "none".
      selected.push_back(row ? row->item->id.std() + "x" + std::to_string(row->count) : "none");
      return rt::Dynamic();
    });
  }
  // Each row as id:count:value[:name][ (equipped)], "none" for the empty row.
  static std::vector<std::string> rows(const rt::Ref<ItemList>& list) {
    std::vector<std::string> out;
    for (const rt::Dynamic& d : list->rows()) {
      auto r = d.as<ItemParent>();
      if (!r) {
        out.push_back("none");
        continue;
      }
      std::string s = r->item->id.std() + ":" + std::to_string(r->count) + ":" + std::to_string(r->value);
      if (!r->name.isNull()) s += ":" + r->name.std();
      // Rows taken from the equipment belong to no inventory, and that is how they are told apart
      // here.
      if (!r->inventory) s += " (equipped)";
      out.push_back(s);
    }
    return out;
  }
  // With the defaults, the window shows just what is held, with no "none" row. The equipment is
  // handed over only on request; the inventory and the recording callback are passed each time.
  rt::Ref<ItemList> open(const rt::Ref<rt::Function>& filter, bool showEmpty = false,
                         const rt::Dynamic& none = rt::Dynamic(), bool withEquipment = false, bool damagedOnly = false,
                         const rt::Ref<rt::Function>& valueFilter = nullptr,
                         const rt::Ref<rt::Function>& enabled = nullptr,
                         const rt::Ref<rt::Function>& additional = nullptr) {
    auto list = rt::make<ItemList>(rt::Ref<rt::Object>(mining::Main::getContainer()), inventory,
                                   rt::Dynamic(rt::String("Pick")), true, filter, record(), showEmpty, none, additional,
                                   withEquipment ? equipment : nullptr, damagedOnly, valueFilter, enabled);
    mining::Main::getContainer()->addDisplay(list, 2);
    frame(12);
    return list;
  }

  rt::Ref<mining::item::Inventory> inventory;
  rt::Ref<mining::item::EquipmentSlots> equipment;
  std::vector<std::string> selected;

 private:
  std::optional<model_test::PlainButtonLooks> looks_;
};

TEST_F(ItemListTest, GathersSortsAndFiltersRows) {
  // Filters of this kind get the definition, the value and the name, in that order. This one looks
  // at the value and drops the bean entry with value 4.
  auto refuseValue4 = rt::nativeFunction([](rt::Args a) { return rt::Dynamic(rt::arg(a, 1).toInt() != 4); });
  // This one looks at the name instead, so the "Magic" entry is dropped and the unnamed ones stay.
  auto noMagic = rt::nativeFunction([](rt::Args a) { return rt::Dynamic(rt::arg(a, 2).isNull()); });
  struct Case {
    const char* what;
    // A function rather than a finished window, so that each list opens only when its case runs
    // and is closed before the next.
    std::function<rt::Ref<ItemList>()> open;
    std::vector<std::string> rows;
  };
  // Entries of one definition appear in the order they were added, with equipped ones after held
  // ones. The damagedOnly case also asks for empty rows, but these have value 0 and drop out,
  // which leaves the values 4, 6 and 2.
  const std::vector<Case> cases = {
      // Sorted by category, then cost, then name; every entry with its own count.
      {"held", [&] { return open(nullptr); }, {"corn:7:0", "bean:2:0", "bean:1:4", "bean:5:0:Magic", "rake:1:6"}},
      {"filter", [&] { return open(only({"bean", "rake"})); }, {"bean:2:0", "bean:1:4", "bean:5:0:Magic", "rake:1:6"}},
      // The whole registry: definitions not held (or emptied) as count-0 rows.
      {"showEmpty", [&] { return open(only({"corn", "kale", "plum"}), true); }, {"corn:7:0", "plum:0:0", "kale:0:0"}},
      {"valueFilter", [&] { return open(only({"bean"}), false, rt::Dynamic(), false, false, refuseValue4); },
       {"bean:2:0", "bean:5:0:Magic"}},
      {"name filter", [&] { return open(only({"bean"}), false, rt::Dynamic(), false, false, noMagic); },
       {"bean:2:0", "bean:1:4"}},
      // Equipped items pass the definition filter only; the value filter does not apply to them.
      {"equipment", [&] { return open(only({"rake"}), false, rt::Dynamic(), true, false, refuseValue4); },
       {"rake:1:6", "rake:1:2:Old (equipped)"}},
      {"damagedOnly", [&] { return open(nullptr, true, rt::Dynamic(), true, true); },
       {"bean:1:4", "rake:1:6", "rake:1:2:Old (equipped)"}},
      {"none first", [&] { return open(only({"corn"}), false, rt::Dynamic(rt::String("Nothing"))); },
       {"none", "corn:7:0"}},
      {"no match", [&] { return open(only({"stone"})); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = c.open();
    EXPECT_EQ(rows(list), c.rows);
    list->close();
    frame(12);
  }
}

TEST_F(ItemListTest, OnlyEnabledRowsCanBeChosenAndOnlyOnce) {
  auto notCorn = rt::nativeFunction([](rt::Args a) { return rt::Dynamic(rt::arg(a, 0).as<ItemInfo>() != def("corn")); });
  auto list = open(only({"corn", "bean", "plum"}), true, rt::Dynamic(rt::String("Nothing")), false, false, nullptr,
                   notCorn);
  ASSERT_EQ(rows(list), (std::vector<std::string>{"none", "corn:7:0", "plum:0:0", "bean:2:0", "bean:1:4",
                                                  "bean:5:0:Magic"}));
  // A reference to the window's own rows. They are still used after the window has left the
  // screen, which works because the test holds the window.
  const auto& r = list->rows();
  EXPECT_TRUE(list->isEnabled(r[0]));   // "none" always
  EXPECT_FALSE(list->isEnabled(r[1]));  // refused by `enabled`
  EXPECT_FALSE(list->isEnabled(r[2]));  // nothing held
  EXPECT_TRUE(list->isEnabled(r[3]));
  // The entry with value 4 counts as damaged, the one with value 0 does not.
  EXPECT_TRUE(ItemList::isDamaged(r[4].as<ItemParent>()));
  EXPECT_FALSE(ItemList::isDamaged(r[3].as<ItemParent>()));

  // The two refusals have different causes: plum has a count of 0, and corn is held but turned
  // down by the enabled function.
  list->onSelect(r[2]);
  list->onSelect(r[1]);
  frame(12);
  EXPECT_TRUE(selected.empty());  // refused: nothing called, the list stays
  EXPECT_TRUE(list->get_parent());

  // The worn bean is accepted and recorded as "beanx1". The choice that follows comes before any
  // frame has run and is dropped, although that row is enabled too.
  list->onSelect(r[4]);
  list->onSelect(r[3]);
  frame(12);
  EXPECT_EQ(selected, (std::vector<std::string>{"beanx1"}));
  EXPECT_FALSE(list->get_parent());

  // An entry taken from the inventory while the list is open is refused too.
  auto stale = open(only({"bean"}));
  // Value and name match the "Magic" entry, so its count goes from 5 to 0 while the window still
  // has the row.
  inventory->addItems(def("bean"), -5, 0, rt::String("Magic"));
  // Rows are gathered once, so index 2 is still the "Magic" row. The choice is refused because the
  // inventory is looked at again when a row is chosen, not just when the list is built.
  stale->onSelect(stale->rows()[2]);
  frame(12);
  EXPECT_EQ(selected, (std::vector<std::string>{"beanx1"}));
  EXPECT_TRUE(stale->get_parent());
  // The refusal did not use up the window's one choice: the plain bean entry of 2 can still be
  // taken, and then the list closes.
  stale->onSelect(stale->rows()[0]);
  frame(12);
  EXPECT_EQ(selected, (std::vector<std::string>{"beanx1", "beanx2"}));

  auto second = open(only({"corn"}), false, rt::Dynamic(rt::String("Nothing")));
  // An empty value stands for the "none" row, and choosing it calls the callback and closes the
  // window.
  second->onSelect(rt::Dynamic());
  frame(12);
  EXPECT_EQ(selected, (std::vector<std::string>{"beanx1", "beanx2", "none"}));
  EXPECT_FALSE(second->get_parent());
}

TEST_F(ItemListTest, HoverShowsTheEntryWithTheOpenersLinesInTheCentredPane) {
  std::vector<std::string> asked;
  auto additional = rt::nativeFunction([&](rt::Args a) {
    // Records one id per call, so the length of the list tells how often the opener was asked for
    // extra lines.
    asked.push_back(rt::arg(a, 0).as<ItemInfo>()->id.std());
    return rt::Dynamic(rt::arg(a, 4).toInt() + 10);
  });
  auto list = open(only({"bean"}), false, rt::Dynamic(rt::String("Nothing")), false, false, nullptr, nullptr,
                   additional);
  auto pane = list->details;
  ASSERT_TRUE(pane);
  EXPECT_EQ(pane->get_x(), list->getWidth() + 3);
  // Row 0 is "none", so the three bean entries are at 1 to 3 and this one is "Magic".
  list->onHover(list->rows()[3]);
  // The pane gets an item, not a bare definition. Only so can it show the entry's own name,
  // "Magic".
  auto shown = pane->info.as<mining::item::Item>();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->info, def("bean"));
  EXPECT_EQ(shown->getNameStr().std(), "Magic");
  EXPECT_EQ(asked, (std::vector<std::string>{"bean"}));
  EXPECT_TRUE(pane->get_visible());
  // Centred against the window's height and rounded down to a whole pixel, using the height the
  // pane has with its current content.
  EXPECT_EQ(pane->get_y(), std::floor((list->getHeight() - pane->_height) * 0.5));
  list->onHover(rt::Dynamic());
  EXPECT_FALSE(pane->get_visible());
  list->onHover(list->rows()[1]);
  list->onHover(list->rows()[0]);  // "none" hides the pane too
  EXPECT_FALSE(pane->get_visible());
  // Two hovers over bean rows asked for lines; the empty value and the "none" row did not.
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(ItemListTest, TheNoneRowCanShowAnItem) {
  // Built directly because open() has no parameter for the last argument, the definition that the
  // "none" row shows.
  auto list = rt::make<ItemList>(rt::Ref<rt::Object>(mining::Main::getContainer()), inventory,
                                 rt::Dynamic(rt::String("Slot")), false, only({"rake"}), record(), false,
                                 rt::Dynamic(rt::String("Empty")), nullptr, equipment, false, nullptr, nullptr,
                                 def("plum"));
  auto renderer = rt::as<mining::ui::ItemRenderer>(list->list->renderer);
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->noneItem.as<ItemInfo>(), def("plum"));
  EXPECT_EQ(renderer->none->get().toString().std(), "Empty");
  // The list itself is the handler, so clicks and hovers on its rows come straight back to it.
  EXPECT_EQ(renderer->get_handler().get(), list.get());
  // The window was not added to the display and no frame has run, so the rows are gathered during
  // construction.
  EXPECT_EQ(rows(list), (std::vector<std::string>{"none", "rake:1:6", "rake:1:2:Old (equipped)"}));
}

TEST_F(ItemListTest, MadeByNameWithTheLeadingArguments) {
  const rt::Dynamic args[] = {rt::Dynamic(rt::Ref<rt::Object>(mining::Main::getContainer())), rt::Dynamic(inventory),
                              rt::Dynamic(rt::String("Feed")), rt::Dynamic(false), rt::Dynamic(only({"corn"})),
                              rt::Dynamic(record())};
  // Six arguments are given, up to the select callback. The rest fall back to their defaults,
  // which the last two checks confirm: no empty rows and no "none" text.
  auto list = rt::as<ItemList>(rt::ClassInfo::byName("com.tamsinvoll.mining.ui.ItemList")->create(rt::Args(args)));
  ASSERT_TRUE(list);
  EXPECT_EQ(rows(list), (std::vector<std::string>{"corn:7:0"}));
  EXPECT_EQ(list->title->get().toString().std(), "Feed");
  EXPECT_FALSE(list->showEmpty);
  EXPECT_FALSE(list->noneText);
}

TEST_F(ItemListTest, ClosingLeavesNothingAlive) {
  auto once = [&] {
    // All row kinds are switched on together, so a leak in any one of them would show as growth.
    auto list = open(nullptr, true, rt::Dynamic(rt::String("Nothing")), true);
    const auto& rows = list->rows();
    // The search starts after "none", which is enabled too but would fill neither the pane nor an
    // entry. It then stops at the first row that can be chosen.
    auto held = std::find_if(rows.begin() + 1, rows.end(), [&](const rt::Dynamic& r) { return list->isEnabled(r); });
    // A failed assertion returns from this lambda only, so the lambda must return nothing and the
    // calling test carries on.
    ASSERT_NE(held, rows.end());
    list->onHover(*held);
    list->onSelect(*held);
    frame(12);
    EXPECT_FALSE(list->get_parent());
    selected.clear();
    orvexfl::DeveloperConsole::clear();  // log rows of missing icons are live objects too
  };
  // Caches of the pane, rows and icons fill on the first uses.
  testsupport::expectNoLiveGrowth(once, 3);
}

}  // namespace

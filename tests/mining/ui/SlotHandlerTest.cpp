// The slot handler of station windows: a selected slot opens the window's
// chooser (tabbed or plain, with the window's test and inventory), a choice
// moves exactly one item into the slot and the old one back, the "none"
// choice and Shift empty it, count-0 and stale choices change nothing, the
// result row never opens a chooser, the hovered slot's item sits in the
// pane left of the slot panel, and the handler holds its window weakly.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/WindowLayer.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/Details.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/ui/SelectItemList.hpp"
#include "mining/ui/SlotHandler.hpp"
#include "mining/ui/SlotWindow.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/Function.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::item::ItemInfo;
using mining::item::ItemParent;
using mining::structure::Slot;
using mining::ui::SlotHandler;

// A window with two station slots (slot 0 tabbed) and a result slot; slot 1
// only takes "gem". It records the result-row clicks it handles.
class FakeWindow : public rt::Object, public mining::ui::SlotWindow {
 public:
  // The handler reaches the test only through these overrides, so each returns a plain field that
  // a test can set or inspect directly.
  rt::Ref<rt::Object> getPlayer() override { return player; }
  rt::Ref<mining::ui::Details> getDetails() override { return details; }
  // Hands the fifth argument back as an integer, so the window adds nothing of its own to the
  // number it is given.
  int32_t getAdditional(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&,
                        const rt::Dynamic& c) override {
    ++additionalCalls;
    return c.toInt();
  }
  // Slots are compared by identity. True tells the handler the window has dealt with the click;
  // for the two station slots the answer is false and the choice goes on to a chooser.
  bool checkCreates(const rt::Dynamic& item) override {
    if (item.as<Slot>().get() != creates.get()) return false;
    ++crafts;
    return true;
  }
  // Slot 0 gets no test at all, so ore can go there. Any other slot gets a predicate that accepts
  // gem and also a null definition, which it must check before reading the id.
  rt::Ref<rt::Function> filterSlot(const rt::Dynamic& item) override {
    if (item.as<Slot>().get() == slots[0].get()) return nullptr;
    return rt::fn([](rt::Ref<ItemInfo> d) { return !d || d->id == rt::String("gem"); });
  }
  bool isTabbed(const rt::Dynamic& item) override { return item.as<Slot>().get() == slots[0].get(); }
  rt::Ref<mining::item::BaseInventory> getInventory() override { return inventory; }
  // Height and offset feed the pane position checked below: its right edge lies at x 200 and it is
  // centred in a height of 120.
  double getHeight() override { return 120; }
  double getOffsetX() override { return 200; }

  rt::Ref<mining::Player> player;
  rt::Ref<mining::ui::Details> details = rt::make<mining::ui::Details>(100);
  rt::Ref<mining::item::BaseInventory> inventory;
  rt::Ref<Slot> slots[2] = {rt::make<Slot>(), rt::make<Slot>()};
  rt::Ref<Slot> creates = rt::make<Slot>();
  int crafts = 0;
  int additionalCalls = 0;
};

class SlotHandlerTest : public playertest::LocalPlayerFixture {
 protected:
  // The base fixture comes first, then the button looks. Definitions are registered before the
  // inventory is filled, because def() looks them up by id.
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    looks_.emplace();
    for (const char* xml : {"<item id='gem'/>", "<item id='ore'/>", "<item id='rod'/>"})
      ItemInfo::add(ItemInfo::create(model_test::view(xml)));
    player = local();
    // Every count in the tests starts from 3 gems and 2 ores. No rod is held, so a rod found later
    // can only have come out of a slot.
    player->inventory->addItems(def("gem"), 3);
    player->inventory->addItems(def("ore"), 2);
    wnd = rt::make<FakeWindow>();
    wnd->player = player;
    wnd->inventory = player->inventory;
    handler = rt::make<SlotHandler>(wnd);
    // The Shift flag is static and outlives a test, so it is cleared both here and in TearDown; a
    // leftover true would make a click empty a filled slot.
    orvexfl::adv::AdvApp::shiftDown = false;
  }
  // Releases in reverse: the handler, window and player go before the looks and the base fixture
  // they were built on.
  void TearDown() override {
    orvexfl::adv::AdvApp::shiftDown = false;
    handler = nullptr;
    wnd = nullptr;
    player = nullptr;
    looks_.reset();
    LocalPlayerFixture::TearDown();
  }
  static std::string text(const char* section, const char* id) {
    return orvex::common::Lang::getText(section, id)->get().toString().std();
  }
  static rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::_get(rt::String(id)); }
  int held(const char* id) { return player->inventory->getItemCount(def(id)); }
  // Gives "-" for an empty slot, so one string comparison covers both the empty and the filled
  // case.
  static std::string inSlot(const rt::Ref<Slot>& s) {
    auto it = s->getItem(rt::Dynamic());
    return it ? it->info->id.std() : "-";
  }
  // The choosers of a class on level 2 of the UI container.
  template <class T>
  static std::vector<rt::Ref<T>> choosers() {
    return minetest::windowsOnLevel2<T>();
  }
  // choosers() returns its own vector of references, so removing windows from the container does
  // not disturb the loop.
  static void closeChoosers() {
    for (auto& l : choosers<mining::ui::ItemList>()) orvexfl::OrvexFL::remove(l);
    for (auto& l : choosers<mining::ui::SelectItemList>()) orvexfl::OrvexFL::remove(l);
  }
  // The plain chooser's row of that definition (null for the "none" row).
  static rt::Dynamic rowOf(const rt::Ref<mining::ui::ItemList>& list, const char* id) {
    for (const rt::Dynamic& r : list->rows()) {
      auto p = r.as<ItemParent>();
      if (!id && !p) return r;
      if (id && p && p->item->id == rt::String(id)) return r;
    }
    // A failed lookup yields a marker string instead of an empty value, so it differs from an
    // empty row.
    return rt::Dynamic(rt::String("missing"));
  }

  // Optional so that it can be built after the base SetUp and destroyed before the base TearDown.
  std::optional<model_test::PlainButtonLooks> looks_;
  rt::Ref<mining::Player> player;
  // This is the strong reference that keeps the window alive for the handler; dropping it ends the
  // window.
  rt::Ref<FakeWindow> wnd;
  rt::Ref<SlotHandler> handler;
};

TEST_F(SlotHandlerTest, ThePlainChooserFillsASlotWithOneItemAndGivesTheOldOneBack) {
  EXPECT_TRUE(handler->isEnabled(rt::Dynamic(wnd->slots[1])));
  handler->onSelect(rt::Dynamic(wnd->slots[1]));
  auto lists = choosers<mining::ui::ItemList>();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0]->inventory.get(), player->inventory.get());
  EXPECT_EQ(lists[0]->title->get().toString().std(), text("common", "inventory"));
  EXPECT_EQ(lists[0]->noneText->get().toString().std(), text("common", "none"));
  // Only what the window's test admits is listed.
  std::vector<std::string> ids;
  for (const rt::Dynamic& r : lists[0]->rows())
    ids.push_back(r.as<ItemParent>() ? r.as<ItemParent>()->item->id.std() : "none");
  EXPECT_EQ(ids, (std::vector<std::string>{"none", "gem"}));
  // One gem leaves the inventory, 3 to 2, although the row stands for all three.
  lists[0]->onSelect(rowOf(lists[0], "gem"));
  EXPECT_EQ(inSlot(wnd->slots[1]), "gem");
  EXPECT_EQ(held("gem"), 2);
  // Clears the level so that the later count of one can only be the second chooser.
  closeChoosers();

  // The pane shows the new item, its right edge on the slot panel.
  EXPECT_EQ(wnd->details->info.as<mining::item::Item>().get(), wnd->slots[1]->getItem(rt::Dynamic()).get());
  EXPECT_EQ(wnd->details->get_x(), 200 - wnd->details->_width);
  // Centres the pane and rounds to a whole pixel: a height of 51 gives 34.5, which becomes 35.
  EXPECT_EQ(wnd->details->get_y(), std::floor((120 - wnd->details->_height) * 0.5 + 0.5));

  // A new choice for a filled slot: the old item comes back first.
  wnd->slots[1]->putItem(rt::make<mining::item::Item>(def("rod"), 4, rt::String("Old")));
  // The choice says 2, yet one gem is taken: 2 becomes 1.
  handler->setItem(wnd->slots[1], rt::make<ItemParent>(player->inventory, def("gem"), 2, 0, rt::String()));
  EXPECT_EQ(inSlot(wnd->slots[1]), "gem");
  EXPECT_EQ(held("gem"), 1);
  EXPECT_EQ(player->inventory->getItemValueCount(def("rod"), 4, rt::String("Old")), 1);

  // The "none" choice empties the slot into the inventory.
  handler->onSelect(rt::Dynamic(wnd->slots[1]));
  lists = choosers<mining::ui::ItemList>();
  ASSERT_EQ(lists.size(), 1u);
  lists[0]->onSelect(rowOf(lists[0], nullptr));
  EXPECT_EQ(inSlot(wnd->slots[1]), "-");
  EXPECT_EQ(held("gem"), 2);
  // Passes if the pane is hidden or if it holds no item.
  EXPECT_FALSE(wnd->details->get_visible() && wnd->details->info.as<mining::item::Item>());
}

TEST_F(SlotHandlerTest, TheTabbedSlotUsesTheTabbedChooser) {
  handler->onSelect(rt::Dynamic(wnd->slots[0]));
  EXPECT_TRUE(choosers<mining::ui::ItemList>().empty());
  auto tabbed = choosers<mining::ui::SelectItemList>();
  ASSERT_EQ(tabbed.size(), 1u);
  tabbed[0]->onSelect(rt::Dynamic(rt::make<ItemParent>(player->inventory, def("ore"), 2, 0, rt::String())));
  EXPECT_EQ(inSlot(wnd->slots[0]), "ore");
  EXPECT_EQ(held("ore"), 1);
}

TEST_F(SlotHandlerTest, ShiftEmptiesAFilledSlotAndOpensTheChooserOnAnEmptyOne) {
  handler->setItem(wnd->slots[1], rt::make<ItemParent>(player->inventory, def("gem"), 3, 0, rt::String()));
  ASSERT_EQ(held("gem"), 2);
  orvexfl::adv::AdvApp::shiftDown = true;
  // With Shift the filled slot returns its gem, 2 back to 3, and no chooser appears. The second
  // click, with Shift still down, meets an empty slot and opens one.
  handler->onSelect(rt::Dynamic(wnd->slots[1]));
  EXPECT_EQ(inSlot(wnd->slots[1]), "-");
  EXPECT_EQ(held("gem"), 3);
  EXPECT_TRUE(choosers<mining::ui::ItemList>().empty());
  handler->onSelect(rt::Dynamic(wnd->slots[1]));
  EXPECT_EQ(choosers<mining::ui::ItemList>().size(), 1u);
}

TEST_F(SlotHandlerTest, ChoicesThatAreNotPaidForChangeNothing) {
  auto gem = [&](int count, const rt::Ref<mining::item::BaseInventory>& inv) {
    return rt::make<ItemParent>(inv, def("gem"), count, 0, rt::String());
  };
  // An empty inventory, so a row claiming one gem from it has nothing behind it.
  auto other = rt::make<mining::item::Inventory>();
  struct Case {
    const char* what;
    rt::Ref<ItemParent> choice;
  } cases[] = {{"count 0", gem(0, player->inventory)},
               {"no inventory", gem(1, nullptr)},
               {"stale row", gem(1, other)},
               {"wrong value", rt::make<ItemParent>(player->inventory, def("gem"), 1, 7, rt::String())}};
  // The cases share one slot and need no reset, since each must leave it empty with all 3 gems
  // held.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    handler->setItem(wnd->slots[1], c.choice);
    EXPECT_EQ(inSlot(wnd->slots[1]), "-");
    EXPECT_EQ(held("gem"), 3);
  }
}

TEST_F(SlotHandlerTest, TheResultRowIsTheWindowsAndNeverOpensAChooser) {
  // Shift must not divert the result row into the emptying path, so both key states count as
  // crafts, giving 2.
  for (bool shift : {false, true}) {
    orvexfl::adv::AdvApp::shiftDown = shift;
    handler->onSelect(rt::Dynamic(wnd->creates));
  }
  EXPECT_EQ(wnd->crafts, 2);
  EXPECT_TRUE(choosers<mining::ui::ItemList>().empty());
  EXPECT_TRUE(choosers<mining::ui::SelectItemList>().empty());
}

TEST_F(SlotHandlerTest, HoveringShowsTheSlotsItemAndLeavingClearsThePane) {
  wnd->slots[0]->putItem(rt::make<mining::item::Item>(def("ore"), 0, rt::String()));
  handler->onHover(rt::Dynamic(wnd->slots[0]));
  EXPECT_TRUE(wnd->details->info.as<mining::item::Item>());
  EXPECT_EQ(wnd->details->get_x(), 200 - wnd->details->_width);
  // An empty value means the pointer has left the slots.
  handler->onHover(rt::Dynamic());
  EXPECT_TRUE(wnd->details->info.isNull());
}

TEST_F(SlotHandlerTest, TheHandlerHoldsItsWindowWeakly) {
  rt::WeakRef<FakeWindow> weak(wnd);
  // Keeps the slot alive by itself, so the calls below pass a valid slot whose window is gone.
  rt::Ref<Slot> slot = wnd->slots[1];
  wnd = nullptr;
  // The handler still exists here, so an expired reference shows that it does not own the window.
  EXPECT_FALSE(weak.lock());
  handler->onSelect(rt::Dynamic(slot));
  handler->onHover(rt::Dynamic(slot));
  EXPECT_TRUE(choosers<mining::ui::ItemList>().empty());
  testsupport::expectNoLiveGrowth([&] {
    auto w = rt::make<FakeWindow>();
    w->player = player;
    w->inventory = player->inventory;
    auto h = rt::make<SlotHandler>(w);
    h->onSelect(rt::Dynamic(w->slots[1]));
    // An open chooser would stay in the container and count as growth, so each round closes its
    // own.
    closeChoosers();
  }, 6, 6);
}

}  // namespace

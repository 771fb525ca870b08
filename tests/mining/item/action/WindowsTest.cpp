// The item actions that open a window: the crafting and repair stations and
// the item box open at once from a hotkey and after the window slid out
// from a window, the rename prompt renames on confirm (keeping the hidden
// part, dropping typed "&"), and every window can be cancelled.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mining/Player.hpp"
#include "mining/item/Action.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/InventoryValue.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/RepairWindow.hpp"
#include "mining/ui/TextInput.hpp"
#include "mining/ui/TransferInventory.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassBuilder.hpp"

namespace {

using mining::item::Action;
using mining::item::ItemInfo;

// Fixture for the actions that open windows. The windows made are recorded in static arrays, so a
// test can reach a window that the action itself does not return.
class ActionWindowsTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    ASSERT_TRUE(playertest::loadCoreTexts("item_tools.xml"));
    player = local();
    mining::ui::CraftingWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::CraftingWindow>>>();
    mining::ui::RepairWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::RepairWindow>>>();
    mining::ui::TextInput::opened = rt::make<rt::Array<rt::Ref<mining::ui::TextInput>>>();
    mining::ui::TransferInventory::opened = rt::make<rt::Array<rt::Ref<mining::ui::TransferInventory>>>();
    // Each tool carries the one action that opens its window. The gem is a plain item, and the
    // ghost has the type none, which the item box has to leave out.
    for (const char* text : {"<item id='bench' name='camp_bench'><action id='craft' types='camp'/></item>",
                             "<item id='kit'><action id='repair'/></item>",
                             "<item id='engraver'><action id='rename'/></item>",
                             "<item id='box'><action id='magic_box'/></item>", "<item id='gem'/>",
                             "<item id='ghost' type='none'/>"})
      playertest::defineItem(text);
  }
  // The records are set back to null and the player is released before the base fixture takes its
  // own state down.
  void TearDown() override {
    mining::ui::CraftingWindow::opened = nullptr;
    mining::ui::RepairWindow::opened = nullptr;
    mining::ui::TextInput::opened = nullptr;
    mining::ui::TransferInventory::opened = nullptr;
    player = nullptr;
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::_get(rt::String(id)); }
  // An empty window argument stands for a use from a hotkey; passing a window stands for a use
  // from inside it, which delays the opening until that window is gone.
  bool use(const char* id, const rt::Dynamic& window = rt::Dynamic(), int32_t value = 0,
           const rt::String& name = rt::String(), const rt::Dynamic& holder = rt::Dynamic()) {
    rt::Ref<ItemInfo> info = def(id);
    return info->actionAt(info->actions->size() - 1)->use(player, info, value, name, window, holder);
  }
  // An inventory window on the UI layer, as the item was used from.
  rt::Ref<orvexfl::Window> window() {
    auto w = rt::make<orvexfl::Window>(nullptr, nullptr, false);
    app->container->addDisplay(w, 2);
    return w;
  }
  // Steps the window until it has slid out (at most 30 frames).
  static void slideOut(const rt::Ref<orvexfl::Window>& w) {
    // Losing its parent is the sign that a window has slid out. The limit keeps a window that
    // never leaves from hanging the test; a window that was not closed simply runs through all 30
    // frames.
    for (int i = 0; i < 30 && w->get_parent(); ++i) w->advanceFrame(1);
  }
  // What each window action opens, by the number of its windows made so far.
  static int32_t opened(const char* id) {
    // Anything other than "bench" and "kit" is counted as the item box.
    const std::string k = id;
    if (k == "bench") return mining::ui::CraftingWindow::opened->length();
    if (k == "kit") return mining::ui::RepairWindow::opened->length();
    return mining::ui::TransferInventory::opened->length();
  }
  // Call this after opened() has been seen to be at least 1; with none made the index would be -1.
  static rt::Ref<platform::display::DisplayObject> last(const char* id) {
    const std::string k = id;
    if (k == "bench") return mining::ui::CraftingWindow::opened->get(opened(id) - 1);
    if (k == "kit") return mining::ui::RepairWindow::opened->get(opened(id) - 1);
    return mining::ui::TransferInventory::opened->get(opened(id) - 1);
  }

  rt::Ref<mining::Player> player;
};

TEST_F(ActionWindowsTest, StationsAndTheBoxOpenAtOnceFromAHotkeyAndAfterTheWindowFromOne) {
  for (const char* id : {"bench", "kit", "box"}) {
    SCOPED_TRACE(id);
    player->inventory->addItems(def(id), 1);
    EXPECT_FALSE(use(id));
    ASSERT_EQ(opened(id), 1);
    EXPECT_TRUE(last(id)->get_parent());  // on the UI layer
    EXPECT_EQ(player->inventory->getItemCount(def(id)), 1);  // a tool that stays
    auto w = window();
    EXPECT_FALSE(use(id, rt::Dynamic(w)));
    // The count stays at 1 right after the use and reaches 2 once the window has slid out, so the
    // opening is tied to the end of the slide and not to the use.
    EXPECT_EQ(opened(id), 1);  // not while the window slides out
    slideOut(w);
    EXPECT_FALSE(w->get_parent());
    EXPECT_EQ(opened(id), 2);
  }
}

TEST_F(ActionWindowsTest, TheStationsGetTheTitleInventoryPlayerElementAndItem) {
  // Nothing precedes the "&", so this name has no hidden part, and the title shows the text after
  // it.
  use("bench", rt::Dynamic(), 0, rt::String("&Field bench"));
  auto craft = mining::ui::CraftingWindow::opened->get(0);
  EXPECT_EQ(craft->title.toString(), rt::String("Field bench"));  // the custom name shows
  EXPECT_NE(craft->inventory.object(), nullptr);
  EXPECT_EQ(craft->get_layer().object(), app->container.get());
  EXPECT_EQ(craft->player.object(), player.get());
  // The window receives the action's own element, not the item's: "types" is an attribute of the
  // craft action, and for the kit the element's id is "repair".
  EXPECT_EQ(craft->xml.as<orvexfl::IXml>()->get(rt::String("types")), rt::String("camp"));
  EXPECT_EQ(craft->item.object(), def("bench").get());
  use("kit");
  auto repair = mining::ui::RepairWindow::opened->get(0);
  EXPECT_EQ(repair->player.object(), player.get());
  EXPECT_EQ(repair->item.object(), def("kit").get());
  EXPECT_EQ(repair->xml.as<orvexfl::IXml>()->get(rt::String("id")), rt::String("repair"));
  // Cancelling closes them.
  for (rt::Ref<platform::display::DisplayObject> d : {rt::Ref<platform::display::DisplayObject>(craft),
                                                       rt::Ref<platform::display::DisplayObject>(repair)}) {
    bool closed = false;
    auto onClose = rt::fn([&closed]() { closed = true; });
    // The commas run these steps in order: let the window slide in, set the callback, close it,
    // then let it slide out. A close before it has slid in would not take effect.
    if (auto c = rt::as<mining::ui::CraftingWindow>(d))  // it closes once it has slid in
      model_test::settle(c), c->onClose = onClose, c->close(), model_test::settle(c);
    if (auto r = rt::as<mining::ui::RepairWindow>(d))
      model_test::settle(r), r->onClose = onClose, r->close(), model_test::settle(r);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(d->get_parent());
  }
}

TEST_F(ActionWindowsTest, RenamingKeepsTheHiddenPartAndDropsTypedAmpersands) {
  // The name is split at its first "&": "x1,pshot&A&B" keeps "x1,pshot" and replaces "A&B". A name
  // without "&" is all shown text and stays without one, while an item with no name gets a leading
  // "&".
  struct Case {
    const char* old;  // null: no custom name
    const char* typed;
    const char* renamed;  // null: unchanged
  } cases[] = {
      {"k7&Old", "New", "k7&New"},   {nullptr, "New", "&New"},  {"Old", "New", "New"},
      {"k7&Old", "", nullptr},       {"k7&Old", "&&", nullptr}, {"Old", "a&b", "ab"},
      {nullptr, "pbomb&Mine", "&pbombMine"}, {"x1,pshot&A&B", "C", "x1,pshot&C"},
  };
  auto engraver = def("engraver");
  int32_t value = 0;  // each case renames an item of its own value
  for (bool throughHolder : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.old ? c.old : "(none)") + " <- " + c.typed + (throughHolder ? " (holder)" : ""));
      const rt::String old = c.old ? rt::String(c.old) : rt::String();
      // The value keeps going up over both passes, so every case has a stack of its own and the
      // counts below cannot include items from earlier cases.
      ++value;
      player->inventory->addItems(engraver, 1, value, old);
      rt::Dynamic holder;
      // The second pass repeats the cases with a holder that carries the same item, value and
      // name, and expects the same result in the inventory.
      if (throughHolder)
        holder = rt::Dynamic(rt::make<mining::item::InventoryValue>(rt::make<mining::item::Item>(engraver, value, old)));
      // A new list for each case makes entry 0 the prompt of this use.
      mining::ui::TextInput::opened = rt::make<rt::Array<rt::Ref<mining::ui::TextInput>>>();
      EXPECT_FALSE(use("engraver", rt::Dynamic(), value, old, holder));
      ASSERT_EQ(mining::ui::TextInput::opened->length(), 1);
      mining::ui::TextInput::opened->get(0)->confirm(rt::String(c.typed));
      const rt::String now = c.renamed ? rt::String(c.renamed) : old;
      EXPECT_EQ(player->inventory->getItemValueCount(engraver, value, now), 1);
      // Checked only for a real change. Where the name stays, old and new are the same and the
      // line above has already found the item.
      if (c.renamed) { EXPECT_EQ(player->inventory->getItemValueCount(engraver, value, old), 0); }
    }
  }
}

TEST_F(ActionWindowsTest, ThePromptShowsTheItemAndItsNameAndCancellingRenamesNothing) {
  auto engraver = def("engraver");
  player->inventory->addItems(engraver, 1, 0, rt::String("k7&Old"));
  use("engraver", rt::Dynamic(), 0, rt::String("k7&Old"));
  auto prompt = mining::ui::TextInput::opened->get(0);
  EXPECT_EQ(prompt->label->markup, rt::String("Engrave a name on [item=engraver]:"));
  // The field starts with the shown part alone, so the player neither sees nor edits the hidden
  // "k7".
  EXPECT_EQ(prompt->value(), rt::String("Old"));
  EXPECT_TRUE(prompt->get_parent());
  // The prompt has to finish sliding in before it can be closed, and it leaves its parent after
  // sliding out again.
  model_test::settle(prompt);
  prompt->close();
  model_test::settle(prompt);
  EXPECT_FALSE(prompt->get_parent());
  prompt->confirm(rt::String("New"));  // after a cancel the confirmation is gone
  EXPECT_EQ(player->inventory->getItemValueCount(engraver, 0, rt::String("k7&Old")), 1);
}

TEST_F(ActionWindowsTest, TheBoxHoldsEveryItemButTheHiddenOnesAndEachBoxIsNew) {
  // Two uses in a row, so that the boxes' contents can be compared below.
  use("box");
  use("box");
  ASSERT_EQ(mining::ui::TransferInventory::opened->length(), 2);
  auto first = mining::ui::TransferInventory::opened->get(0);
  auto second = mining::ui::TransferInventory::opened->get(1);
  // The box is the side items are taken from, yet it is the window's "to" side; the player's
  // inventory is the "from" side, shown with the player's carrying capacity.
  auto box = rt::as<mining::item::Inventory>(first->toInventory());
  ASSERT_TRUE(box);
  EXPECT_EQ(first->player.get(), player.get());
  EXPECT_EQ(first->fromInventory().get(), player->inventory.get());
  ASSERT_TRUE(first->fromWeight);
  EXPECT_EQ(first->fromWeight->capacity.get(), player->capacity.get());
  EXPECT_EQ(mining::ui::TransferInventory::labelText(first->fromLabel).get(),
            orvex::common::Lang::getText(rt::String("common"), rt::String("inventory")).get());
  EXPECT_EQ(mining::ui::TransferInventory::labelText(first->toLabel).get(),
            orvex::common::Lang::getText(rt::String("common"), rt::String("storehouse")).get());
  // Goes through every registered item, so items that the core or the fixture defines are covered
  // as well as those defined here: 9999 of each, and none of a hidden one.
  for (const rt::String& id : ItemInfo::items->keys()) {
    const bool hidden = ItemInfo::items->get(id)->type == mining::item::ItemCategory::none;
    EXPECT_EQ(box->getItemCount(ItemInfo::items->get(id)), hidden ? 0 : 9999) << id.std();
  }
  EXPECT_EQ(box->getItemCount(def("ghost")), 0);
  // Takes all the gems out of the first box. The second must still hold 9999, which it would not
  // if both windows shared one inventory.
  box->addItems(def("gem"), -9999);
  EXPECT_EQ(second->toInventory()->getItemCount(def("gem")), 9999);
  bool closed = false;
  first->onClose = rt::fn([&closed]() { closed = true; });
  // Still attached, the window goes through all 30 frames here; the second call, after the close,
  // ends as soon as it has left its parent.
  slideOut(first);  // (it has slid in by then: a window closes once it stands)
  first->close();
  slideOut(first);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(first->get_parent());
}

}  // namespace

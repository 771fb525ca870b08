// The transfer windows: choosing rows with counts and modifiers, the move
// primitive (stale counts, refusing destinations), moving everything with
// its confirmation, the limited, give and toggle windows, keys and census.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/Button.hpp"
#include "controls/CEvent.hpp"
#include "controls/Clickable.hpp"
#include "controls/CloseButton.hpp"
#include "controls/Controller.hpp"
#include "mining/MyController.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Storage.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/ui/GiveInventory.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/VehicleInventory.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/Areas.hpp"
#include "orvexfl/XmlPath.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/LimitTransferInventory.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/ToggleTransferInventory.hpp"
#include "mining/ui/TransferInventory.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::item::BaseInventory;
using mining::item::Inventory;
using mining::item::ItemInfo;
using mining::item::ItemParent;
using mining::ui::TransferInventory;
using Mutable = orvex::common::mutables::Mutable;

// Wraps a literal in a Static so it can go wherever a window takes a Mutable. Mostly that is a
// title, but some tests pass "40" through it as the capacity of the right side.
rt::Ref<Mutable> transferInventoryText(const char* s) {
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(s)));
}
std::string shown(const rt::Ref<Mutable>& m) { return m ? m->get().toString().std() : "<none>"; }
// Expected labels are read from the same language table as the windows use, so the tests check
// which entry is shown and do not depend on its wording.
std::string lang(const char* section, const char* id) {
  return shown(orvex::common::Lang::getText(rt::String(section), rt::String(id)));
}

// A window that only lists tools on the left and builds no centre column:
// the construction reaches both overrides.
class ToolsOnlyWindow : public mining::ui::TransferInventory {
 public:
  RT_CLASS(ToolsOnlyWindow)
  ToolsOnlyWindow() = default;
  // The initializer runs with the default constructor, before construct() is called on the object,
  // so a count raised during construct() is kept.
  int32_t centreCalls = 0;
  // The null check comes first because the id is read through the reference. With it, a null item
  // is simply filtered out.
  bool filterFrom(const rt::Ref<ItemInfo>& item) override { return item && item->id == rt::String("pick"); }
  void addCenterColumn() override { ++centreCalls; }
};

}  // namespace

// The anonymous namespace is closed for the registration and reopened below. The class name still
// resolves here, because members of an unnamed namespace are visible in the scope around it.
RT_REGISTER(ToolsOnlyWindow, "tests.transfer.ToolsOnlyWindow", mining::ui::TransferInventory)
void ToolsOnlyWindow::__reflect(rt::ClassBuilder<ToolsOnlyWindow>&) {}

namespace {

// Gives each test a local player, an empty box as the other side, five items and a list that
// catches the count prompts. Much of what it touches is static (modifier keys, MOVE_ALL, the
// opened prompts and window, the window count), so TearDown has to put it back or the next test
// would start with it.
class TransferInventoryTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // An existing controller is reused, and then the member stays null. Code that needs the
    // controller must therefore go through Controller::instance, as tap() does.
    if (!controls::Controller::instance) controller = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
    // Three categories: two that may be stored and one that may not. The items below name them in
    // their type, which lets a test tell a ban set on the item from one set on its category.
    mining::item::ItemCategory::load(model_test::element(R"(<itemtype id="tools"/>)"));
    mining::item::ItemCategory::load(model_test::element(R"(<itemtype id="food"/>)"));
    mining::item::ItemCategory::load(model_test::element(R"(<itemtype id="keepsakes" canStore="false"/>)"));
    // The weights matter to the limited window: with 10 units free, two picks of 4 fit (8) and a
    // third would not (12). Bread at 1 makes a count equal to its weight, and the feather at 0
    // must never be held back by a limit.
    pick = def(R"(<item id="pick" type="tools" weight="4"/>)");
    bread = def(R"(<item id="bread" type="food" weight="1"/>)");
    feather = def(R"(<item id="feather" type="tools" weight="0"/>)");
    // The locket carries no "canStore" of its own and is barred by its category. The crown below
    // is the reverse: its category may be stored, the item itself may not.
    locket = def(R"(<item id="locket" type="keepsakes"/>)");
    crown = def(R"(<item id="crown" type="tools" canStore="false"/>)");
    player = local();
    box = rt::make<Inventory>();
    prompts = rt::make<rt::Array<rt::Ref<mining::ui::ItemCountPrompt>>>();
    // The member and the static share one array, so a prompt opened by a window appears in the
    // fixture's list, where tests count it and answer it.
    mining::ui::ItemCountPrompt::opened = prompts;
    // With MOVE_ALL true, moving everything happens at once. The tests about the confirmation turn
    // it off themselves, and the saved value returns in TearDown.
    savedMoveAll = mining::Player::MOVE_ALL;
    mining::Player::MOVE_ALL = true;
  }
  void TearDown() override {
    // A failed ASSERT leaves the test body early, possibly with a modifier still held. TearDown
    // runs even then, so the flags are cleared here as well as in the tests.
    orvexfl::adv::AdvApp::shiftDown = false;
    orvexfl::adv::AdvApp::ctrlDown = false;
    mining::Player::MOVE_ALL = savedMoveAll;
    mining::ui::ItemCountPrompt::opened = nullptr;
    // Many tests end with their window still open, so the static reference and the window count
    // are reset here instead of relying on a close().
    TransferInventory::opened = nullptr;
    orvexfl::WindowCount::window_ct = 0;
    // The fixture lets go of its own references before the base class takes down the world that
    // they belong to.
    prompts = nullptr;
    box = nullptr;
    player = nullptr;
    controller = nullptr;
    LocalPlayerFixture::TearDown();
  }

  // Creates the item and registers it as well, so that it can also be found by id. The reference
  // returned is the registered definition itself, so tests can compare and move it directly.
  static rt::Ref<ItemInfo> def(const std::string& xml) {
    rt::Ref<ItemInfo> d = ItemInfo::create(model_test::view(xml));
    ItemInfo::add(d);
    return d;
  }
  // Both references have to change together. With only one replaced, windows would record into one
  // array while the test looked at the other.
  void resetPrompts() {
    prompts = rt::make<rt::Array<rt::Ref<mining::ui::ItemCountPrompt>>>();
    mining::ui::ItemCountPrompt::opened = prompts;
  }
  static rt::Ref<rt::Object> layer() { return rt::Ref<rt::Object>(orvexfl::Application::instance->container); }
  // Puts a window on level 2, the level that the cargo helpers further down search, and lets its
  // opening movement finish. It returns the same reference, so creation and showing fit in one
  // expression.
  template <class W>
  static rt::Ref<W> show(const rt::Ref<W>& w) {
    orvexfl::Application::instance->container->addDisplay(w, 2);
    model_test::settle(w);
    return w;
  }
  // The plain window between the player's inventory and the box.
  rt::Ref<TransferInventory> open(const rt::Ref<BaseInventory>& right = nullptr) {
    // Without an argument the right side is the box. The last argument, the right capacity, is
    // null, so this window limits nothing on the right and has no weight display there.
    return show(rt::create<TransferInventory>(rt::Ref<rt::Object>(player), rt::Ref<BaseInventory>(player->inventory),
                                              right ? right : rt::Ref<BaseInventory>(box), transferInventoryText("Bag"),
                                              transferInventoryText("Box"), layer(), player->capacity,
                                              rt::Ref<Mutable>()));
  }
  // Builds a row by hand instead of taking one from a list. The count is whatever the caller says
  // and is not checked against the inventory, which is how a stale row is made. Leaving out value
  // and name describes the plain entry of the item.
  static rt::Ref<ItemParent> row(const rt::Ref<BaseInventory>& inv, const rt::Ref<ItemInfo>& d, int32_t count,
                                 int32_t value = 0, const rt::String& name = rt::String()) {
    return rt::make<ItemParent>(inv, d, count, value, name);
  }
  // Counts one entry, the item with exactly this value and name. getItemCount, used beside it,
  // adds up all entries of the item. Comparing the two shows whether a move lost or altered the
  // value or name.
  static int32_t held(const rt::Ref<BaseInventory>& inv, const rt::Ref<ItemInfo>& d, int32_t value = 0,
                      const rt::String& name = rt::String()) {
    return inv->getItemValueCount(d, value, name);
  }
  // Sends the action straight to the controller's listeners, so no key binding or frame is
  // involved and the effect can be checked right after the call.
  static void tap(const char* action) {
    controls::Controller::instance->dispatchEvent(
        rt::make<controls::CEvent>(controls::Controller::TAP, rt::String(action)));
  }
  // The centre buttons of a window, top first (">" then "<").
  static std::vector<rt::Ref<controls::Button>> centreButtons(const rt::Ref<TransferInventory>& w) {
    std::vector<rt::Ref<controls::Button>> out;
    for (int32_t i = 0; i < w->get_numChildren(); ++i) {
      auto b = rt::as<controls::Button>(w->getChildAt(i));
      // Text buttons and the close button are Buttons too, so they have to be excluded by type.
      // What remains is the pair in the centre column.
      if (b && !rt::as<mining::ui::TextButton>(b) && !rt::as<controls::CloseButton>(b)) out.push_back(b);
    }
    // Sorted by height on the screen, so index 0 is ">" whatever order the window added its
    // children in.
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a->get_y() < b->get_y(); });
    return out;
  }
  // The prompts on level 5 of the UI layer.
  static std::vector<rt::Ref<mining::ui::Prompt>> questions() {
    std::vector<rt::Ref<mining::ui::Prompt>> out;
    auto c = orvexfl::Application::instance->container;
    // Index 5 is read next, so at least six children are needed. With fewer, no prompt level
    // exists yet and the answer is an empty list.
    if (c->get_numChildren() < 6) return out;
    auto level = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(5));
    for (int32_t i = 0; level && i < level->get_numChildren(); ++i)
      if (auto p = rt::as<mining::ui::Prompt>(level->getChildAt(i))) out.push_back(p);
    return out;
  }

  rt::Ref<ItemInfo> pick, bread, feather, locket, crown;
  rt::Ref<mining::Player> player;
  rt::Ref<Inventory> box;
  // The same array as ItemCountPrompt::opened; replace it through resetPrompts().
  rt::Ref<rt::Array<rt::Ref<mining::ui::ItemCountPrompt>>> prompts;
  rt::Ref<controls::Controller> controller;
  bool savedMoveAll = false;
};

// ---- choosing a row ----

TEST_F(TransferInventoryTest, ChoosingARowMovesByCountAndModifiersOrAsks) {
  // One choice of a row and its outcome. Either something moves at once or a prompt opens, so a
  // case with a prompted text has moved 0.
  struct Case {
    const char* what;
    bool right;
    int32_t count;
    bool shift, ctrl;
    int32_t moved;         // at once
    const char* prompted;  // the prompt's action text, or null
  };
  // The table fixes the order of the rules. A single item moves without asking. From two on, shift
  // moves one, ctrl moves the whole row, and shift wins when both are held (five, both: 1).
  // Without a modifier the window asks, and the wording depends on the side the row is on.
  const Case cases[] = {
      {"one, plain", false, 1, false, false, 1, nullptr},
      {"one, shift", false, 1, true, false, 1, nullptr},
      {"one, ctrl", false, 1, false, true, 1, nullptr},
      {"five, plain", false, 5, false, false, 0, "store_item"},
      {"five, shift", false, 5, true, false, 1, nullptr},
      {"five, ctrl", false, 5, false, true, 5, nullptr},
      {"five, both", false, 5, true, true, 1, nullptr},
      {"five back, plain", true, 5, false, false, 0, "retrieve_item"},
      {"five back, ctrl", true, 5, false, true, 5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so both sides and the prompt list are emptied first. Otherwise
    // leftovers of the previous case would add to the counts.
    player->inventory->clear();
    box->clear();
    resetPrompts();
    rt::Ref<BaseInventory> src = c.right ? rt::Ref<BaseInventory>(box) : rt::Ref<BaseInventory>(player->inventory);
    rt::Ref<BaseInventory> dst = c.right ? rt::Ref<BaseInventory>(player->inventory) : rt::Ref<BaseInventory>(box);
    // A value and a name are used on purpose: the counts below look for exactly this entry, so a
    // move that dropped either would fail.
    src->addItems(pick, c.count, 3, rt::String("Old"));
    auto w = open();
    orvexfl::adv::AdvApp::shiftDown = c.shift;
    orvexfl::adv::AdvApp::ctrlDown = c.ctrl;
    w->onSelect(rt::Dynamic(row(src, pick, c.count, 3, rt::String("Old"))));
    // Released straight after the choice, so that the prompt's answer and the close below run
    // without a modifier.
    orvexfl::adv::AdvApp::shiftDown = orvexfl::adv::AdvApp::ctrlDown = false;
    EXPECT_EQ(held(dst, pick, 3, rt::String("Old")), c.moved);
    EXPECT_EQ(held(src, pick, 3, rt::String("Old")), c.count - c.moved);
    // An ASSERT, because the prompt is fetched by index next and an empty list has no element 0.
    ASSERT_EQ(prompts->length(), c.prompted ? 1 : 0);
    if (c.prompted) {
      auto p = prompts->get(0);
      EXPECT_EQ(p->max, c.count);
      EXPECT_EQ(p->spinner->value, c.count);
      EXPECT_EQ(p->label->markup.std(), lang("common", c.prompted));
      // Answering 3 of 5 leaves 2 behind, so the prompt's number decides and not the row's count
      // or the preset value.
      p->choose(3);
      EXPECT_EQ(held(dst, pick, 3, rt::String("Old")), 3);
      EXPECT_EQ(held(src, pick, 3, rt::String("Old")), c.count - 3);
    }
    w->close();
  }
}

TEST_F(TransferInventoryTest, AStaleCountMovesOnlyWhatIsStillThereAndNothingMovesNothing) {
  // Traced: 5 named picks, the prompt opens for 5, 3 are used up, the answer is still 5. Only the
  // remaining 2 may arrive, so the count must be checked against the source when the move happens
  // and not when the row was chosen.
  player->inventory->addItems(pick, 5, 2, rt::String("Old"));
  player->inventory->addItems(pick, 4);  // the same item without value and name stays out of it
  auto w = open();
  auto r = row(player->inventory, pick, 5, 2, rt::String("Old"));
  w->onSelect(rt::Dynamic(r));
  ASSERT_EQ(prompts->length(), 1);
  // A negative count given to addItems takes items out, here from the entry with the same value
  // and name.
  player->inventory->addItems(pick, -3, 2, rt::String("Old"));  // used up while the prompt is open
  prompts->get(0)->choose(5);
  EXPECT_EQ(held(box, pick, 2, rt::String("Old")), 2);
  EXPECT_EQ(held(player->inventory, pick, 2, rt::String("Old")), 0);
  EXPECT_EQ(held(player->inventory, pick), 4);
  EXPECT_EQ(box->getItemCount(pick), 2);
  // Nothing left of it, zero and negative counts: nothing moves anywhere.
  EXPECT_FALSE(w->_moveItems(player->inventory, box, pick, 3, 2, rt::String("Old")));
  // A negative count must not act as a move the other way. Taken literally, -2 would bring two
  // picks back from the box and change both totals below.
  w->onMove(row(player->inventory, pick, 4), 0);
  w->onMove(row(player->inventory, pick, 4), -2);
  EXPECT_EQ(held(player->inventory, pick), 4);
  EXPECT_EQ(box->getItemCount(pick), 2);
}

TEST_F(TransferInventoryTest, ARefusingDestinationGetsNothingAndTheItemsStayWithValueAndName) {
  // An inventory that accepts only as many items as its room says. It plays a destination that
  // refuses part or all of a move, something the plain box does not do.
  auto small = rt::make<objects_test::SmallInventory>();
  small->room = 0;
  player->inventory->addItems(pick, 6, 7, rt::String("Gift"));
  auto w = open(small);
  // The result says whether anything arrived: false here with no room, but true below where only 2
  // of 6 fit. A caller cannot read true as "all moved".
  EXPECT_FALSE(w->_moveItems(player->inventory, small, pick, 6, 7, rt::String("Gift")));
  EXPECT_EQ(held(player->inventory, pick, 7, rt::String("Gift")), 6);
  // The total over all entries is checked as well as the named entry, so pieces that came back
  // without their value or name, or came back twice, would show.
  EXPECT_EQ(player->inventory->getItemCount(pick), 6);
  // Room for two: two arrive, the other four come back as they were.
  small->room = 2;
  EXPECT_TRUE(w->_moveItems(player->inventory, small, pick, 6, 7, rt::String("Gift")));
  EXPECT_EQ(held(small, pick, 7, rt::String("Gift")), 2);
  EXPECT_EQ(held(player->inventory, pick, 7, rt::String("Gift")), 4);
  // Nothing may be created or lost by a partial move: 4 returned plus 2 delivered make the
  // original 6.
  EXPECT_EQ(player->inventory->getItemCount(pick) + small->getItemCount(pick), 6);
}

TEST_F(TransferInventoryTest, TheEnabledRuleFollowsCountsAndWhatMayBeStored) {
  auto w = open();
  // A row is enabled when its count is above 0 and, on the left side only, when both the item and
  // its category may be stored. Things that may not be stored can still be taken back out.
  struct Case {
    rt::Ref<ItemInfo> item;
    bool right;
    int32_t count;
    bool enabled;
  };
  const Case cases[] = {
      {pick, false, 2, true},   {pick, false, 0, false}, {crown, false, 1, false},  // its own "canStore"
      {locket, false, 1, false},                                                   // its category's
      {crown, true, 1, true},   {locket, true, 3, true}, {pick, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item->id.std() + (c.right ? " right" : " left"));
    // isEnabled receives nothing but the row, so the inventory given to the row is what tells the
    // window which side it is on.
    rt::Ref<BaseInventory> inv = c.right ? rt::Ref<BaseInventory>(box) : rt::Ref<BaseInventory>(player->inventory);
    EXPECT_EQ(w->isEnabled(rt::Dynamic(row(inv, c.item, c.count))), c.enabled);
  }
  // A disabled row does nothing when chosen.
  player->inventory->addItems(crown, 1);
  // One piece is used because a single item moves at once and without a prompt. That it stays put
  // therefore shows the row was refused, not that a question is pending.
  w->onSelect(rt::Dynamic(row(player->inventory, crown, 1)));
  EXPECT_EQ(player->inventory->getItemCount(crown), 1);
}

TEST_F(TransferInventoryTest, ASubclassesOverridesAreReachedWhileTheWindowIsBuilt) {
  player->inventory->addItems(pick, 1);
  player->inventory->addItems(bread, 1);
  // The object is made first and construct() called on it afterwards. By then it is a complete
  // ToolsOnlyWindow, so virtual calls reach its overrides; from a C++ base class constructor they
  // would not.
  auto w = rt::make<ToolsOnlyWindow>();
  w->construct(rt::Ref<rt::Object>(player), rt::Ref<BaseInventory>(player->inventory), rt::Ref<BaseInventory>(box),
               transferInventoryText("Bag"), transferInventoryText("Box"), layer(), rt::Ref<Mutable>(),
               rt::Ref<Mutable>());
  show(rt::Ref<ToolsOnlyWindow>(w));
  frame(2);
  // Exactly one call: the window asks for its centre column once while it is built, and showing it
  // does not ask again.
  EXPECT_EQ(w->centreCalls, 1);
  EXPECT_TRUE(centreButtons(w).empty());
  int32_t rows = 0;
  // Counts only keys that still have a row behind them. Pick and bread are both in the inventory,
  // so without the filter the result would be 2.
  for (const rt::String& key : w->from->map->keys()) rows += w->from->map->get(key) ? 1 : 0;
  EXPECT_EQ(rows, 1);  // bread is filtered out
}

TEST_F(TransferInventoryTest, TwelvePixelRowsShowEightRows) {
  ASSERT_TRUE(orvex::text::FontManager::defaultFont);
  // The default font is shared by everything that draws text, so its value is kept and put back as
  // soon as the window is built.
  const rt::Dynamic saved = orvex::text::FontManager::defaultFont->value;
  auto tall = rt::make<orvex::text::Font>();
  tall->lineHeight = 12;
  orvex::text::FontManager::defaultFont->value = rt::Dynamic(tall);
  auto w = rt::create<TransferInventory>(rt::Ref<rt::Object>(player), rt::Ref<BaseInventory>(player->inventory),
                                         rt::Ref<BaseInventory>(box), transferInventoryText("Bag"),
                                         transferInventoryText("Box"), layer(), rt::Ref<Mutable>(), rt::Ref<Mutable>());
  orvex::text::FontManager::defaultFont->value = saved;
  // Traced: 100 / 12 is 8.33, plus 0.5 is 8.83, rounded down to 8 rows, so 96 pixels. The font has
  // already been restored here, so the height must be the one settled at construction.
  EXPECT_DOUBLE_EQ(w->listHeight(), 8 * 12);  // floor(100 / 12 + 0.5) rows
  // The width is the two lists, the centre column of 24 and 16 for the rest. The give window below
  // follows the same sum with a narrower column.
  EXPECT_DOUBLE_EQ(w->totalWidth(), 2 * w->listWidth() + 24 + 16);
}

// ---- moving everything ----

TEST_F(TransferInventoryTest, MovingEverythingKeepsStarsAndUnstorablesAndFollowsTheTab) {
  player->inventory->addItems(pick, 2);
  player->inventory->addItems(pick, 3, 9, rt::String("Old"));  // two entries of one stack
  player->inventory->addItems(bread, 4);
  player->inventory->addItems(crown, 1);
  player->inventory->addItems(locket, 1);
  player->inventory->addItems(feather, 5);
  // Starring goes by item id, so it covers every entry of the feather. Moving everything must
  // leave those on the left.
  player->setItemSticky(rt::String("feather"), true);
  auto w = open();
  const auto tools = mining::item::ItemCategory::types->get(rt::String("tools"));
  // With a tab set, moving everything covers that category only. The bread has to wait until the
  // tab is cleared with null, which stands for all items.
  w->setTab(tools);
  w->moveAllRight();
  EXPECT_EQ(held(box, pick), 2);
  EXPECT_EQ(held(box, pick, 9, rt::String("Old")), 3);
  EXPECT_EQ(box->getItemCount(bread), 0);    // another tab
  EXPECT_EQ(box->getItemCount(crown), 0);    // may not be stored
  EXPECT_EQ(box->getItemCount(feather), 0);  // starred
  w->setTab(nullptr);
  w->moveAllRight();
  EXPECT_EQ(box->getItemCount(bread), 4);
  EXPECT_EQ(box->getItemCount(locket), 0);
  EXPECT_EQ(player->inventory->getItemCount(feather), 5);
  // Back to the left: every right row of the tab.
  box->addItems(crown, 2);
  w->setTab(tools);
  // Leftwards the storage ban does not apply: the 2 crowns from the box join the 1 that was never
  // allowed to leave, which makes 3. The bread stays in the box because the tools tab is set
  // again.
  w->moveAllLeft();
  EXPECT_EQ(held(player->inventory, pick, 9, rt::String("Old")), 3);
  EXPECT_EQ(player->inventory->getItemCount(crown), 3);
  EXPECT_EQ(box->getItemCount(bread), 4);
}

TEST_F(TransferInventoryTest, TheCentreButtonsAskOnceUntilNoAskIsChosen) {
  // Turns the question on; the fixture's default would move the items at once.
  mining::Player::MOVE_ALL = false;
  player->inventory->addItems(bread, 3);
  auto w = open();
  auto buttons = centreButtons(w);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_DOUBLE_EQ(buttons[0]->get_x(), w->listWidth() + 14);  // centre column 24
  controls::Clickable::clickOf(buttons[0]);                    // ">"
  auto asked = questions();
  ASSERT_EQ(asked.size(), 1u);
  // Compares the text objects and not their wording: the prompt has to hold the very object that
  // the language table hands out for this entry.
  EXPECT_EQ(asked[0]->text.get(), orvex::common::Lang::getText(rt::String("options"), rt::String("move_all_confirm")).get());
  EXPECT_EQ(box->getItemCount(bread), 0);  // not before the answer
  rt::Ref<mining::ui::TextButton> noAsk;
  // The button is found by its label, since the prompt holds several children and their order is
  // not part of what is tested.
  for (int32_t i = 0; i < asked[0]->get_numChildren(); ++i)
    if (auto b = rt::as<mining::ui::TextButton>(asked[0]->getChildAt(i));
        b && shown(b->getLabel()) == lang("common", "no_ask"))
      noAsk = b;
  ASSERT_TRUE(noAsk);
  EXPECT_DOUBLE_EQ(noAsk->get_x(), 48);
  // One press does two things: it remembers the choice in the static MOVE_ALL and carries out the
  // move that was waiting.
  noAsk->press();
  EXPECT_TRUE(mining::Player::MOVE_ALL);
  EXPECT_EQ(box->getItemCount(bread), 3);
  noAsk->press();  // the prompt has answered
  EXPECT_EQ(box->getItemCount(bread), 3);
  // From now on, in any transfer window, at once.
  controls::Clickable::clickOf(buttons[1]);  // "<"
  EXPECT_EQ(player->inventory->getItemCount(bread), 3);
  // The one prompt still counted is the question answered above. A second question for "<" would
  // make it two.
  EXPECT_EQ(questions().size(), 1u);
}

TEST_F(TransferInventoryTest, DecliningTheConfirmationMovesNothing) {
  mining::Player::MOVE_ALL = false;
  player->inventory->addItems(bread, 3);
  auto w = open();
  controls::Clickable::clickOf(centreButtons(w)[0]);
  ASSERT_EQ(questions().size(), 1u);
  // Declining must neither move anything nor set MOVE_ALL, so the next attempt asks again.
  questions()[0]->decline();
  EXPECT_EQ(box->getItemCount(bread), 0);
  EXPECT_FALSE(mining::Player::MOVE_ALL);
}

// ---- limited transfer ----

TEST_F(TransferInventoryTest, TheLimitedWindowCutsMovesToWhatFits) {
  // The load is bread at weight 1, so load and limit are in the same unit. "warned" is expected
  // only when nothing at all could move.
  struct Case {
    const char* what;
    int32_t limit, load, count;
    rt::Ref<ItemInfo> item;
    int32_t moved;
    bool warned;
  };
  // Traced: 100 - 90 leaves 10, and 10 / 4 gives 2 picks. 100 - 98 leaves 2, too little for one.
  // 50 - 90 is negative and must count as no room, not as a move backwards. The feathers weigh
  // nothing, so all 5 pass although the inventory is full.
  const Case cases[] = {
      {"cut to two", 100, 90, 5, pick, 2, false},
      {"nothing fits", 100, 98, 5, pick, 0, true},
      {"above the limit", 50, 90, 1, pick, 0, true},
      {"weightless", 100, 100, 5, feather, 5, false},
  };
  int32_t warnings = 0;
  // Declared after the counter that its callback captures by reference, so it is destroyed first
  // and cannot be left pointing at a dead variable.
  rt::Subscription sub(player, mining::Player::WARNING, rt::nativeFunction([&](rt::Args) {
                         ++warnings;
                         return rt::Dynamic();
                       }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto inv = rt::make<Inventory>();
    inv->addItems(bread, c.load);  // weight 1 each
    player->inventory->clear();
    player->inventory->addItems(c.item, c.count);
    // Unlike the plain window, this one takes the right capacity as a number, and the check below
    // finds that number in the weight display.
    auto w = show(rt::create<mining::ui::LimitTransferInventory>(
        rt::Ref<rt::Object>(player), rt::Ref<BaseInventory>(player->inventory), inv, transferInventoryText("Bag"),
        transferInventoryText("Chest"), layer(), player->capacity, c.limit));
    // Falls back to -1 so that a missing weight display fails the comparison instead of crashing
    // the test.
    EXPECT_EQ(w->toWeight ? w->toWeight->capacity->get().toInt() : -1, c.limit);
    // Counting starts only once the window is up, and the player's last warning is cleared, so one
    // case cannot influence the next.
    warnings = 0;
    player->warning = nullptr;
    // Ctrl asks for the whole row at once. Without it, the cases with five items would open a
    // prompt and nothing would have moved yet.
    orvexfl::adv::AdvApp::ctrlDown = true;
    w->onSelect(rt::Dynamic(row(player->inventory, c.item, c.count)));
    orvexfl::adv::AdvApp::ctrlDown = false;
    EXPECT_EQ(inv->getItemCount(c.item), c.moved);
    EXPECT_EQ(player->inventory->getItemCount(c.item), c.count - c.moved);
    // A move that is merely cut short stays silent. A warning comes only when the limit leaves
    // nothing to move.
    EXPECT_EQ(warnings, c.warned ? 1 : 0);
    // Out of the limited inventory is never limited.
    EXPECT_TRUE(w->_moveItems(inv, player->inventory, bread, c.load, 0, rt::String()));
    w->close();
  }
}

TEST_F(TransferInventoryTest, AMoveEverythingFillsTheLimitedInventoryEntryByEntry) {
  auto inv = rt::make<Inventory>();
  player->inventory->addItems(bread, 6);
  player->inventory->addItems(pick, 6);
  // The player is null here: the limit has to work from the two inventories alone, without anyone
  // to warn.
  auto w = show(rt::create<mining::ui::LimitTransferInventory>(
      rt::Ref<rt::Object>(nullptr), rt::Ref<BaseInventory>(player->inventory), inv, transferInventoryText("Bag"),
      transferInventoryText("Chest"), layer(), rt::Ref<Mutable>(), 10));
  w->moveAllRight();
  // Either order of the entries ends within the limit of 10. Bread first gives 6 and then one
  // pick, 10 in all; picks first give 8 and then 2 loaves, also 10. The checks name only bounds
  // and totals, so they do not depend on the order.
  EXPECT_LE(inv->weight, 10);
  EXPECT_EQ(inv->getItemCount(bread) + player->inventory->getItemCount(bread), 6);
  EXPECT_EQ(inv->getItemCount(pick) + player->inventory->getItemCount(pick), 6);
  EXPECT_GT(inv->weight, 5);
}

// ---- give ----

TEST_F(TransferInventoryTest, TheGiveWindowOnlyGivesAndHasNoCentreButtons) {
  rt::Ref<mining::Player> other = remote();
  player->inventory->addItems(pick, 7);
  other->inventory->addItems(bread, 2);
  // Both sides are player inventories, and both capacities are given, so each side can show its
  // weight.
  auto w = show(rt::create<mining::ui::GiveInventory>(
      rt::Ref<rt::Object>(player), rt::Ref<BaseInventory>(player->inventory), rt::Ref<BaseInventory>(other->inventory),
      transferInventoryText("Bag"), transferInventoryText("Bo"), layer(), player->capacity, other->capacity));
  EXPECT_EQ(w->centerCol, 4);
  // The same sum as in the plain window: two lists, 16 and the centre column, which is 4 here
  // because it holds no buttons.
  EXPECT_DOUBLE_EQ(w->totalWidth(), 2 * w->listWidth() + 20);
  EXPECT_TRUE(centreButtons(w).empty());
  EXPECT_FALSE(w->includesCost());
  // The other player's bread has a count above 0 and would be enabled on the right of a plain
  // window. Here the right side is for looking only.
  EXPECT_FALSE(w->isEnabled(rt::Dynamic(row(other->inventory, bread, 2))));
  w->onSelect(rt::Dynamic(row(other->inventory, bread, 2)));
  EXPECT_EQ(other->inventory->getItemCount(bread), 2);
  orvexfl::adv::AdvApp::ctrlDown = true;
  w->onSelect(rt::Dynamic(row(player->inventory, pick, 7)));
  orvexfl::adv::AdvApp::ctrlDown = false;
  EXPECT_EQ(other->inventory->getItemCount(pick), 7);
  EXPECT_EQ(player->inventory->getItemCount(pick), 0);
  // With coins the pane shows prices.
  player->getStorage(rt::String("coins"))->cached_value = 5;
  // A second window is built after the coins are in place, so the check holds whether prices are
  // decided at construction or when asked.
  auto priced = rt::create<mining::ui::GiveInventory>(
      rt::Ref<rt::Object>(player), rt::Ref<BaseInventory>(player->inventory), rt::Ref<BaseInventory>(other->inventory),
      transferInventoryText("Bag"), transferInventoryText("Bo"), layer(), player->capacity, other->capacity);
  EXPECT_TRUE(priced->includesCost());
}

// ---- keys ----

TEST_F(TransferInventoryTest, KeysStarTheHoveredItemPutItOnAHotkeyAndClose) {
  player->state->flags->set(rt::String("allow_hotkeys"), true);
  player->inventory->addItems(pick, 2);
  auto w = open();
  int32_t starred = 0;
  // Counts the announcements of a changed star, so the test can tell that each press is reported
  // once and that a press without an item reports nothing.
  rt::Subscription sub(player, rt::Atom("sticky_changed"), rt::nativeFunction([&](rt::Args) {
                         ++starred;
                         return rt::Dynamic();
                       }));
  tap("hotkey3");  // an empty pane: nothing
  tap("quest");
  EXPECT_EQ(starred, 0);
  // The keys act on the item shown in the details pane, and hovering is what fills it. That is why
  // the same keys did nothing before this line.
  w->onHover(rt::Dynamic(row(player->inventory, pick, 2)));
  tap("quest");
  EXPECT_TRUE(player->isItemSticky(rt::String("pick")));
  tap("quest");
  EXPECT_FALSE(player->isItemSticky(rt::String("pick")));
  EXPECT_EQ(starred, 2);
  // Only hotkeys 1 to 8 exist: 0 and 9 lie just outside, 12 has two digits and x is no number. All
  // eight slots are checked after each, which also covers the early "hotkey3" on the empty pane.
  for (const char* ignored : {"hotkey0", "hotkey9", "hotkey12", "hotkeyx"}) {
    tap(ignored);
    SCOPED_TRACE(ignored);
    for (int32_t i = 0; i < 8; ++i) EXPECT_FALSE(player->getHotkey(i)) << i;
  }
  tap("hotkey3");
  // The action names count from 1 and the slots from 0, so "hotkey3" fills slot 2.
  ASSERT_TRUE(player->getHotkey(2));
  // Leaving every row empties the pane; "inventory" closes.
  w->onHover(rt::Dynamic());
  EXPECT_TRUE(w->details->getInfo().isNull());
  tap("inventory");
  // Closing takes some frames, so the window has left its parent only after it has settled.
  model_test::settle(w);
  EXPECT_FALSE(w->get_parent());
}

TEST_F(TransferInventoryTest, HoverPutsThePaneBesideTheRowsList) {
  auto w = open();
  // The layout: both lists at y 4, the right one ending 4 before the window's width.
  EXPECT_DOUBLE_EQ(w->fromList->get_x(), 4);
  EXPECT_DOUBLE_EQ(w->toList->get_x(), w->totalWidth() - 4 - w->listWidth());
  EXPECT_DOUBLE_EQ(w->listHeight(), w->fromList->viewportHeight);
  auto buttons = centreButtons(w);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_DOUBLE_EQ(buttons[1]->get_y() - buttons[0]->get_y(), 15);  // "<" under ">"
  w->onHover(rt::Dynamic(row(player->inventory, pick, 1)));
  // For a row on the left, the pane starts where the left list ends: its x of 4 plus the list's
  // width. The hovered list itself stays uncovered.
  EXPECT_DOUBLE_EQ(w->details->get_x(), 4 + w->listWidth());
  w->onHover(rt::Dynamic(row(box, pick, 1)));
  // For a row on the right it is the pane's right edge that meets the list, so the pane's own
  // width has to be part of the sum.
  EXPECT_DOUBLE_EQ(w->details->get_x() + w->details->getWidth(), w->totalWidth() - 4 - w->listWidth());
}


// ---- lists, tabs and weight displays ----

TEST_F(TransferInventoryTest, TheListsShowBothSidesAndTheTabsSwitchTheirGrids) {
  player->inventory->addItems(bread, 2);
  box->addItems(pick, 1);
  auto w = open();
  ASSERT_TRUE(w->from && w->to);
  // With a player, the left side uses the list that knows stars; the window without a player below
  // gets the plain one.
  EXPECT_TRUE(rt::as<mining::ui::StickyInventoryList>(w->from));
  EXPECT_EQ(w->to->inventory.get(), box.get());
  frame(2);  // the models fill on the next frame at the latest
  const auto tools = mining::item::ItemCategory::types->get(rt::String("tools"));
  const auto food = mining::item::ItemCategory::types->get(rt::String("food"));
  const auto keepsakes = mining::item::ItemCategory::types->get(rt::String("keepsakes"));
  // Tabs for what either side holds, none for the rest.
  EXPECT_TRUE(w->tabs->tabOf(tools));
  EXPECT_TRUE(w->tabs->tabOf(food));
  EXPECT_FALSE(w->tabs->tabOf(keepsakes));
  w->setTab(tools);
  EXPECT_EQ(w->category.get(), tools.get());
  // Switching tabs swaps which grid the list displays. The check is on identity, so both sides
  // must show the grid that their own model keeps for this category.
  EXPECT_EQ(w->fromList->list.get(), w->from->getGrid(tools).get());
  EXPECT_EQ(w->toList->list.get(), w->to->getGrid(tools).get());
  // The highlight stays where it was on the screen: on the ">" button.
  auto buttons = centreButtons(w);
  ASSERT_EQ(buttons.size(), 2u);
  // The highlight is placed before the tab changes, because the switch replaces the rows that can
  // be clicked and could lose the selection along the way.
  w->clickables->setSelectedItem(buttons[0]);
  w->setTab(nullptr);
  EXPECT_EQ(w->fromList->list.get(), w->from->getGrid(nullptr).get());
  EXPECT_EQ(w->clickables->selected.get(), buttons[0].get());
  // A move shows in both models.
  w->onMove(row(box, pick, 1), 1);
  frame(2);
  EXPECT_EQ(player->inventory->getItemCount(pick), 1);
}

TEST_F(TransferInventoryTest, WeightDisplaysFollowTheCapacitiesAndTheWeightElements) {
  // Two elements share the id "to" to show which one counts, while "from" occurs once. Their div
  // values all differ, so a mix-up of the sides would be seen.
  auto xml = model_test::element(R"(<window><weight id="to" div="2"/><weight id="to" div="10"/><weight id="from" div="5"/></window>)");
  // The long form of the constructor: 24 is the centre column's width, 3 is found again as the
  // added weight of the right display, and the xml supplies the divisors.
  auto w = show(rt::create<TransferInventory>(rt::Ref<rt::Object>(player), rt::Ref<BaseInventory>(player->inventory),
                                              rt::Ref<BaseInventory>(box), transferInventoryText("Bag"),
                                              transferInventoryText("Box"), layer(), player->capacity,
                                              transferInventoryText("40"), 24, true, 3, xml));
  ASSERT_TRUE(w->fromWeight && w->toWeight);
  EXPECT_DOUBLE_EQ(w->fromWeight->div, 5);
  EXPECT_DOUBLE_EQ(w->toWeight->div, 10);  // the later element of an id counts
  EXPECT_EQ(w->toWeight->addWeight, 3);
  EXPECT_EQ(w->toWeight->inventory2.get(), player->inventory.get());
  // The right display is aligned by its right edge, so its position depends on its own width.
  EXPECT_DOUBLE_EQ(w->toWeight->get_x() + w->toWeight->get_width(), w->totalWidth());
  // Without a right capacity a "to" element does nothing; no xml: the defaults.
  auto plain = rt::create<TransferInventory>(rt::Ref<rt::Object>(player), rt::Ref<BaseInventory>(player->inventory),
                                             rt::Ref<BaseInventory>(box), transferInventoryText("Bag"),
                                             transferInventoryText("Box"), layer(), rt::Ref<Mutable>(),
                                             transferInventoryText("40"));
  ASSERT_TRUE(plain->toWeight);
  EXPECT_DOUBLE_EQ(plain->toWeight->div, 1);
  // Each side gets its display only if it has a capacity; here the left one was null.
  EXPECT_FALSE(plain->fromWeight);
}

TEST_F(TransferInventoryTest, WithoutAPlayerTheWindowMovesButHasNoStarsPricesOrKeys) {
  player->inventory->addItems(pick, 2);
  auto w = show(rt::create<TransferInventory>(
      rt::Ref<rt::Object>(), rt::Ref<BaseInventory>(player->inventory), rt::Ref<BaseInventory>(box),
      transferInventoryText("Bag"), transferInventoryText("Box"), layer(), rt::Ref<Mutable>(), rt::Ref<Mutable>()));
  EXPECT_FALSE(rt::as<mining::ui::StickyInventoryList>(w->from));
  EXPECT_FALSE(w->toggle);
  EXPECT_FALSE(w->includesCost());
  // Hovering must work without a player too, although the pane then has no stars or prices to
  // offer.
  w->onHover(rt::Dynamic(row(player->inventory, pick, 2)));
  // This key closes the window in the test with a player, so it shows best that the keys are not
  // connected here.
  tap("inventory");
  model_test::settle(w);
  EXPECT_TRUE(w->get_parent());  // keys do nothing
  orvexfl::adv::AdvApp::ctrlDown = true;
  w->onSelect(rt::Dynamic(row(player->inventory, pick, 2)));
  orvexfl::adv::AdvApp::ctrlDown = false;
  EXPECT_EQ(box->getItemCount(pick), 2);
}

// ---- the storehouse toggles ----

TEST_F(TransferInventoryTest, TheStorehouseToggleAddsAndRemovesTheStorehouseItems) {
  auto shed = rt::make<Inventory>();
  auto members = rt::make<rt::Array<rt::Ref<BaseInventory>>>();
  // The compound inventory joins the player's own items and a separate shed. Without the shed it
  // would hold nothing more than the player's inventory does.
  members->push(player->inventory);
  members->push(shed);
  // Set before the window is made, since the toggle is expected on the window as soon as it
  // exists.
  player->storehouseInventory = rt::make<mining::item::CompoundInventory>(members);
  auto w = show(rt::create<TransferInventory>(
      rt::Ref<rt::Object>(player), rt::Ref<BaseInventory>(player->storehouseInventory), rt::Ref<BaseInventory>(box),
      transferInventoryText("Bag"), transferInventoryText("Box"), layer(), player->capacity, rt::Ref<Mutable>()));
  ASSERT_TRUE(w->toggle);
  // The label names what a press will do, not the current state: the storehouse items are included
  // at first, so it offers to remove them.
  EXPECT_EQ(shown(w->toggle->getLabel()), lang("common", "rem_storehouse_items"));
  EXPECT_DOUBLE_EQ(w->toggle->get_x() + 90, w->totalWidth());
  w->toggle->press();
  // The press swaps the window's source for the player's own inventory. Identity is checked, since
  // the two could list the same items.
  EXPECT_EQ(w->fromInventory().get(), player->inventory.get());
  EXPECT_EQ(shown(w->toggle->getLabel()), lang("common", "add_storehouse_items"));
  w->toggle->press();
  EXPECT_EQ(w->fromInventory().get(), player->storehouseInventory.get());
  EXPECT_EQ(shown(w->toggle->getLabel()), lang("common", "rem_storehouse_items"));
  // A right capacity leaves the toggle out.
  auto capped = rt::create<TransferInventory>(
      rt::Ref<rt::Object>(player), rt::Ref<BaseInventory>(player->storehouseInventory), rt::Ref<BaseInventory>(box),
      transferInventoryText("Bag"), transferInventoryText("Box"), layer(), player->capacity,
      transferInventoryText("40"));
  EXPECT_FALSE(capped->toggle);
}

TEST_F(TransferInventoryTest, TheToggleWindowSwitchesToTheAreasStorehouseAndBack) {
  auto hoard = rt::cast<mining::structure::Storehouse>(
      objects_test::structureInfo(
          R"(<structure id="hoard" type="storehouse" main="true" title="'Hoard'" width="16" height="16"/>)")
          ->create(0, 0));
  // The structure must be in the area before the window is built, because the window looks for it
  // there.
  field->addStructure(hoard, nullptr);
  auto stored = hoard->accessInventory().as<BaseInventory>();
  ASSERT_TRUE(stored);
  // This window is given no left inventory: it starts with the player's and finds the other one
  // through the area.
  auto w = show(rt::create<mining::ui::ToggleTransferInventory>(
      rt::Ref<rt::Object>(player), rt::Ref<BaseInventory>(box), transferInventoryText("Box"), layer(),
      rt::Ref<Mutable>(), field));
  ASSERT_TRUE(w->toggle);
  EXPECT_DOUBLE_EQ(w->toggle->get_x(), 4);
  // The toggle shows where a press leads and the left label where the window is now, so the two
  // texts change places with every press.
  EXPECT_EQ(shown(w->toggle->getLabel()), "Hoard");
  EXPECT_EQ(shown(TransferInventory::labelText(w->fromLabel)), lang("common", "inventory"));
  w->toggle->press();
  EXPECT_EQ(w->fromInventory().get(), stored.get());
  EXPECT_EQ(shown(TransferInventory::labelText(w->fromLabel)), "Hoard");
  EXPECT_EQ(shown(w->toggle->getLabel()), lang("common", "inventory"));
  w->toggle->press();
  EXPECT_EQ(w->fromInventory().get(), player->inventory.get());
  EXPECT_EQ(shown(w->toggle->getLabel()), "Hoard");
  // Gone while the window is open: back to the player's items, toggle hidden.
  w->toggle->press();
  // The storehouse disappears while its contents are on display. The next press has to return to
  // the player's items and hide the toggle, as there is nothing left to switch to.
  field->removeStructure(hoard);
  w->toggle->press();
  EXPECT_EQ(w->fromInventory().get(), player->inventory.get());
  EXPECT_EQ(shown(TransferInventory::labelText(w->fromLabel)), lang("common", "inventory"));
  EXPECT_FALSE(w->toggle->get_visible());
  // No area: no toggle.
  auto plain = rt::create<mining::ui::ToggleTransferInventory>(rt::Ref<rt::Object>(player), rt::Ref<BaseInventory>(box),
                                                               transferInventoryText("Box"), layer(),
                                                               rt::Ref<Mutable>(), rt::Ref<mining::world::Area>());
  EXPECT_FALSE(plain->toggle);
}

TEST_F(TransferInventoryTest, AnOpenWindowDroppedWithItsLayerIsFreed) {
  // A game that ends with the window open: the window sits in the layer it
  // was made for (its prompts' layer), and both are dropped without a close.
  rt::WeakRef<orvexfl::ContainerSprite> layer;
  // Weak references outlive the block below without keeping anything alive, so they can tell
  // afterwards whether the objects are gone.
  rt::WeakRef<TransferInventory> window;
  {
    // A layer of its own, not the application's container, because the whole layer has to be
    // dropped during the test.
    auto on = rt::make<orvexfl::ContainerSprite>(640.0, 360.0);
    platform::Lib::current()->addChild(on);
    auto w = rt::create<TransferInventory>(rt::Ref<rt::Object>(player), rt::Ref<BaseInventory>(player->inventory),
                                           rt::Ref<BaseInventory>(box), transferInventoryText("Bag"),
                                           transferInventoryText("Box"), rt::Ref<rt::Object>(on), player->capacity,
                                           rt::Ref<Mutable>());
    on->addDisplay(w, 2);
    model_test::settle(w);
    EXPECT_EQ(w->get_layer().get(), static_cast<rt::Object*>(on.get()));
    // Takes the layer off the stage without closing the window. The strong references of the test
    // end with the block, so from then on only references inside the program could keep the two
    // alive.
    platform::Lib::current()->removeChild(on);
    layer = on;
    window = w;
  }
  // The layer holds the window as a child and the window knows its layer. Objects that refer to
  // each other need the collector, as plain reference counts would never reach 0.
  rt::collectCycles();
  EXPECT_FALSE(window.lock());
  EXPECT_FALSE(layer.lock());
}

// ---- the cargo window ----

class CargoWindowTest : public TransferInventoryTest {
 protected:
  // Adds a vehicle to the base fixture. It is not placed in an area yet; tests do that with park()
  // or by hand and take it out again at the end.
  void SetUp() override {
    TransferInventoryTest::SetUp();
    // The max_weight of 30 comes back as the capacity of the cargo window's right side.
    info = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='cart' max_weight='30'/>")), rt::String("")));
    cart = rt::make<mining::world::vehicle::Vehicle>(info);
  }
  void TearDown() override {
    // This recording list is static and only one test switches it on, so it is switched off for
    // all here.
    mining::world::vehicle::Vehicle::equipmentCalls = nullptr;
    cart = nullptr;
    info = nullptr;
    TransferInventoryTest::TearDown();
  }
  static rt::Ref<mining::structure::Storehouse> storehouse(const rt::Ref<mining::world::Area>& area) {
    auto s = rt::cast<mining::structure::Storehouse>(
        objects_test::structureInfo(
            R"(<structure id="depot" type="storehouse" main="true" title="'Depot'" width="16" height="16"/>)")
            ->create(0, 0));
    // The structure is created at (0, 0), the point from which the distances in the reach test are
    // measured.
    area->addStructure(s, nullptr);
    return s;
  }
  // The vehicle at tile (tx, ty) of the area, and what is under it.
  void park(const rt::Ref<mining::world::Area>& area, int32_t tx, int32_t ty, const char* under) {
    // A map of a single character is painted on the tile just below the vehicle, before the
    // vehicle is added, so it never spends a moment over other ground.
    ascii_area::AsciiArea ground;
    ground.rows = {under};
    ground.at(tx, ty + 1).paint(*area);
    // Tiles are 16 pixels wide, so tile 99 becomes x 1584.
    cart->setPosition(tx * 16, ty * 16);
    area->addObject(cart);
  }
  static std::vector<rt::Ref<mining::ui::InventoryWindow>> inventoryWindows() {
    std::vector<rt::Ref<mining::ui::InventoryWindow>> out;
    auto c = orvexfl::Application::instance->container;
    // Level 2 exists only when the container has more than two children. Otherwise the list stays
    // empty, as it does when that child is not a container.
    auto level = c->get_numChildren() > 2 ? rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(2)) : nullptr;
    for (int32_t i = 0; level && i < level->get_numChildren(); ++i)
      if (auto w = rt::as<mining::ui::InventoryWindow>(level->getChildAt(i))) out.push_back(w);
    return out;
  }
  static std::vector<rt::Ref<mining::ui::VehicleInventory>> cargoWindows() {
    std::vector<rt::Ref<mining::ui::VehicleInventory>> out;
    auto c = orvexfl::Application::instance->container;
    auto level = c->get_numChildren() > 2 ? rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(2)) : nullptr;
    for (int32_t i = 0; level && i < level->get_numChildren(); ++i)
      if (auto w = rt::as<mining::ui::VehicleInventory>(level->getChildAt(i))) out.push_back(w);
    return out;
  }

  rt::Ref<mining::world::vehicle::VehicleInfo> info;
  rt::Ref<mining::world::vehicle::Vehicle> cart;
};

TEST_F(CargoWindowTest, TheVehicleReachesANearStorehouseWhileStandingOnSomething) {
  struct Case {
    const char* what;
    int32_t tx, ty;
    const char* under;
    bool reaches;
  };
  // The limits are exclusive: 99 tiles aside and 23 above still reach, 100 or 24 do not. Within
  // range, solid ground and a back wall both count as something to stand on, while an empty tile
  // does not.
  const Case cases[] = {
      {"99 aside, 23 above, on ground", 99, -23, "#", true},
      {"100 aside", 100, 0, "#", false},
      {"24 above", 0, -24, "#", false},
      {"hovering", 5, 0, " ", false},
      {"before a back wall", 5, 0, ".", true},
      {"over a missing chunk", 5, -40, "?", false},
  };
  auto depot = storehouse(field);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    park(field, c.tx, c.ty, c.under);
    // The result is null without a storehouse in reach. Otherwise it carries two fields, the
    // storehouse and the area it was found in.
    rt::Ref<rt::Anon> reach = mining::ui::VehicleInventory::getStorehouse(player, cart);
    ASSERT_EQ(static_cast<bool>(reach), c.reaches);
    if (reach) {
      EXPECT_EQ(reach->get(rt::Atom("storehouse")).object(), depot.get());
      EXPECT_EQ(reach->get(rt::Atom("area")).object(), field.get());
    }
    // The same vehicle is used for every case, so it leaves the area before park() adds it again
    // elsewhere.
    field->removeObject(cart);
  }
}

TEST_F(CargoWindowTest, InOrbitTheStationsStorehouseIsReachedOnlyWhenTheStationIsRegistered) {
  areatest::AreaFixture::defineArea(R"(<orbit id="ring"/>)");
  auto ring = rt::make<mining::world::Area>(rt::String("ring"));
  ring->init();
  // Added directly and not through park(): no ground is painted, because in orbit the question is
  // whether the station can be found, not what lies beneath.
  ring->addObject(cart);
  EXPECT_FALSE(mining::ui::VehicleInventory::getStorehouse(player, cart));
  // Looking up the station must stay a pure question. If asking created the area, the next call
  // would find a station that nobody registered.
  EXPECT_FALSE(player->areas->exists(rt::String("ring.station")));  // asking made nothing
  areatest::AreaFixture::defineArea(R"(<area id="ring.station"/>)");
  auto station = rt::make<mining::world::Area>(rt::String("ring.station"));
  auto depot = storehouse(station);
  // The station is looked up under the orbit's id followed by ".station". Entering it in the
  // player's areas is what brings its storehouse into reach.
  player->areas->set(rt::String("ring.station"), station);
  rt::Ref<rt::Anon> reach = mining::ui::VehicleInventory::getStorehouse(player, cart);
  ASSERT_TRUE(reach);
  EXPECT_EQ(reach->get(rt::Atom("area")).object(), station.get());
  EXPECT_EQ(reach->get(rt::Atom("storehouse")).object(), depot.get());
  ring->removeObject(cart);
  // The player's areas are cleaned up along with the orbit, so no entry for the station outlives
  // the test.
  player->areas->remove(rt::String("ring.station"));
}

TEST_F(CargoWindowTest, WithAStorehouseInReachTheToggleReachesIt) {
  auto depot = storehouse(field);
  // The vehicle has to stand in reach before the window is created, since the window then has
  // either the toggle or the manage button.
  park(field, 3, 0, "#");
  cart->inventory->addItems(bread, 4);
  auto w = show(rt::create<mining::ui::VehicleInventory>(rt::Ref<rt::Object>(player), rt::Ref<rt::Object>(cart),
                                                         layer()));
  // The cargo is always the right side here; the toggle changes only the left one, from the
  // player's items to the storehouse.
  EXPECT_EQ(w->toInventory().get(), cart->inventory.get());
  ASSERT_TRUE(w->toggle);
  EXPECT_FALSE(w->manage);
  EXPECT_EQ(shown(w->toggle->getLabel()), "Depot");
  ASSERT_TRUE(w->toWeight);
  // This is the vehicle's max_weight, passed on as the limit for the cargo.
  EXPECT_EQ(w->toWeight->capacity->get().toInt(), 30);
  w->toggle->press();
  EXPECT_EQ(w->fromInventory().get(), depot->accessInventory().object());
  field->removeObject(cart);
}

TEST_F(CargoWindowTest, WithoutReachManageItemsGoesToTheInventoryWindowAndBack) {
  park(field, 3, 0, " ");  // hovering
  auto w = show(rt::create<mining::ui::VehicleInventory>(rt::Ref<rt::Object>(player), rt::Ref<rt::Object>(cart),
                                                         layer()));
  EXPECT_FALSE(w->toggle);
  ASSERT_TRUE(w->manage);
  EXPECT_EQ(shown(w->manage->getLabel()), lang("vehicle", "manage_items"));
  EXPECT_DOUBLE_EQ(w->manage->get_x(), 4);
  // Starts the round trip: the cargo window closes and the inventory window opens, whose equip
  // button now leads back to the vehicle.
  w->manage->press();
  model_test::settle(w);
  // The old window is settled first; the extra frames let the new one take its place on the level
  // before it is searched for.
  frame(2);
  EXPECT_FALSE(w->get_parent());
  auto inv = inventoryWindows();
  ASSERT_EQ(inv.size(), 1u);
  model_test::settle(inv[0]);
  auto button = rt::as<mining::ui::TextButton>(inv[0]->equipButton);
  ASSERT_TRUE(button);
  EXPECT_EQ(shown(button->getLabel()), lang("vehicle", "vehicle"));
  button->press();
  model_test::settle(inv[0]);
  frame(2);
  EXPECT_FALSE(inv[0]->get_parent());
  auto again = cargoWindows();
  ASSERT_EQ(again.size(), 1u);
  // A new window, but for the same vehicle, so the inventory window must have remembered which one
  // it came from.
  EXPECT_EQ(again[0]->vehicle.get(), cart.get());
  // The equipment key closes it and opens the vehicle's equipment window.
  model_test::settle(again[0]);
  // Recording starts only now, so the list can contain nothing but the call caused by the key.
  mining::world::vehicle::Vehicle::equipmentCalls = rt::make<rt::Array<rt::Ref<rt::Object>>>();
  tap("equipment");
  model_test::settle(again[0]);
  frame(2);
  EXPECT_FALSE(again[0]->get_parent());
  ASSERT_EQ(mining::world::vehicle::Vehicle::equipmentCalls->length(), 1);
  EXPECT_EQ(mining::world::vehicle::Vehicle::equipmentCalls->get(0).get(), player.get());
  field->removeObject(cart);
}

TEST_F(CargoWindowTest, ARiderManagesTheCargoThroughTheVehicle) {
  park(field, 3, 0, " ");
  // Enters through the vehicle instead of creating the window, which checks that both the vehicle
  // and the rider reach the window it opens.
  cart->manageInventory(player);
  auto shownNow = cargoWindows();
  ASSERT_EQ(shownNow.size(), 1u);
  EXPECT_EQ(shownNow[0]->vehicle.get(), cart.get());
  EXPECT_EQ(shownNow[0]->player.get(), player.get());
  shownNow[0]->close();
  model_test::settle(shownNow[0]);
  field->removeObject(cart);
}

// ---- census ----

TEST_F(TransferInventoryTest, AClosedWindowLeavesNothingAlive) {
  // Three pieces, because a single one would move without a prompt and the prompt is part of what
  // must be freed.
  player->inventory->addItems(pick, 3);
  // A full use of the window: hover, choose, answer the prompt, move back, close. It ends with 3
  // picks on the left and an empty box again, so repeated runs can be compared.
  auto cycle = [&] {
    auto w = open();
    w->onHover(rt::Dynamic(row(player->inventory, pick, 3)));
    w->onSelect(rt::Dynamic(row(player->inventory, pick, 3)));
    if (prompts->length() > 0) {
      auto p = prompts->get(0);
      model_test::settle(p);  // slid in: a window closes once it stands
      p->choose(1);
      model_test::settle(p);
    }
    w->onMove(row(box, pick, 1), 1);  // and back, so every cycle ends where it began
    // Drops the test's own hold on the answered prompt. Left in the list, it would stay alive and
    // be counted as growth.
    resetPrompts();
    w->close();
    model_test::settle(w);
    frame();
  };
  // The console is cleared through the callback, so that text gathered there during the runs does
  // not pass for objects left behind by the window.
  testsupport::expectNoLiveGrowth(cycle, 2, 1, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace

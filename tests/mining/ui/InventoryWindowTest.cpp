#include "mining/ui/ItemWindowFixture.hpp"

#include <functional>

#include "mining/ui/Hotkey.hpp"
#include "mining/ui/PlayerEquipment.hpp"
#include "mining/ui/TabbedItemList.hpp"
#include "runtime/WeakRef.hpp"
#include "support/LiveCensus.hpp"

namespace {

using invwintest::InventoryWindow;
using invwintest::ItemInfo;
using invwintest::ItemParent;

class InventoryWindowTest : public invwintest::ItemWindowFixture {};

TEST_F(InventoryWindowTest, TitleTabStandsCentredOnTheParentsTopEdge) {
  struct Case {
    double width, offset;
    int32_t w, h;
    const char* text;
    double x, y;
  };
  const Case cases[] = {
      {100, 0, 80, 16, "Bag", 10, -15},   // the defaults
      {0, 7, 40, 16, "Bag", -13, -15},    // width 0: centred on the origin plus the offset
      {60, 0, 20, 10, "", 20, -9},        // an empty text keeps the tab in place
  };
  for (const Case& c : cases) {
    auto parent = rt::make<platform::display::Sprite>();
    auto tab = InventoryWindow::addLabel(parent, rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(c.text))),
                                         c.width, c.offset, c.w, c.h);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tab->get_parent().get(), parent.get());
    EXPECT_EQ(tab->get_x(), c.x);
    EXPECT_EQ(tab->get_y(), c.y);
    if (std::string(c.text).empty()) { EXPECT_EQ(tab->getChildAt(tab->get_numChildren() - 1)->get_y(), 4); }
  }
}

TEST_F(InventoryWindowTest, RowsAreEnabledWhenDroppableOrUsableAndHeld) {
  struct Case {
    const char* xml;
    int32_t count;
    bool droppable, enabled;
  };
  const Case cases[] = {
      {R"(<item id="rock" type="tools" weight="2"/>)", 3, true, true},
      {R"(<item id="feather" type="tools" weight="0"/>)", 1, false, false},
      {R"(<item id="idol" type="tools" weight="5" droppable="false"/>)", 1, false, false},
      {R"(<item id="air" type="tools" weight="0" droppable="true"/>)", 1, true, true},
      {R"(<item id="key" type="tools" droppable="false"><action id="use"/></item>)", 1, false, true},
      {R"(<item id="dust" type="tools" weight="1"/>)", 0, true, false},
  };
  auto w = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto d = def(c.xml);
    EXPECT_EQ(InventoryWindow::droppable(d), c.droppable);
    auto row = rt::make<ItemParent>(rt::Ref<mining::item::BaseInventory>(player->inventory), d, c.count, 0, rt::String());
    EXPECT_EQ(w->isEnabled(rt::Dynamic(row)), c.enabled);
  }
  EXPECT_TRUE(w->isEnabled(rt::Dynamic()));
}

TEST_F(InventoryWindowTest, OneEntryRunsAtOnceTwoOrMoreOpenAChoice) {
  auto w = open();
  // Only "drop": the count prompt opens at once, starting at 1.
  auto rock = held(def(R"(<item id="rock" type="tools" weight="2"/>)"), 5);
  w->onSelect(rt::Dynamic(rock));
  ASSERT_EQ(mining::ui::ItemCountPrompt::opened->length(), 1);
  EXPECT_EQ(mining::ui::ItemCountPrompt::opened->get(0)->spinner->value, 1);
  EXPECT_EQ(mining::ui::ItemCountPrompt::opened->get(0)->max, 5);
  EXPECT_FALSE(mining::ui::Choice::open && mining::ui::Choice::open->length() > 0);
  // One action and no drop: the action runs without a choice.
  auto coin = held(def(R"X(<item id="charm" type="tools" droppable="false"><action id="use" consume="consume()"/></item>)X"), 2);
  w->onSelect(rt::Dynamic(coin));
  EXPECT_LT(count(coin->item), 2);
  EXPECT_FALSE(mining::ui::Choice::open && mining::ui::Choice::open->length() > 0);
  // One action plus drop: a choice of two.
  auto tool = held(def(R"(<item id="pick" type="tools" weight="3"><action id="use"/></item>)"), 1);
  w->onSelect(rt::Dynamic(tool));
  ASSERT_TRUE(mining::ui::Choice::open);
  ASSERT_EQ(mining::ui::Choice::open->length(), 1);
  auto ids = mining::ui::Choice::open->get(0)->ids;
  ASSERT_EQ(ids->length(), 2);
  EXPECT_EQ(ids->get(0).toString(), rt::String("use"));
  EXPECT_EQ(ids->get(1).toString(), rt::String("drop"));
  // Nothing to do with an unusable, undroppable item; a row of 0 does nothing.
  const int32_t prompts = mining::ui::ItemCountPrompt::opened->length();
  w->onSelect(rt::Dynamic(rt::make<ItemParent>(rt::Ref<mining::item::BaseInventory>(player->inventory),
                                               def(R"(<item id="idol" type="tools" droppable="false"/>)"), 1, 0,
                                               rt::String())));
  w->onSelect(rt::Dynamic(rt::make<ItemParent>(rt::Ref<mining::item::BaseInventory>(player->inventory), rock->item, 0,
                                               0, rt::String())));
  EXPECT_EQ(mining::ui::ItemCountPrompt::opened->length(), prompts);
  EXPECT_EQ(mining::ui::Choice::open->length(), 1);
}

TEST_F(InventoryWindowTest, FoodIsOfferedForDroppingOnlyWithALoss) {
  struct Case {
    const char* xml;
    bool offersDrop;
  };
  const Case cases[] = {
      {R"(<item id="bread" type="food" weight="1" health="3"/>)", false},
      {R"(<item id="moss" type="food" weight="1" health="0" stamina="0"/>)", false},
      {R"(<item id="brine" type="food" weight="1" health="2" oxygen="-4"/>)", true},
  };
  auto w = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    mining::ui::Choice::open = nullptr;
    mining::ui::ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemCountPrompt>>>();
    auto row = held(def(c.xml), 2);
    w->onSelect(rt::Dynamic(row));
    // "eat" alone runs at once (it opens no choice); "eat" and "drop" make a choice of two.
    const bool choice = mining::ui::Choice::open && mining::ui::Choice::open->length() == 1;
    EXPECT_EQ(choice, c.offersDrop);
    if (choice) { EXPECT_EQ(mining::ui::Choice::open->get(0)->ids->get(1).toString(), rt::String("drop")); }
  }
}

TEST_F(InventoryWindowTest, DroppingTheWholeStackAsksUnlessTurnedOff) {
  rt::Ref<platform::SharedObject> settings = orvexfl::adv::AdvApp::settings;
  ASSERT_TRUE(settings);
  auto rock = held(def(R"(<item id="rock" type="tools" weight="2"/>)"), 4);
  // Part of the stack, or nothing: no question.
  InventoryWindow::onDrop(rock, 0);
  EXPECT_EQ(count(rock->item), 4);
  InventoryWindow::onDrop(rock, 3);
  EXPECT_EQ(count(rock->item), 1);
  EXPECT_TRUE(onLevel2<mining::ui::Prompt>().empty());
  // The whole stack asks; confirming drops it.
  auto rest = held(rock->item, 0);
  rest->count = 1;
  InventoryWindow::onDrop(rest, 1);
  auto prompts = onLevel2<mining::ui::Prompt>();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(count(rock->item), 1);
  prompts[0]->accept();
  EXPECT_EQ(count(rock->item), 0);
  // "no_ask" turns the question off in the settings and drops at once.
  auto more = held(rock->item, 2);
  InventoryWindow::onDrop(more, 2);
  prompts = onLevel2<mining::ui::Prompt>();
  ASSERT_FALSE(prompts.empty());
  rt::Ref<mining::ui::Prompt> ask = prompts.back();
  auto noAsk = rt::as<mining::ui::TextButton>(ask->getChildAt(ask->get_numChildren() - 1));
  ASSERT_TRUE(noAsk);
  noAsk->press();
  EXPECT_EQ(count(rock->item), 0);
  EXPECT_FALSE(mining::Player::WARN_TOSS);
  EXPECT_EQ(settings->data->get(rt::Atom("warn_toss")), rt::Dynamic(false));
  const size_t asked = onLevel2<mining::ui::Prompt>().size();
  auto last = held(rock->item, 3);
  InventoryWindow::onDrop(last, 3);
  EXPECT_EQ(count(rock->item), 0);
  EXPECT_LE(onLevel2<mining::ui::Prompt>().size(), asked);
}

TEST_F(InventoryWindowTest, AStaleRowDropsNoMoreThanIsHeldOfExactlyThatItem) {
  auto d = def(R"(<item id="gem" type="tools" weight="1"/>)");
  auto row = held(d, 5, 7, rt::String("blue"));
  player->inventory->addItems(d, 4);  // other value and name: never touched
  player->inventory->addItems(d, -3, 7, rt::String("blue"));
  InventoryWindow::doDrop(row, 5);
  EXPECT_EQ(player->inventory->getItemValueCount(d, 7, rt::String("blue")), 0);
  EXPECT_EQ(count(d), 4);
  InventoryWindow::doDrop(row, 5);  // nothing left of it: nothing happens
  EXPECT_EQ(count(d), 4);
}

TEST_F(InventoryWindowTest, AStaleRowOffersNoMoreThanIsHeldAndAsksForTheLastItems) {
  auto w = open();
  auto d = def(R"(<item id="ore" type="tools" weight="1"/>)");
  auto row = held(d, 5);
  player->inventory->addItems(d, -3);  // the row still says 5; 2 are left
  // The count prompt stops at what is held.
  w->onSelect(rt::Dynamic(row));
  ASSERT_EQ(mining::ui::ItemCountPrompt::opened->length(), 1);
  EXPECT_EQ(mining::ui::ItemCountPrompt::opened->get(0)->max, 2);
  // Dropping those 2 is the whole stack: it asks first.
  InventoryWindow::onDrop(row, 2);
  auto prompts = onLevel2<mining::ui::Prompt>();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(count(d), 2);
  prompts[0]->accept();
  EXPECT_EQ(count(d), 0);
  // Nothing held any more: selecting the row offers nothing, dropping asks nothing.
  w->onSelect(rt::Dynamic(row));
  InventoryWindow::_drop(row);
  InventoryWindow::onDrop(row, 5);
  EXPECT_EQ(mining::ui::ItemCountPrompt::opened->length(), 1);
  EXPECT_EQ(onLevel2<mining::ui::Prompt>().size(), 1u);
  // An item with an action and a drop, all of it taken meanwhile: no choice opens.
  auto tool = held(def(R"(<item id="pick" type="tools" weight="3"><action id="use"/></item>)"), 1);
  player->inventory->addItems(tool->item, -1);
  w->onSelect(rt::Dynamic(tool));
  EXPECT_FALSE(mining::ui::Choice::open && mining::ui::Choice::open->length() > 0);
}

TEST_F(InventoryWindowTest, ListKeysSetHotkeysAndStars) {
  auto rock = held(def(R"(<item id="rock" type="tools" weight="2"/>)"), 2);
  auto w = open();
  w->onHover(rt::Dynamic(rock));
  ASSERT_TRUE(w->paneItem());
  // Without "allow_hotkeys" the hotkey controls do nothing.
  tap("hotkey3");
  EXPECT_FALSE(player->getHotkey(2));
  allowHotkeys();
  struct Case {
    const char* key;
    int32_t slot;
  };
  const Case cases[] = {{"hotkey3", 2}, {"hotkey1", 0}, {"hotkey8", 7}, {"hotkey9", -1}, {"hotkey0", -1}, {"hotkeyx", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(mining::ui::TabbedItemList::hotkeySlot(rt::String(c.key)), c.slot);
    tap(c.key);
    if (c.slot >= 0) {
      auto items = player->getHotkey(c.slot);
      ASSERT_TRUE(items && items->length() == 1);
      EXPECT_EQ(items->get(0)->info, rock->item);
    }
  }
  // "quest" stars, then unstars, each time announcing it.
  std::vector<std::string> changed;
  rt::Subscription sub(player, mining::Player::STICKY_CHANGED, rt::nativeFunction([&](rt::Args a) {
                         auto e = rt::arg(a, 0).as<orvexfl::events::ObjectEvent>();
                         changed.push_back(e ? e->data.toString().std() : "?");
                         return rt::Dynamic();
                       }));
  tap("quest");
  EXPECT_TRUE(player->isItemSticky(rt::String("rock")));
  tap("quest");
  EXPECT_FALSE(player->isItemSticky(rt::String("rock")));
  EXPECT_EQ(changed, std::vector<std::string>({"rock", "rock"}));
}

TEST_F(InventoryWindowTest, AssignmentModePutsTheNextChosenRowOnTheSlotOrStarsIt) {
  allowHotkeys();
  auto rock = held(def(R"(<item id="rock" type="tools" weight="2"/>)"), 2);
  auto w = open();
  ASSERT_EQ(w->hotkeys->length(), 8);
  // The panel's buttons: slots 0 to 3 on top, 22 apart, the rows 20 apart;
  // a click enters the mode.
  auto slot3 = w->hotkeys->get(3).as<mining::ui::Hotkey>();
  ASSERT_TRUE(slot3);
  EXPECT_EQ(slot3->get_x(), w->getWidth() + 3 + 66);
  EXPECT_EQ(w->hotkeys->get(4).as<mining::ui::Hotkey>()->get_y(), 77);  // room for the upper row's icons
  slot3->action();
  ASSERT_TRUE(w->select && w->select->get_visible());
  w->onSelect(rt::Dynamic(rock));
  auto items = player->getHotkey(3);
  ASSERT_TRUE(items && items->length() == 1);
  EXPECT_EQ(items->get(0)->info, rock->item);
  EXPECT_FALSE(w->select->get_visible());
  EXPECT_TRUE(mining::ui::ItemCountPrompt::opened->length() == 0);
  // Twice cancels: the row is then used (here: the drop count prompt).
  w->setHotkey(1);
  w->setHotkey(1);
  EXPECT_FALSE(w->select->get_visible());
  w->onSelect(rt::Dynamic(rock));
  EXPECT_FALSE(player->getHotkey(1) && player->getHotkey(1)->length() > 0);
  EXPECT_EQ(mining::ui::ItemCountPrompt::opened->length(), 1);
  // The sticky hint: the next row is starred, and a starred one unstarred.
  w->selectSticky();
  EXPECT_EQ(w->_hotkey, -1);
  w->onSelect(rt::Dynamic(rock));
  EXPECT_TRUE(player->isItemSticky(rt::String("rock")));
  w->selectSticky();
  w->onSelect(rt::Dynamic(rock));
  EXPECT_FALSE(player->isItemSticky(rt::String("rock")));
}

TEST_F(InventoryWindowTest, SideColumnHoldsOnlyTheBarsWithoutHotkeys) {
  auto w = open();
  EXPECT_EQ(w->hotkeys->length(), 0);
  auto bars = rt::as<mining::ui::CharacterBars>(w->bars);
  ASSERT_TRUE(bars);
  // The bars stand 3 pixels in from their column (their own margin) and
  // their rows end on y 44.
  EXPECT_EQ(bars->get_y() + bars->_height - 3, 44);
  EXPECT_EQ(bars->get_x(), w->getWidth() + 6);
  EXPECT_EQ(bars->shown->get(0), rt::String("20/20"));
  player->setHealth(15);
  EXPECT_EQ(bars->shown->get(0), rt::String("15/20"));
  auto button = rt::as<mining::ui::TextButton>(w->equipButton);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->get_x(), w->getWidth() + 3);
  // On the side column's last row, ending 108 pixels below the window's
  // top, with the game's list level with its frame: nothing of the window
  // lies lower, where the HUD's hotkeys are.
  EXPECT_EQ(button->get_y(), 96);
  EXPECT_EQ(button->get_y() + mining::ui::TextButton::getHeight(), 108);
  // The details pane stands under the bars' panel, not over the bars, also
  // after a hover.
  EXPECT_GE(w->details->get_y(), bars->get_y() + bars->_height);
  w->onHover(rt::Dynamic());
  EXPECT_GE(w->details->get_y(), bars->get_y() + bars->_height);
}

TEST_F(InventoryWindowTest, InventoryKeyClosesAndSelectListHandsOverOnce) {
  auto w = open();
  tap("inventory");
  model_test::settle(w);
  EXPECT_FALSE(w->get_parent());
  std::vector<rt::Ref<ItemParent>> chosen;
  auto pick = rt::make<mining::ui::SelectItemList>(
      player, rt::Ref<rt::Object>(orvexfl::Application::instance->container),
      rt::nativeFunction([&](rt::Args a) {
        chosen.push_back(rt::arg(a, 0).as<ItemParent>());
        return rt::Dynamic();
      }),
      false);
  orvexfl::Application::instance->container->addDisplay(pick, 2);
  model_test::settle(pick);
  auto rock = held(def(R"(<item id="rock" type="tools" weight="2"/>)"), 1);
  pick->onSelect(rt::Dynamic(rock));
  pick->onSelect(rt::Dynamic(rock));
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], rock);
}

TEST_F(InventoryWindowTest, SelectListRefusesRowsWhoseEntryIsNoLongerHeld) {
  std::vector<rt::Dynamic> chosen;
  auto pick = rt::make<mining::ui::SelectItemList>(
      player, rt::Ref<rt::Object>(orvexfl::Application::instance->container),
      rt::nativeFunction([&](rt::Args a) {
        chosen.push_back(rt::arg(a, 0));
        return rt::Dynamic();
      }),
      true);
  orvexfl::Application::instance->container->addDisplay(pick, 2);
  model_test::settle(pick);
  auto d = def(R"(<item id="seed" type="tools" weight="1"/>)");
  auto taken = held(d, 2);
  player->inventory->addItems(d, -2);  // taken before the list rebuilt
  auto empty = rt::make<ItemParent>(rt::Ref<mining::item::BaseInventory>(player->inventory), d, 0, 0, rt::String());
  pick->onSelect(rt::Dynamic(taken));
  pick->onSelect(rt::Dynamic(empty));
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(pick->get_parent());
  pick->onSelect(rt::Dynamic());  // the empty row always can be chosen
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_TRUE(chosen[0].isNull());
}

TEST_F(InventoryWindowTest, AnOpenWindowDroppedWithItsLayerIsFreed) {
  // A game that ends with the window open: the window sits in the layer its
  // lists were made for, and both are dropped without a close.
  held(def(R"(<item id="rock" type="tools" weight="2"/>)"), 2);
  using Make = std::function<rt::Ref<platform::display::DisplayObject>(const rt::Ref<rt::Object>&)>;
  const std::pair<const char*, Make> windows[] = {
      {"inventory", [&](const rt::Ref<rt::Object>& on) { return rt::make<InventoryWindow>(player, on); }},
      {"tabbed", [&](const rt::Ref<rt::Object>& on) { return rt::make<mining::ui::TabbedItemList>(player, on, false); }},
  };
  for (const auto& [name, make] : windows) {
    SCOPED_TRACE(name);
    rt::WeakRef<orvexfl::ContainerSprite> layer;
    rt::WeakRef<platform::display::DisplayObject> window;
    {
      auto on = rt::make<orvexfl::ContainerSprite>(640.0, 360.0);
      platform::Lib::current()->addChild(on);
      rt::Ref<platform::display::DisplayObject> w = make(rt::Ref<rt::Object>(on));
      on->addDisplay(w, 2);
      model_test::settle(w);
      platform::Lib::current()->removeChild(on);
      layer = on;
      window = w;
    }
    rt::collectCycles();
    EXPECT_FALSE(window.lock());
    EXPECT_FALSE(layer.lock());
  }
}

TEST_F(InventoryWindowTest, AWindowDroppedWhileAScriptedUseClosesItIsFreed) {
  // The use closes the window and opens what its element says once the
  // window has slid out; the game drops both before that.
  auto charm = held(
      def(R"X(<item id="charm" type="tools" droppable="false"><action id="use" consume="consume()"/></item>)X"), 2);
  rt::WeakRef<orvexfl::ContainerSprite> layer;
  rt::WeakRef<InventoryWindow> window;
  {
    auto on = rt::make<orvexfl::ContainerSprite>(640.0, 360.0);
    platform::Lib::current()->addChild(on);
    auto w = rt::make<InventoryWindow>(player, rt::Ref<rt::Object>(on));
    on->addDisplay(w, 2);
    model_test::settle(w);
    w->onSelect(rt::Dynamic(charm));
    EXPECT_LT(count(charm->item), 2);  // used
    EXPECT_TRUE(w->onClose);          // the opener waits for the slide-out
    platform::Lib::current()->removeChild(on);
    layer = on;
    window = w;
  }
  rt::collectCycles();
  EXPECT_FALSE(window.lock());
  EXPECT_FALSE(layer.lock());
}

TEST_F(InventoryWindowTest, AClosedWindowLeavesNothingAlive) {
  held(def(R"(<item id="rock" type="tools" weight="2"/>)"), 2);
  allowHotkeys();
  auto cycle = [&] {
    auto w = rt::make<mining::ui::WeightInventoryWindow>(
        player, rt::Ref<rt::Object>(orvexfl::Application::instance->container));
    orvexfl::Application::instance->container->addDisplay(w, 2);
    model_test::settle(w);
    w->setHotkey(2);
    w->close();
    model_test::settle(w);
    frame();
  };
  testsupport::expectNoLiveGrowth(cycle, 2, 1, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace

namespace {

TEST_F(InventoryWindowTest, AnotherButtonReplacesTheEquipmentButtonButTheControlStillOpensEquipment) {
  std::vector<std::string> ran;
  auto cargo = rt::nativeFunction([&](rt::Args) {
    ran.push_back("cargo");
    return rt::Dynamic();
  });
  auto w = rt::make<InventoryWindow>(player, rt::Ref<rt::Object>(orvexfl::Application::instance->container), cargo,
                                     rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Vehicle"))));
  orvexfl::Application::instance->container->addDisplay(w, 2);
  model_test::settle(w);
  auto button = rt::as<mining::ui::TextButton>(w->equipButton);
  ASSERT_TRUE(button);
  button->press();
  EXPECT_TRUE(ran.empty());  // it runs once the window has left
  model_test::settle(w);
  EXPECT_FALSE(w->get_parent());
  EXPECT_EQ(ran, std::vector<std::string>({"cargo"}));
  // The "equipment" control opens the player's equipment, whatever the button does.
  mining::ui::PlayerEquipment::opened = rt::make<rt::DynArray>();
  auto again = rt::make<InventoryWindow>(player, rt::Ref<rt::Object>(orvexfl::Application::instance->container), cargo,
                                         rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Vehicle"))));
  orvexfl::Application::instance->container->addDisplay(again, 2);
  model_test::settle(again);
  tap("equipment");
  model_test::settle(again);
  EXPECT_FALSE(again->get_parent());
  EXPECT_EQ(mining::ui::PlayerEquipment::opened->length(), 1);
  EXPECT_EQ(ran.size(), 1u);
  mining::ui::PlayerEquipment::opened = nullptr;
}

}  // namespace

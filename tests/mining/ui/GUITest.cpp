// The HUD base and the player's HUD on a running game: which parts the
// player type's "gui" elements allow, the order and places of the parts, the
// window count around a build (also one that throws), the opacity, the
// controller's actions and a rebuilt HUD leaving nothing behind.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "mining/MyController.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/Hotkey.hpp"
#include "mining/ui/Mod.hpp"
#include "mining/ui/Mods.hpp"
#include "mining/ui/PlayerEquipment.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/support/WindowLayer.hpp"
#include "mining/ui/QuestLog.hpp"
#include "mining/ui/WeightInventoryWindow.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/ByName.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Reflect.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::ui::GUI;
using mining::ui::PlayerGUI;
using platform::display::DisplayObject;

// A HUD that records the hotkey slots it is asked to use, and can leave out
// its hotkey bar or fail while it builds.
class RecordingGUI : public GUI {
 public:
  explicit RecordingGUI(const rt::Ref<rt::Object>& player) : GUI(player) {}
  std::vector<int32_t> used;
  bool hotkeys = true;
  bool failBuild = false;
  int32_t countDuringBuild = -1;
  void useHotkey(int32_t i) override { used.push_back(i); }
  bool include(const rt::String& name) override { return hotkeys || name != rt::String("hotkeys"); }
  void _init(const rt::Ref<tiles::Tile>& tile) override {
    countDuringBuild = orvexfl::WindowCount::window_ct;
    if (failBuild) throw std::runtime_error("build failed");
    GUI::_init(tile);
  }
};

class GUITest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    if (!controls::Controller::instance) controller = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
  }
  void TearDown() override {
    if (GUI::instance) rt::Ref<GUI>(GUI::instance)->destroy();
    GUI::clearStaticDisplays();
    orvexfl::WindowCount::window_ct = 0;
    mining::ui::PlayerEquipment::opened = nullptr;
    player = nullptr;
    controller = nullptr;
    LocalPlayerFixture::TearDown();
  }
  rt::Ref<PlayerGUI> hudOf(const std::string& inner) {
    player = local(type(inner));
    return rt::make<PlayerGUI>(rt::Ref<rt::Object>(player));
  }
  static void tap(const char* action) {
    controls::Controller::instance->dispatchEvent(
        rt::make<controls::CEvent>(controls::Controller::TAP, rt::String(action)));
  }
  static double width() { return orvexfl::Application::instance->container->getWidth(); }
  static double height() { return orvexfl::Application::instance->container->getHeight(); }
  // The part each holder of the HUD shows.
  static std::vector<DisplayObject*> parts(const rt::Ref<GUI>& hud) {
    std::vector<DisplayObject*> out;
    for (int32_t i = 0; i < hud->elements->length(); ++i) {
      auto holder = rt::as<platform::display::DisplayObjectContainer>(hud->elements->get(i));
      out.push_back(holder && holder->get_numChildren() > 0 ? holder->getChildAt(0).get() : nullptr);
    }
    return out;
  }

  rt::Ref<mining::Player> player;
  rt::Ref<controls::Controller> controller;
};

TEST(GUIIncludeRule, GuiElementsDecideWhichPartsExist) {
  struct Case {
    const char* gui;
    const char* part;
    bool shown;
  };
  const Case cases[] = {
      {"", "coins", true},                                               // no "gui" element: everything
      {"<gui coins='false'/>", "coins", false},
      {"<gui coins='false'/>", "bars", true},
      {"<gui coins='true'/><gui coins='false'/>", "coins", false},       // a "false" anywhere wins
      {"<gui coins='false'/><gui coins='true'/>", "coins", false},
      {"<gui hideAll='true' bars='true'/>", "bars", true},
      {"<gui hideAll='true' bars='true'/>", "coins", false},
      {"<gui hideAll='true' bars='true'/>", "clock", false},
      {"<gui hideAll='true'/><gui coins='true'/>", "coins", false},      // the hiding element comes first
      {"<gui coins='true'/><gui hideAll='true'/>", "coins", false},
      {"<gui other='x'/>", "coins", true},                               // neither the part nor hideAll
      {"<gui coins='maybe'/>", "coins", true},
      {"<gui hideAll='true' coins='yes'/>", "coins", false},
      {"<gui hideAll='false'/>", "coins", true},
  };
  for (const Case& c : cases) {
    auto xml = rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(std::string("<player>") + c.gui + "</player>")),
                                          rt::String("data/core/"));
    EXPECT_EQ(PlayerGUI::includeIn(xml, rt::String(c.part)), c.shown) << c.gui << " " << c.part;
  }
}

TEST_F(GUITest, PartsAreBuiltInOrderAtTheirPlacesAndReusedByARebuild) {
  rt::Ref<PlayerGUI> hud = hudOf("");
  hud->init();
  ASSERT_EQ(GUI::instance.get(), hud.get());
  ASSERT_TRUE(hud->equip && hud->questlog && hud->inventory && hud->mods && hud->projectiles &&
              hud->projectiles_offhand && hud->equipb);
  std::vector<DisplayObject*> expected = {hud->equip.get(), hud->questlog.get(), hud->inventory.get()};
  for (int32_t i = 0; i < GUI::HOTKEYS; ++i) expected.push_back(hud->hotkey->get(i).get());
  expected.push_back(hud->mods.get());
  if (hud->bars) expected.push_back(hud->bars.get());
  expected.push_back(hud->projectiles.get());
  expected.push_back(hud->projectiles_offhand.get());
  for (int32_t i = 0; i < hud->equipb->length(); ++i) expected.push_back(hud->equipb->get(i).get());
  if (hud->coins) expected.insert(expected.begin(), hud->coins.get());
  EXPECT_EQ(parts(hud), expected);

  EXPECT_EQ(hud->equip->get_x(), width() - 16);
  EXPECT_EQ(hud->equip->get_y(), height() - 34);
  EXPECT_EQ(hud->inventory->get_y(), height() - 16);
  EXPECT_EQ(hud->questlog->get_x(), width() - 16);
  EXPECT_EQ(hud->questlog->get_y(), 0);
  for (int32_t i = 0; i < GUI::HOTKEYS; ++i) {
    rt::Ref<DisplayObject> h = hud->hotkey->get(i);
    EXPECT_EQ(h->get_x(), 152 + 22 * (i % 4)) << i;
    EXPECT_EQ(h->get_y(), height() - (i >= 4 ? 32 : 16) - mining::ui::Hotkey::LIFT) << i;
    // The icon and the count, 11 + 8 pixels below the key hint at half scale, end on the screen.
    EXPECT_LE(h->get_y() + (22 + 16) * 0.5, height()) << i;
  }
  EXPECT_EQ(hud->projectiles->get_x(), 3 * 30 + 48);
  EXPECT_EQ(hud->projectiles_offhand->getPrev().get(), hud->projectiles.get());
  for (int32_t i = 0; i < hud->elements->length(); ++i)
    EXPECT_TRUE(hud->elements->get(i)->get_stage()) << i;

  // Down and up again: the same parts, the same places.
  rt::Ref<DisplayObject> equip = hud->equip, firstHotkey = hud->hotkey->get(0);
  hud->destroy();
  EXPECT_FALSE(GUI::instance);
  EXPECT_EQ(hud->elements->length(), 0);
  EXPECT_FALSE(equip->get_stage());
  hud->init();
  EXPECT_EQ(hud->equip.get(), equip.get());
  EXPECT_EQ(hud->hotkey->get(0).get(), firstHotkey.get());
  EXPECT_EQ(equip->get_y(), height() - 34);
  EXPECT_TRUE(equip->get_stage());
  EXPECT_EQ(hud->builds, 2);
  EXPECT_EQ(hud->teardowns, 1);
  hud->init();  // building the current HUD again tears it down first
  EXPECT_EQ(hud->teardowns, 2);
  EXPECT_EQ(hud->equip.get(), equip.get());
  EXPECT_TRUE(equip->get_stage());
}

TEST_F(GUITest, HideAllWithBarsLeavesOutEverySwitchedPart) {
  rt::Ref<PlayerGUI> hud = hudOf("<gui hideAll='true' bars='true'/>");
  hud->setClock(rt::make<platform::display::Sprite>());
  hud->init();
  EXPECT_FALSE(hud->coins || hud->equip || hud->questlog || hud->inventory || hud->mods || hud->projectiles ||
               hud->projectiles_offhand || hud->equipb);
  EXPECT_EQ(hud->hotkey->length(), 0);
  EXPECT_TRUE(hud->hasClock());
  for (DisplayObject* part : parts(hud))
    if (part->get_stage()) { EXPECT_EQ(part, hud->bars.get()); }
}

TEST_F(GUITest, TheWindowCountReadsZeroDuringABuildAndIsRestoredAfterEvenWhenItThrows) {
  player = local();
  for (bool fail : {false, true}) {
    auto hud = rt::make<RecordingGUI>(rt::Ref<rt::Object>(player));
    hud->failBuild = fail;
    orvexfl::WindowCount::window_ct = orvexfl::WindowCount::SHARE;  // a modal window is open
    if (fail)
      EXPECT_THROW(hud->init(), std::runtime_error);
    else
      hud->init();
    EXPECT_EQ(hud->countDuringBuild, 0) << fail;
    EXPECT_NE(orvexfl::WindowCount::window_ct, 0) << fail;
    orvexfl::WindowCount::window_ct = 0;
    if (GUI::instance) rt::Ref<GUI>(GUI::instance)->destroy();
  }
}

TEST_F(GUITest, HotkeyActionsUseSlotsOneToEightOnly) {
  player = local();
  auto hud = rt::make<RecordingGUI>(rt::Ref<rt::Object>(player));
  hud->init();
  struct Case {
    const char* action;
    std::vector<int32_t> used;
  };
  const Case cases[] = {{"hotkey1", {0}}, {"hotkey8", {7}}, {"hotkey0", {}},  {"hotkey9", {}}, {"hotkey10", {}},
                        {"hotkey", {}},   {"hotkeyx", {}},  {"hotkey-1", {}}, {"hotkey3x", {}}};
  for (const Case& c : cases) {
    hud->used.clear();
    tap(c.action);
    EXPECT_EQ(hud->used, c.used) << c.action;
  }
  hud->hotkeys = false;  // without the hotkey bar the actions do nothing
  hud->used.clear();
  tap("hotkey2");
  EXPECT_TRUE(hud->used.empty());
  hud->destroy();  // a HUD that is down hears nothing
  hud->hotkeys = true;
  tap("hotkey2");
  EXPECT_TRUE(hud->used.empty());
}

TEST_F(GUITest, ScreenActionsOpenTheirWindowsAndTheQuestLogClearsTheCount) {
  rt::Ref<PlayerGUI> hud = hudOf("");
  hud->init();
  mining::ui::WeightInventoryWindow::opened = rt::make<rt::DynArray>();
  mining::ui::PlayerEquipment::opened = rt::make<rt::DynArray>();
  hud->questlog->setQuests(3);
  tap("inventory");
  ASSERT_EQ(mining::ui::WeightInventoryWindow::opened->length(), 1);
  // The open inventory hears the keys first; take it away before the others.
  orvexfl::OrvexFL::remove(mining::ui::WeightInventoryWindow::opened->get(0).as<DisplayObject>());
  tap("equipment");
  ASSERT_EQ(mining::ui::PlayerEquipment::opened->length(), 1);
  orvexfl::OrvexFL::remove(mining::ui::PlayerEquipment::opened->get(0).as<DisplayObject>());
  tap("quest");
  EXPECT_EQ(mining::ui::PlayerEquipment::opened->length(), 1);
  auto logs = minetest::windowsOnLevel2<mining::ui::QuestLog>();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(static_cast<rt::Object*>(logs[0]->get_player().get()), hud->player.lock().get());
  EXPECT_EQ(hud->questlog->unread_quests, 0);
  // The windows are not HUD parts: taking the HUD down leaves them.
  rt::Ref<DisplayObject> window = logs[0];
  hud->destroy();
  EXPECT_TRUE(window->get_stage());
  orvexfl::OrvexFL::remove(window);
}

TEST_F(GUITest, FadeAppliesToTheHudAndStaticDisplaysAndIsStored) {
  rt::Ref<PlayerGUI> hud = hudOf("");
  hud->init();
  auto data = orvexfl::adv::AdvApp::settings->data;
  const rt::Atom key("fade_ui");
  GUI::setFade(GUI::FADE);  // the same value: nothing is written
  EXPECT_FALSE(rt::Reflect::hasField(rt::Dynamic(data), key));

  auto stays = rt::make<platform::display::Sprite>();
  auto leaves = rt::make<platform::display::Sprite>();
  GUI::addStaticDisplay(stays, 4);
  GUI::addStaticDisplay(leaves, 4);
  ASSERT_EQ(GUI::static_elements->length(), 2);
  orvexfl::OrvexFL::remove(leaves);  // it takes its holder with it
  ASSERT_EQ(GUI::static_elements->length(), 1);

  GUI::setFade(0.5);
  EXPECT_EQ(GUI::FADE, 0.5);
  EXPECT_EQ(rt::ByName::scriptField(rt::Dynamic(data), key).toFloat(), 0.5);
  for (int32_t i = 0; i < hud->elements->length(); ++i) EXPECT_EQ(hud->elements->get(i)->get_alpha(), 0.5);
  EXPECT_EQ(stays->get_parent()->get_alpha(), 0.5);

  // A static display survives a change of HUD; a new HUD's holders take the opacity.
  auto other = rt::make<PlayerGUI>(rt::Ref<rt::Object>(player));
  other->init();
  EXPECT_TRUE(stays->get_stage());
  EXPECT_EQ(other->elements->get(0)->get_alpha(), 0.5);
  GUI::clearStaticDisplays();
  EXPECT_FALSE(stays->get_stage());
  EXPECT_EQ(GUI::static_elements->length(), 0);
}

TEST_F(GUITest, TheClockGoesUnderTheOtherPartsAndCanBeTakenAway) {
  rt::Ref<PlayerGUI> hud = hudOf("");
  auto face = rt::make<platform::display::Sprite>();
  hud->setClock(face);  // not current yet: only recorded
  EXPECT_FALSE(face->get_stage());
  hud->init();
  EXPECT_TRUE(face->get_stage());
  auto holder = rt::as<DisplayObject>(hud->clock);
  ASSERT_TRUE(holder);
  EXPECT_EQ(face->get_parent().get(), holder.get());
  EXPECT_TRUE(hud->elements->contains(holder));
  // Set on the current HUD, a clock goes to the bottom of the HUD's layer.
  auto other = rt::make<platform::display::Sprite>();
  hud->setClock(other);
  EXPECT_FALSE(face->get_stage());
  auto layer = rt::as<DisplayObject>(hud->clock)->get_parent();
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->getChildIndex(rt::as<DisplayObject>(hud->clock)), 0);
  EXPECT_GT(layer->getChildIndex(hud->equip->get_parent()), 0);
  hud->setClock(nullptr);
  EXPECT_FALSE(other->get_stage());
  EXPECT_FALSE(hud->hasClock());
}

TEST_F(GUITest, ModifierIconsLineUpInStatOrderWhileTheyHaveTime) {
  player = local(type("<stat id='a'/><stat id='b'/><stat id='c'/>"));
  auto mods = rt::create<mining::ui::Mods>(rt::Ref<rt::Object>(player), nullptr);
  platform::Lib::current()->addChild(mods);
  ASSERT_EQ(mods->mods->length(), 3);  // "full" waits for its flag
  auto at = [&](int32_t i) { return mods->mods->get(i); };
  player->stats->get(rt::String("c"))->tempBuff(2, 30);
  EXPECT_TRUE(at(2)->get_visible());
  EXPECT_EQ(at(2)->get_x(), 48);
  EXPECT_EQ(at(2)->text(), rt::String("30"));
  player->stats->get(rt::String("a"))->tempBuff(-1, 10);
  EXPECT_EQ(at(0)->get_x(), 48);
  EXPECT_EQ(at(2)->get_x(), 78);
  EXPECT_TRUE(at(0)->red);
  EXPECT_FALSE(at(2)->red);
  player->stats->get(rt::String("a"))->clearTempBuff();
  // It fades out over 10 frames, then leaves the row.
  for (int i = 0; i < 11; ++i) {
    platform::Lib::advanceTime(20);
    platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME));
  }
  EXPECT_FALSE(at(0)->get_visible());
  EXPECT_EQ(at(2)->get_x(), 48);
  platform::Lib::current()->removeChild(mods);
}

TEST_F(GUITest, ARebuiltHudLeavesNothingAliveOnceDropped) {
  // Every part on, the status bars and the coin counter too. Without the
  // game's tiles the bars log "No Tile found: " each time they are made; the
  // console keeps those rows, so the log is emptied before each count.
  player = local();
  auto cycle = [&] {
    auto hud = rt::make<PlayerGUI>(rt::Ref<rt::Object>(player));
    hud->init();
    EXPECT_TRUE(hud->bars && hud->coins);
    hud->destroy();
    hud->init();
    hud->destroy();
  };
  // The first rounds let caches and lazily made services settle.
  testsupport::expectNoLiveGrowth(cycle, 2, 1, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace

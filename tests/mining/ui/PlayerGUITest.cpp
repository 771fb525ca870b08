// The player's HUD while its hotkey buttons are not drawn: a fresh player's
// usable starting stacks land on the first hotkey slots, the controller's
// "hotkeyN" taps use slot N - 1, and a block on a hotkey is put down at the
// player's feet. A torn-down HUD no longer hears the taps.
#include <gtest/gtest.h>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "mining/MyController.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"

namespace {

class PlayerGUITest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    def("<item id='hud_block' tile='dirt' action='build'/>");
    def("<item id='hud_rock' type='none'/>");
    if (!controls::Controller::instance) controller = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
    enter(ascii_area::AsciiArea{{"     ", "#####"}}, 2, 0);
  }
  void TearDown() override {
    if (hud) hud->destroy();
    hud = nullptr;
    PlayerControlFixture::TearDown();
  }
  void tap(const char* action) {
    controls::Controller::instance->dispatchEvent(
        rt::make<controls::CEvent>(controls::Controller::TAP, rt::String(action)));
  }
  rt::Ref<mining::ui::PlayerGUI> hud;
  rt::Ref<controls::Controller> controller;
};

TEST_F(PlayerGUITest, StartingBlocksGoOnTheFirstHotkeyAndATapPutsOneDown) {
  me->addItems(mining::item::ItemInfo::_get(rt::String("hud_rock")), 1);   // no action: left off the hotkeys
  me->addItems(mining::item::ItemInfo::_get(rt::String("hud_block")), 2);
  hud = rt::make<mining::ui::PlayerGUI>(rt::Ref<rt::Object>(me));
  hud->init();
  ASSERT_TRUE(me->hotkeys);
  EXPECT_EQ(me->hotkeys->get(0), rt::String("hud_block"));
  EXPECT_TRUE(me->hotkeys->get(1).isNull());

  auto blocks = [&] {
    auto found = area->getObjectsById(rt::String("hud_block"));
    return found ? found->length() : 0;
  };
  tap("hotkey2");  // an empty slot does nothing
  EXPECT_EQ(blocks(), 0);
  tap("hotkey1");
  ASSERT_EQ(blocks(), 1);
  EXPECT_EQ(area->getObjectsById(rt::String("hud_block"))->get(0)->xPos, 2 * 16);
  EXPECT_EQ(me->getItemCount(rt::String("hud_block")), 1);
  tap("hotkey1");  // the cell is taken now: nothing is spent
  EXPECT_EQ(blocks(), 1);
  EXPECT_EQ(me->getItemCount(rt::String("hud_block")), 1);
  for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(front(x, 0), "") << x;  // no tile is set

  hud->destroy();
  me->setPosition(3 * 16, 0);
  tap("hotkey1");
  EXPECT_EQ(blocks(), 1);
}

TEST_F(PlayerGUITest, HotkeysAlreadySetAreKept) {
  me->addItems(mining::item::ItemInfo::_get(rt::String("hud_block")), 1);
  me->_setHotkey(3, rt::String("hud_rock"));
  hud = rt::make<mining::ui::PlayerGUI>(rt::Ref<rt::Object>(me));
  hud->init();
  EXPECT_TRUE(me->hotkeys->get(0).isNull());
  EXPECT_EQ(me->hotkeys->get(3), rt::String("hud_rock"));
}

}  // namespace

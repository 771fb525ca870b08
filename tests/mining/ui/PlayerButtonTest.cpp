// The HUD buttons on a running game's container: where a PlayerButton and its
// picture stand, the key hint, releases of another touch, and an IconButton
// working its controller action unless it was given a callback; an ability
// in a hotkey slot of the player's HUD becomes an IconButton on the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "mining/Main.hpp"
#include "mining/MyController.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/Hotkey.hpp"
#include "mining/ui/IconButton.hpp"
#include "mining/ui/PlayerButton.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/world/vehicle/Ability.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/IntMap.hpp"

namespace {

using mining::ui::IconButton;
using mining::ui::PlayerButton;

class PlayerButtonTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    if (!controls::Controller::instance) controller = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
    taps = rt::fn([this](rt::Ref<rt::Event> e) {
      if (auto ce = rt::as<controls::CEvent>(e)) tapped.push_back(ce->key.std());
    });
    controls::Controller::instance->addEventListener(controls::Controller::TAP, taps);
  }
  void TearDown() override {
    controls::Controller::instance->removeEventListener(controls::Controller::TAP, taps);
    if (mining::ui::GUI::instance) rt::Ref<mining::ui::GUI>(mining::ui::GUI::instance)->destroy();
    mining::Main::TOUCHSCREEN = false;
    taps = nullptr;
    controller = nullptr;
    LocalPlayerFixture::TearDown();
  }
  static double width() { return orvexfl::Application::instance->container->getWidth(); }
  static double height() { return orvexfl::Application::instance->container->getHeight(); }
  rt::Ref<controls::Controller> controller;
  rt::Ref<rt::Function> taps;
  std::vector<std::string> tapped;
};

TEST_F(PlayerButtonTest, PlaceAndPictureFollowTheVerticalPlace) {
  // At the top edge the picture stands in the key's upper right corner, and
  // the key a little lower, so that its letter shows below the picture.
  struct Case {
    double pos;
    double pictureY;
    double keyY;
  };
  for (Case c : {Case{0, 1, 16 + PlayerButton::TOP_KEY_DROP}, Case{0.5, 15, 16}, Case{1, 15, 16}}) {
    auto b = rt::make<PlayerButton>(rt::String("equip"), nullptr, rt::String("inventory"), c.pos, 0.5);
    EXPECT_EQ(b->get_x(), width() - 16) << c.pos;
    EXPECT_EQ(b->get_y(), std::floor((height() - 16) * c.pos + 0.5)) << c.pos;
    EXPECT_EQ(b->get_scaleX(), 0.5);
    EXPECT_EQ(b->_width, 32);
    ASSERT_EQ(b->get_numChildren(), 2);
    EXPECT_EQ(b->getChildAt(0).get(), b->keyButton.get());  // the key hint behind the picture
    EXPECT_EQ(b->getChildAt(1)->get_x(), 15);
    EXPECT_EQ(b->getChildAt(1)->get_y(), c.pictureY) << c.pos;
    EXPECT_EQ(b->keyButton->tx, 16) << c.pos;
    EXPECT_EQ(b->keyButton->ty, c.keyY) << c.pos;
    EXPECT_EQ(b->get_alpha(), PlayerButton::REST_ALPHA);
  }
  // No tile and no key: nothing inside; a missing tile leaves no picture either.
  auto bare = rt::make<PlayerButton>(rt::String(), nullptr, rt::String(), 1.0, 0.5);
  EXPECT_EQ(bare->get_numChildren(), 0);
  EXPECT_FALSE(bare->keyButton);
  auto missing = rt::make<PlayerButton>(rt::String("no_such_hud_tile"), nullptr, rt::String(), 1.0, 0.5);
  EXPECT_EQ(missing->get_numChildren(), 0);
}

TEST_F(PlayerButtonTest, OnlyTheTouchThatPressedReleases) {
  int released = 0;
  auto b = rt::make<PlayerButton>(rt::String(), rt::fn([&] { ++released; }), rt::String(), 1.0, 0.5);
  b->touch = 3;
  b->set_alpha(1);
  b->mouse_up(rt::make<orvexfl::events::TEvent>(rt::Atom("touch_up"), 4, 0, 0, 0));
  EXPECT_EQ(released, 0);
  EXPECT_EQ(b->get_alpha(), 1);
  b->mouse_up(rt::make<orvexfl::events::TEvent>(rt::Atom("touch_up"), 3, 0, 0, 0));
  EXPECT_EQ(released, 1);
  EXPECT_EQ(b->get_alpha(), PlayerButton::REST_ALPHA);
}

TEST_F(PlayerButtonTest, AnIconButtonWorksItsActionUnlessGivenACallback) {
  auto plain = rt::make<IconButton>(nullptr, rt::String("hotkey3"), rt::String("equip"), rt::String());
  ASSERT_TRUE(plain->onPress);  // "hotkey3" has a key by default
  plain->onPress->call(rt::Args());
  EXPECT_EQ(tapped, std::vector<std::string>{"hotkey3"});
  ASSERT_TRUE(plain->icon);
  EXPECT_EQ(plain->icon->get_x(), 16);
  EXPECT_EQ(plain->icon->get_y(), 22);

  int called = 0;
  auto given = rt::make<IconButton>(nullptr, rt::String("hotkey3"), rt::String(), rt::String(), rt::fn([&] { ++called; }));
  EXPECT_FALSE(given->onPress);
  EXPECT_FALSE(given->icon);
  given->onRelease->call(rt::Args());
  EXPECT_EQ(called, 1);
  EXPECT_EQ(tapped.size(), 1u);
}

TEST_F(PlayerButtonTest, AnAbilitySlotGetsAnIconButtonOnTheGrid) {
  mining::Main::TOUCHSCREEN = true;
  rt::Ref<mining::Player> p = local();
  auto ability = rt::make<mining::world::vehicle::Ability>(nullptr, nullptr);
  ability->icon = rt::String("equip");
  if (!p->abilities) p->abilities = rt::make<rt::IntMap<rt::Ref<mining::world::vehicle::Ability>>>();
  p->abilities->set(5, ability);
  auto hud = rt::make<mining::ui::PlayerGUI>(rt::Ref<rt::Object>(p));
  hud->init();
  auto b = rt::as<IconButton>(hud->hotkey->get(5));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->get_x(), 92);  // 152 + 22, 82 further left on a touch screen
  // The upper row of the item hotkeys, lifted as they are.
  EXPECT_EQ(b->get_y(), height() - 32 - mining::ui::Hotkey::LIFT);
  EXPECT_EQ(b->get_y(), rt::as<mining::ui::Hotkey>(hud->hotkey->get(4))->get_y());
  hud->useHotkey(5);
  EXPECT_EQ(ability->runs, 1);
  EXPECT_FALSE(rt::as<IconButton>(hud->hotkey->get(4)));  // the others stay item hotkeys
}

}  // namespace

// The logical controller against synthetic key, frame and gamepad input:
// slots and "_alt" bindings, press suppression, hold repeat, dead zone,
// device switching on unplugging, default bindings and layout families.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/Gamepad.hpp"
#include "controls/InputFixture.hpp"
#include "orvex/common/HashMap.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/events/ControllerButtonEvent.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using controls::Controller;
using inputtest::Log;
using platform::app::Gamepad;

namespace {

class ControllerTest : public inputtest::InputFixture {};

TEST_F(ControllerTest, KeySlotsOfActionNames) {
  auto c = makeController();
  struct Case {
    rt::String name;
    int32_t slot;
  };
  for (const Case& k : {Case{"up", 0}, Case{"up_alt", 1}, Case{"right", 6}, Case{"right_alt", 7}, Case{"select", -1},
                        Case{"select_alt", -1}, Case{rt::String(), -1}})
    EXPECT_EQ(c->getKeyCode(k.name), k.slot) << (k.name.isNull() ? std::string("null") : k.name.std());
  EXPECT_EQ(Controller::instance.get(), c.get());
  EXPECT_NE(controls::Gamepad::instance, nullptr);
}

TEST_F(ControllerTest, MadeByNameWithTheDefaultHoldList) {
  Controller::layout = 0;
  rt::Dynamic args[] = {rt::Dynamic(store)};
  auto c = rt::as<Controller>(rt::ClassInfo::byName("com.tamsinvoll.controls.Controller")->create(rt::Args(args, 1)));
  ASSERT_TRUE(c);
  EXPECT_EQ(Controller::instance.get(), c.get());
  EXPECT_EQ(c->holdKeys->length(), 4);
  EXPECT_EQ(c->handler->keys->length(), 8);
  auto custom = rt::make<rt::Array<rt::String>>();
  for (const char* a : {"up", "down", "left", "right", "select", "attack"}) custom->push(rt::String(a));
  auto game = rt::create<Controller>(store, custom);
  EXPECT_EQ(game->getKeyCode(rt::String("attack_alt")), 11);
  EXPECT_EQ(game->tap_data->length(), 6);
}

TEST_F(ControllerTest, AltBindingsReportTheBaseActionAndHeldPairsIgnoreRepeats) {
  auto c = makeController();
  record(c);
  keyDown(38);  // "up_alt"
  keyDown(38);  // the system's key repeat
  keyUp(38);
  EXPECT_EQ(log, (Log{"tap:up", "press:up", "release:up"}));

  log.clear();
  keyDown(83);  // "down" by its primary key
  keyDown(40);  // its second binding: already held
  keyDown(38);  // "up_alt" while "down" is held
  EXPECT_EQ(log, (Log{"tap:down", "press:down", "tap:up", "press:up"}));
  keyDown(13);  // "select_alt": no slot, always heard
  keyDown(13);
  EXPECT_EQ(log.size(), 8u);
}

TEST_F(ControllerTest, ATapThatOpensAWindowSuppressesThePress) {
  auto c = makeController();
  c->addEventListener(Controller::TAP, rt::nativeFunction([](rt::Args) {
                        orvexfl::WindowCount::window_ct += 2;
                        return rt::Dynamic();
                      }));
  record(c);
  keyDown(90);
  keyUp(90);
  EXPECT_EQ(log, (Log{"tap:select", "release:select"}));
}

TEST_F(ControllerTest, HeldActionsRepeatAfterTenThenEveryThreeUnits) {
  auto c = makeController();
  record(c);
  keyDown(68);  // "right"
  std::vector<int> tapFrames;
  for (int f = 1; f <= 20; ++f) {
    size_t before = log.size();
    frame(1.0);
    if (log.size() > before) tapFrames.push_back(f);
  }
  EXPECT_EQ(tapFrames, (std::vector<int>{10, 13, 16, 19}));
  keyUp(68);
  frame(1.0);
  EXPECT_EQ(c->tap_data->get(3), 10.0);
  keyDown(68);
  log.clear();
  for (int f = 0; f < 30; ++f) frame(0.0);  // time scale 0: no repeat
  EXPECT_TRUE(log.empty());
}

TEST_F(ControllerTest, ReleaseAllReleasesHeldActionsAndResetsCountdowns) {
  auto c = makeController();
  record(c);
  c->releaseAll();
  EXPECT_TRUE(log.empty());
  keyDown(87);
  keyDown(37);
  frame(4.0);
  log.clear();
  c->releaseAll();
  EXPECT_EQ(log, (Log{"release:up", "release:left"}));
  for (int32_t i = 0; i < c->tap_data->length(); ++i) EXPECT_EQ(c->tap_data->get(i), 10.0);
  for (int32_t i = 0; i < c->handler->keys->length(); ++i) EXPECT_FALSE(c->handler->keys->get(i));
}

TEST_F(ControllerTest, AxisValuesAreRescaledByTheDeadZone) {
  struct Case {
    int32_t axis;
    double raw, mapped;
  };
  for (const Case& k : {Case{0, 0.75, 0.5}, Case{1, -0.75, -0.5}, Case{0, 0.4, 0.0}, Case{3, 1.0, 1.0},
                        Case{4, 0.75, 0.5}, Case{5, 0.4, 0.0}, Case{5, 1.0, 1.0}})
    EXPECT_DOUBLE_EQ(Controller::rescaleAxis(k.axis, k.raw), k.mapped) << k.axis << " " << k.raw;
}

TEST_F(ControllerTest, GamepadInputSwitchesDeviceAndIsReannounced) {
  auto c = makeController();
  record(c);
  std::vector<int32_t> toolkit;
  controls::Gamepad::instance->addEventListener(
      Controller::BUTTON_DOWN, rt::nativeFunction([&](rt::Args a) {
        toolkit.push_back(a[0].as<orvexfl::events::ControllerButtonEvent>()->button);
        return rt::Dynamic();
      }));
  std::vector<double> axisX;
  c->addEventListener(Controller::AXIS_MOVE, rt::nativeFunction([&](rt::Args a) {
                        axisX.push_back(rt::Reflect::field(a[0], rt::Atom("x")).toFloat());
                        return rt::Dynamic();
                      }));
  keyDown(87);  // "up" held on the keyboard
  log.clear();
  auto pad = Gamepad::__connect(rt::String("pad"), rt::String("guid"));
  pad->__button(0, true);  // A: "select"
  EXPECT_EQ(log, (Log{"controls_changed", "tap:select", "press:select"}));
  EXPECT_EQ(c->handler->device, 1);
  EXPECT_EQ(c->handler->controllerId, pad->get_id());
  EXPECT_FALSE(c->handler->keys->get(0));  // the switch released the keyboard's hold
  EXPECT_EQ(toolkit, (std::vector<int32_t>{0}));

  log.clear();
  pad->__axis(1, -0.9);  // left stick up: -0.8 after the dead zone, a step of -1
  EXPECT_EQ(log, (Log{"tap:up", "press:up"}));
  ASSERT_EQ(axisX.size(), 1u);
  EXPECT_NEAR(axisX[0], -0.8, 1e-12);

  // Unplugging another pad only releases; unplugging the active one switches back.
  auto other = Gamepad::__connect(rt::String("other"), rt::String("guid2"));
  log.clear();
  other->__disconnect();
  EXPECT_EQ(log, (Log{"release:up"}));
  EXPECT_EQ(c->handler->device, 1);
  log.clear();
  pad->__disconnect();
  EXPECT_EQ(log, (Log{"controls_changed"}));
  EXPECT_EQ(c->handler->device, 0);
}

TEST_F(ControllerTest, PadsConnectedBeforeTheControllerAreHeard) {
  auto pad = Gamepad::__connect(rt::String("pad"), rt::String("guid"));
  auto c = makeController();
  record(c);
  pad->__button(1, true);
  pad->__button(1, false);
  EXPECT_EQ(log, (Log{"controls_changed", "tap:cancel", "press:cancel", "release:cancel"}));
}

TEST_F(ControllerTest, LayoutFamilies) {
  struct Id {
    uint32_t id;
    int32_t family;
  };
  for (const Id& k : {Id{0x40C, 2}, Id{0x20401, 2}, Id{0x407, 1}, Id{0x807, 1}, Id{0x10409, 3}, Id{0x409, 0}, Id{0, 0}})
    EXPECT_EQ(Controller::layoutOfWindowsId(k.id), k.family) << std::hex << k.id;
  struct Keys {
    int32_t q, w, y, family;
  };
  for (const Keys& k : {Keys{'a', 'z', 'y', 2}, Keys{'q', 'w', 'z', 1}, Keys{'\'', ',', 'f', 3}, Keys{'q', 'w', 'y', 0},
                        Keys{0, 0, 0, 0}})
    EXPECT_EQ(Controller::layoutOfKeys(k.q, k.w, k.y), k.family) << k.q;
}

TEST_F(ControllerTest, DefaultKeyboardFollowsTheLayout) {
  struct Case {
    int32_t layout, up, left, select;
  };
  for (const Case& k : {Case{2, 90, 81, 87}, Case{1, 87, 65, 89}, Case{3, 87, 65, 90}, Case{0, 87, 65, 90}}) {
    auto c = makeController(k.layout);
    auto table = rt::make<orvexfl::bindings::ControlSettings>();
    c->defaultKeyboard(table);
    EXPECT_EQ(actionIn(table, rt::make<orvexfl::bindings::KeyboardKey>(k.up)), rt::String("up")) << k.layout;
    EXPECT_EQ(actionIn(table, rt::make<orvexfl::bindings::KeyboardKey>(k.left)), rt::String("left")) << k.layout;
    EXPECT_EQ(actionIn(table, rt::make<orvexfl::bindings::KeyboardKey>(k.select)), rt::String("select")) << k.layout;
    EXPECT_EQ(actionIn(table, rt::make<orvexfl::bindings::KeyboardKey>(27)), rt::String("cancel_alt"));
    EXPECT_EQ(Controller::layout, k.layout);  // not asked again
  }
}

TEST_F(ControllerTest, DefaultsTakeTheirKeysFromOtherActions) {
  auto c = makeController();
  auto table = rt::make<orvexfl::bindings::ControlSettings>();
  auto map = table->key_map;
  map->set(rt::Dynamic(rt::make<orvexfl::bindings::KeyboardKey>(87)), rt::Dynamic(rt::String("attack")));
  map->set(rt::Dynamic(rt::make<orvexfl::bindings::KeyboardKey>(70)), rt::Dynamic(rt::String("defend")));
  c->defaultKeyboard(table);
  EXPECT_EQ(actionIn(table, rt::make<orvexfl::bindings::KeyboardKey>(87)), rt::String("up"));
  EXPECT_TRUE(map->getKey(rt::Dynamic(rt::String("attack"))).isNull());
  EXPECT_EQ(actionIn(table, rt::make<orvexfl::bindings::KeyboardKey>(70)), rt::String("defend"));
}

TEST_F(ControllerTest, SecondBindingsReturnToFreeKeys) {
  auto c = makeController();
  auto table = rt::make<orvexfl::bindings::ControlSettings>();
  auto map = table->key_map;
  map->set(rt::Dynamic(rt::make<orvexfl::bindings::KeyboardKey>(73)), rt::Dynamic(rt::String("up_alt")));
  c->fixAltKeyboard(table);
  EXPECT_EQ(actionIn(table, rt::make<orvexfl::bindings::KeyboardKey>(38)), rt::String("up_alt"));
  EXPECT_TRUE(actionIn(table, rt::make<orvexfl::bindings::KeyboardKey>(73)).isNull());

  auto taken = rt::make<orvexfl::bindings::ControlSettings>();
  auto takenMap = taken->key_map;
  takenMap->set(rt::Dynamic(rt::make<orvexfl::bindings::KeyboardKey>(73)), rt::Dynamic(rt::String("up_alt")));
  takenMap->set(rt::Dynamic(rt::make<orvexfl::bindings::KeyboardKey>(38)), rt::Dynamic(rt::String("attack")));
  c->validateControls(0, taken);
  EXPECT_EQ(actionIn(taken, rt::make<orvexfl::bindings::KeyboardKey>(73)), rt::String("up_alt"));
  EXPECT_EQ(actionIn(taken, rt::make<orvexfl::bindings::KeyboardKey>(38)), rt::String("attack"));

  // The default gamepad set is already repaired; any device but 0 is the gamepad.
  auto pad = rt::make<orvexfl::bindings::ControlSettings>();
  c->defaultGamepad(pad);
  auto before = pad->key_map->clone();
  c->validateControls(7, pad);
  int32_t n = 0;
  pad->key_map->forEach([&](const rt::Dynamic& k, const rt::Dynamic& v) {
    ++n;
    EXPECT_EQ(before->get(k), v);
  });
  EXPECT_EQ(n, 12);
  EXPECT_EQ(actionIn(pad, rt::make<orvexfl::bindings::AxisKey>(1, false)), rt::String("up"));
  EXPECT_EQ(actionIn(pad, rt::make<orvexfl::bindings::ControllerKey>(11)), rt::String("up_alt"));
  EXPECT_TRUE(actionIn(pad, rt::make<orvexfl::bindings::KeyboardKey>(38)).isNull());
}

}  // namespace

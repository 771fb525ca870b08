// The controls screen on a running game: the page it opens on, its cells,
// key capture on both pages (what binds, what cancels, what waits), the
// rows following the working copy, reset and page switches, ok and cancel
// with the stored "controls" value, and nothing left alive after closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Controller.hpp"
#include "mining/MainFixture.hpp"
#include "mining/MyController.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/ControlRendererDeviceButton.hpp"
#include "mining/ui/ControlRendererKeyButton.hpp"
#include "mining/ui/Controls.hpp"
#include "mining/ui/ControlsSetKey.hpp"
#include "mining/ui/KeyEvent.hpp"
#include "orvex/common/HashMap.hpp"
#include "orvex/common/MutableString.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/controls/AxisKey.hpp"
#include "orvexfl/controls/ControllerKey.hpp"
#include "orvexfl/controls/KeyboardKey.hpp"
#include "orvexfl/controls/MouseKey.hpp"
#include "orvexfl/events/ControllerAxisEvent.hpp"
#include "orvexfl/events/ControllerButtonEvent.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/MouseEvent.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/Bytes.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::ui::Controls;
using mining::ui::KeyEvent;
using mining::ui::_Controls::SetKey;
using mining::ui::_ControlRenderer::DeviceButton;
using mining::ui::_ControlRenderer::KeyButton;
using orvexfl::bindings::AbstractKey;
using orvexfl::bindings::ControlSettings;

// Every call makes a fresh key object, yet the tests look it up in maps filled with other objects.
// Lookup in key_map therefore has to go by what the key stands for, not by identity.
rt::Ref<AbstractKey> key(int32_t code) { return rt::make<orvexfl::bindings::KeyboardKey>(code); }
rt::Ref<AbstractKey> pad(int32_t b) { return rt::make<orvexfl::bindings::ControllerKey>(b); }
rt::Ref<AbstractKey> axis(int32_t a, bool positive) { return rt::make<orvexfl::bindings::AxisKey>(a, positive); }

// Goes from a key to its action, while keyOf goes from an action to its key. A rebind needs both
// views: the key must name its new action, and the old owner must be left with "-".
std::string actionOf(const rt::Ref<ControlSettings>& t, const rt::Ref<AbstractKey>& k) {
  rt::Dynamic v = t->key_map->get(rt::Dynamic(k));
  return v.isNull() ? std::string("-") : v.toString().std();
}

// A key as text: its kind and number ("-" for none).
std::string describe(const rt::Ref<AbstractKey>& k) {
  // Null is an ordinary answer here: keyOf gets it for an action without a key, and a change event
  // may carry no value.
  if (!k) return "-";
  if (auto v = rt::as<orvexfl::bindings::KeyboardKey>(k)) return "key" + std::to_string(v->key);
  if (auto v = rt::as<orvexfl::bindings::MouseKey>(k)) return "mouse" + std::to_string(v->button);
  if (auto v = rt::as<orvexfl::bindings::ControllerKey>(k)) return "pad" + std::to_string(v->key);
  // The direction is part of the text because the two ways of one stick axis are separate
  // bindings.
  if (auto v = rt::as<orvexfl::bindings::AxisKey>(k)) return "axis" + std::to_string(v->axis) + ":" + std::to_string(v->dir);
  // A key of another kind must not read as "-", or a test could take it for an unbound action.
  return "?";
}

// The key bound to an action, as text.
std::string keyOf(const rt::Ref<ControlSettings>& t, const char* action) {
  return describe(t->key_map->getKey(rt::Dynamic(rt::String(action))).as<AbstractKey>());
}

// A test opens the screen, starts a capture on a row, sends one input event and then looks at up
// to three places: the working copy in screen->controls, the live sets in handler->controls, and
// the saved bytes from stored(). Edits reach the last two only through ok, so most tests compare
// one place against another.
class ControlsTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    // A fatal failure in SetUp keeps the test body from running, so the tests use handler without
    // checking it again.
    handler = controls::Controller::instance->handler;
    ASSERT_TRUE(handler);
  }
  void TearDown() override {
    // The fixture object outlives TearDown, so its references are dropped by hand. Otherwise it
    // would still hold the screen and the handler while the base class takes the game down.
    events.clear();
    screen = nullptr;
    handler = nullptr;
    MainFixture::TearDown();
  }

  // The screen opened as the options menu opens it: on the application's
  // container, added to its layer 2, slid in.
  rt::Ref<Controls> open() {
    auto container = orvexfl::Application::instance->container;
    screen = rt::make<Controls>(rt::Ref<rt::Object>(container));
    container->addDisplay(screen, 2);
    model_test::settle(screen);
    // Added only after the slide-in, so events holds just what the test causes from here on. Tests
    // that compare the whole list with a single entry rely on that.
    screen->addEventListener(KeyEvent::KEY_CHANGED, rt::nativeFunction([this](rt::Args a) {
                               auto e = a[0].as<KeyEvent>();
                               // An event without a key concerns the whole page, as after a reset
                               // or a device switch, and is written "*=-". One for a single action
                               // reads like "attack=key86".
                               events.push_back((e->key.isNull() ? std::string("*") : e->key.std()) + "=" +
                                                describe(e->value));
                               return rt::Dynamic();
                             }));
    return screen;
  }

  // The capture window now open, or null.
  static rt::Ref<SetKey> capture() {
    // The window is found by its type among the direct children of each container layer, so a test
    // can also prove that it has gone.
    auto container = orvexfl::Application::instance->container;
    for (int32_t l = 0; l < container->get_numChildren(); ++l) {
      auto layer = rt::as<platform::display::DisplayObjectContainer>(container->getChildAt(l));
      // A child that is not a container gives a null layer, which ends this loop before its first
      // step.
      for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
        if (auto s = rt::as<SetKey>(layer->getChildAt(i))) return s;
    }
    return nullptr;
  }

  // Selects an action's row and lets the capture start listening.
  rt::Ref<SetKey> startCapture(const char* action) {
    // Selecting the row opens the window, but input sent before isInit is set binds nothing. The
    // frame gives the capture its chance to see that select is not held; call open() first, since
    // this uses screen.
    screen->onSelect(rt::Dynamic(rt::String(action)));
    frame();
    auto s = capture();
    // ASSERT macros need a function returning void, so a failed start is only recorded here, with
    // the action's name, and the caller still gets the pointer, which may be null.
    EXPECT_TRUE(s && s->isInit) << action;
    return s;
  }

  // Finds a binding row by its action name, not its position, so it does not depend on the order
  // of the cells. Null means that no row has that name.
  rt::Ref<KeyButton> row(const char* action) {
    for (int32_t i = 0; i < screen->sprite->get_numChildren(); ++i)
      if (auto b = rt::as<KeyButton>(screen->sprite->getChildAt(i)))
        if (b->str == rt::String(action)) return b;
    return nullptr;
  }

  rt::Ref<DeviceButton> deviceRow() {
    for (int32_t i = 0; i < screen->sprite->get_numChildren(); ++i)
      if (auto b = rt::as<DeviceButton>(screen->sprite->getChildAt(i))) return b;
    return nullptr;
  }

  // A capture binds on release, so a key-up alone is enough. Letters can be passed as characters
  // because their key codes equal the upper-case ASCII values: 'V' is 86.
  static void keyUp(int32_t code) {
    platform::Lib::stage()->dispatchEvent(
        rt::make<platform::events::KeyboardEvent>(platform::events::KeyboardEvent::KEY_UP, true, false, 0, code));
  }
  static void keyDown(int32_t code) {
    platform::Lib::stage()->dispatchEvent(
        rt::make<platform::events::KeyboardEvent>(platform::events::KeyboardEvent::KEY_DOWN, true, false, 0, code));
  }
  // The button is told by the event type: MOUSE_UP ends up as MouseKey 0 and RIGHT_MOUSE_UP as
  // MouseKey 2.
  static void mouseUp(bool right) {
    platform::Lib::stage()->dispatchEvent(rt::make<platform::events::MouseEvent>(
        right ? platform::events::MouseEvent::RIGHT_MOUSE_UP : platform::events::MouseEvent::MOUSE_UP));
  }
  // Gamepad events are dispatched on the controller object, while keys and mouse go through the
  // stage. A capture has to hear both, because input from the other device cancels it.
  static void buttonUp(int32_t button) {
    controls::Controller::instance->dispatchEvent(
        rt::make<orvexfl::events::ControllerButtonEvent>(controls::Controller::BUTTON_UP, 0, button));
  }
  static void axisMove(int32_t a, double x) {
    controls::Controller::instance->dispatchEvent(
        rt::make<orvexfl::events::ControllerAxisEvent>(controls::Controller::AXIS_MOVE, 0, a, x, -1.0));
  }

  // Reads the settings anew at each call, so a call after ok sees the bytes of that save.
  rt::Ref<rt::io::Bytes> stored() const {
    return handler->settings->data->get(controls::ControlHandler::SETTINGS_FIELD).as<rt::io::Bytes>();
  }

  // Owns the state that outlasts the screen: the live sets (0 for the keyboard, 1 for the
  // gamepad), the device in use and the stored settings.
  rt::Ref<controls::ControlHandler> handler;
  // Set by open(); startCapture, row and deviceRow need it.
  rt::Ref<Controls> screen;
  std::vector<std::string> events;
};

TEST_F(ControlsTest, OpensOnThePageInUseWithItsCells) {
  // Must come before open(), because the screen takes its first page from the handler's device.
  handler->device = 1;
  open();
  EXPECT_EQ(screen->device, 1);
  // The working copy is a new map over the live gamepad set's key objects.
  ASSERT_NE(screen->controls.get(), handler->controls->get(1).get());
  // A separate set object is not enough: if both shared one map, each edit would reach the game
  // before ok.
  EXPECT_NE(screen->controls->key_map.get(), handler->controls->get(1)->key_map.get());
  EXPECT_EQ(keyOf(screen->controls, "attack"), keyOf(handler->controls->get(1), "attack"));

  std::vector<std::string> names;
  for (int32_t i = 0; i < screen->sprite->get_numChildren(); ++i)
    if (auto b = rt::as<mining::ui::StringButton>(screen->sprite->getChildAt(i))) names.push_back(b->str.std());
  ASSERT_EQ(names.size(), 26u);  // 22 actions, reset, device, ok, cancel: two cells are empty
  EXPECT_EQ(names[0], "left");
  EXPECT_EQ(names[21], "mute");
  EXPECT_EQ(names[22], "reset.action");
  EXPECT_EQ(names[23], "device");
  EXPECT_EQ(names[24], "ok.action");
  EXPECT_EQ(names.back(), "cancel.action");
  // Cells are 46 x 16: the binding rows scaled to half of 92 x 32.
  auto r = row("attack");
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->get_scaleX(), 0.5);
  EXPECT_DOUBLE_EQ(r->_bounds->width, 46);
  EXPECT_DOUBLE_EQ(r->_bounds->height, 16);

  auto device = deviceRow();
  ASSERT_TRUE(device);
  EXPECT_EQ(device->text->text->get().toString().std(), "Controller");
  screen->onSelect(rt::Dynamic(rt::String("device")));
  EXPECT_EQ(screen->device, 0);
  EXPECT_EQ(device->text->text->get().toString().std(), "Keyboard");
  EXPECT_EQ(keyOf(screen->controls, "attack"), keyOf(handler->controls->get(0), "attack"));
  // The switch replaces all bindings at once and is announced by one event, not by one for each
  // row.
  EXPECT_EQ(events, std::vector<std::string>{"*=-"});
}

TEST_F(ControlsTest, CaptureWaitsForSelectThenBindsTheReleasedKey) {
  open();
  handler->keys->set(9, true);  // select's second binding still held
  screen->onSelect(rt::Dynamic(rt::String("attack")));
  auto s = capture();
  ASSERT_TRUE(s);
  // Opening the capture already announces the action with no key, and its row hides the key text
  // while it waits.
  EXPECT_EQ(events, std::vector<std::string>{"attack=-"});
  EXPECT_FALSE(row("attack")->key->get_visible());
  // Frames alone do not start the listening while select is held; otherwise the press that chose
  // the row could become the new binding.
  frame(3);
  EXPECT_FALSE(s->isInit);
  keyUp('K');  // not listening yet: nothing is bound
  EXPECT_EQ(keyOf(screen->controls, "attack"), keyOf(handler->controls->get(0), "attack"));
  handler->keys->set(9, false);
  frame();
  EXPECT_TRUE(s->isInit);

  // A key has one action in the map, so giving V to attack leaves inventory without a key instead
  // of sharing it.
  keyUp('V');  // inventory's key: taken from it
  EXPECT_FALSE(s->get_parent());
  EXPECT_FALSE(capture());
  EXPECT_EQ(actionOf(screen->controls, key('V')), "attack");
  EXPECT_EQ(keyOf(screen->controls, "inventory"), "-");
  EXPECT_EQ(events.back(), "attack=key86");
  EXPECT_TRUE(row("attack")->key->get_visible());
  EXPECT_EQ(describe(row("attack")->last), "key86");
  EXPECT_FALSE(row("inventory")->last);  // the row re-read its key: none
  // The live set is untouched until ok.
  EXPECT_EQ(actionOf(handler->controls->get(0), key('V')), "inventory");
}

TEST_F(ControlsTest, KeyboardPageBindsKeysAndMouseButtonsAndCancelsOnGamepadInput) {
  open();
  startCapture("defend");
  mouseUp(true);
  EXPECT_EQ(actionOf(screen->controls, rt::make<orvexfl::bindings::MouseKey>(2)), "defend");
  startCapture("quest");
  mouseUp(false);
  EXPECT_EQ(actionOf(screen->controls, rt::make<orvexfl::bindings::MouseKey>(0)), "quest");
  EXPECT_EQ(keyOf(screen->controls, "attack"), "-");  // the left button was attack's

  // A resting stick (0 after the dead zone) does not end the capture; a stick
  // past the dead zone or a pad button does, without a change.
  const std::string before = keyOf(screen->controls, "mute");
  auto s = startCapture("mute");
  axisMove(0, 0.0);
  axisMove(4, 0.0);
  EXPECT_TRUE(s->get_parent());
  // Here 0.2 is enough to cancel, though the gamepad page ignores even 0.4: there the value must
  // round to a full direction before it binds.
  axisMove(0, 0.2);
  EXPECT_FALSE(s->get_parent());
  EXPECT_EQ(keyOf(screen->controls, "mute"), before);
  // A cancelled capture still sends an event, carrying the unchanged key, after the earlier one
  // that had none.
  EXPECT_EQ(events.back(), "mute=" + before);
  s = startCapture("mute");
  buttonUp(2);
  EXPECT_FALSE(s->get_parent());
  EXPECT_EQ(keyOf(screen->controls, "mute"), before);
}

TEST_F(ControlsTest, GamepadPageBindsButtonsAndRoundedStickDirections) {
  handler->device = 1;
  open();
  struct Case {
    double x;
    const char* bound;  // nullptr: ignored, the capture goes on
    bool positive;
  };
  // The values pin the rounding, in which halves go up: 0.4 and -0.5 give 0 and are ignored, 0.5
  // gives 1 and binds the positive direction, and -0.6 gives -1 and binds the negative one.
  for (const Case& c : {Case{0.4, nullptr, false}, Case{-0.5, nullptr, false}, Case{0.5, "hotkey1", true},
                        Case{-0.6, "hotkey1", false}}) {
    SCOPED_TRACE(c.x);
    auto s = startCapture("hotkey1");
    axisMove(2, c.x);
    if (!c.bound) {
      EXPECT_TRUE(s->get_parent());
      // The ignored move leaves the window open, so it is closed by hand before the next case
      // starts its own capture.
      s->cancel();
      continue;
    }
    EXPECT_FALSE(s->get_parent());
    EXPECT_EQ(actionOf(screen->controls, axis(2, c.positive)), c.bound);
  }
  startCapture("walk");
  buttonUp(7);
  EXPECT_EQ(actionOf(screen->controls, pad(7)), "walk");
  // Keyboard and mouse input cancel on this page.
  for (int kind = 0; kind < 2; ++kind) {
    auto s = startCapture("walk");
    if (kind == 0)
      keyUp('K');
    else
      mouseUp(false);
    EXPECT_FALSE(s->get_parent());
    EXPECT_EQ(actionOf(screen->controls, pad(7)), "walk");
  }
}

TEST_F(ControlsTest, ACaptureTimesOutAndTheRowShowsItsKeyAgain) {
  open();
  // An action without a key: its row shows "none" again after the time-out.
  screen->controls->key_map->remove(screen->controls->key_map->getKey(rt::Dynamic(rt::String("chat"))));
  auto s = startCapture("chat");
  EXPECT_FALSE(row("chat")->key->get_visible());
  // Runs past the limit by a small margin, with no input at all, so only the time-out can close
  // the window.
  frame(SetKey::TIMEOUT + 2);
  EXPECT_FALSE(s->get_parent());
  EXPECT_TRUE(row("chat")->key->get_visible());
  EXPECT_EQ(keyOf(screen->controls, "chat"), "-");
  // The screen must also forget the action it was capturing, not just lose the window.
  EXPECT_TRUE(screen->capturing.isNull());
  // A stray select on the capture does not close it.
  s = startCapture("chat");
  // Neither of these closes the window; cancel() below does.
  s->onEmptySelect();
  s->onCancel();
  EXPECT_TRUE(s->get_parent());
  s->cancel();
}

TEST_F(ControlsTest, ResetAndPageSwitchOnlyTouchTheWorkingCopy) {
  handler->device = 1;
  open();
  startCapture("attack");
  buttonUp(9);  // hotkey1's shoulder button
  EXPECT_EQ(keyOf(screen->controls, "hotkey1"), "-");
  // Reset puts back both sides of the edit: button 9 returns to hotkey1 and button 2 to attack.
  screen->onSelect(rt::Dynamic(rt::String("reset.action")));
  EXPECT_EQ(actionOf(screen->controls, pad(9)), "hotkey1");
  EXPECT_EQ(actionOf(screen->controls, pad(2)), "attack");
  EXPECT_EQ(events.back(), "*=-");
  startCapture("attack");
  buttonUp(9);
  // Two switches go from page 1 to 0 and back to 1. Each loads its page from the live set, which
  // drops the edit made just before.
  screen->nextDevice();
  screen->nextDevice();
  EXPECT_EQ(actionOf(screen->controls, pad(9)), "hotkey1");  // the unaccepted edit is gone
  EXPECT_EQ(actionOf(handler->controls->get(1), pad(9)), "hotkey1");
}

TEST_F(ControlsTest, OkWithoutChangesStoresTheSameBytes) {
  // A stored record with the player's own choices: Tab given to the
  // inventory (chat has no key) and Q free.
  {
    auto live = handler->controls->get(0);
    // Changes the live set directly, so the record differs from the defaults before the screen is
    // opened.
    controls::Controller::bind(live, key(9), rt::String("inventory"));
    live->key_map->remove(rt::Dynamic(key('Q')));
  }
  handler->save();
  // A copy, not a reference, so the save made by ok cannot alter what it is compared with.
  const std::vector<uint8_t> original = stored()->data();
  handler->updateSettings();  // as a start-up reads it
  EXPECT_EQ(actionOf(handler->controls->get(0), key(9)), "inventory");
  EXPECT_EQ(keyOf(handler->controls->get(0), "chat"), "-");
  open();
  screen->onSelect(rt::Dynamic(rt::String("ok.action")));
  EXPECT_EQ(stored()->data(), original);
}

TEST_F(ControlsTest, OkKeepsEveryRebindThroughTheNextStart) {
  open();
  startCapture("quest");
  keyUp('P');
  startCapture("inventory");
  keyUp(9);  // chat's Tab
  startCapture("attack");
  keyUp('E');  // equipment's key: equipment is left without one
  startCapture("hotkey1");
  keyUp(16);  // walk's Shift
  int changed = 0;
  // Subscribed after the captures, so only what ok sends is counted: one notice for four rebinds.
  rt::Subscription count(handler, controls::ControlHandler::CONTROLS_CHANGED, rt::nativeFunction([&](rt::Args) {
                           ++changed;
                           return rt::Dynamic();
                         }));
  screen->onSelect(rt::Dynamic(rt::String("ok.action")));
  EXPECT_EQ(handler->device, 0);
  EXPECT_EQ(changed, 1);
  auto check = [&](const rt::Ref<ControlSettings>& t) {
    EXPECT_EQ(actionOf(t, key('P')), "quest");
    EXPECT_EQ(actionOf(t, key(9)), "inventory");
    EXPECT_EQ(actionOf(t, key('E')), "attack");
    EXPECT_EQ(actionOf(t, key(16)), "hotkey1");
    EXPECT_EQ(keyOf(t, "chat"), "-");
    EXPECT_EQ(keyOf(t, "equipment"), "-");
    EXPECT_EQ(keyOf(t, "walk"), "-");
    EXPECT_EQ(keyOf(t, "mute"), "key77");  // the page was not reset
  };
  check(handler->controls->get(0));
  // Reads the set back from the stored value. The check before it would pass even if ok had
  // changed only memory; get(0) is called again in case the set object was replaced.
  handler->updateSettings();
  check(handler->controls->get(0));
}

TEST_F(ControlsTest, OkGivesTheDeviceBackEvenWhileDeviceChangesAreLocked) {
  handler->device = 1;
  handler->controllerId = 3;
  // Ok has to save without leaving a trace in the device, the controller id or the lock itself.
  handler->canChangeDevice = false;
  open();
  screen->accept();
  EXPECT_EQ(handler->device, 1);
  EXPECT_EQ(handler->controllerId, 3);
  EXPECT_FALSE(handler->canChangeDevice);
  // The same object, not an equal one: on ok the working copy itself becomes the live set.
  EXPECT_EQ(handler->controls->get(1).get(), screen->controls.get());
}

TEST_F(ControlsTest, CancelLeavesLiveAndStoredBindingsAlone) {
  // Saved first, so there is a record to compare with after the cancel.
  handler->save();
  const std::vector<uint8_t> original = stored()->data();
  open();
  startCapture("attack");
  keyUp('K');
  startCapture("mute");
  keyUp('N');
  screen->onSelect(rt::Dynamic(rt::String("cancel.action")));
  model_test::settle(screen);
  EXPECT_FALSE(screen->get_parent());
  EXPECT_EQ(stored()->data(), original);
  EXPECT_EQ(actionOf(handler->controls->get(0), key('M')), "mute");
  EXPECT_EQ(actionOf(handler->controls->get(0), key('K')), "-");
}

TEST_F(ControlsTest, ScriptsReachTheScreenByName) {
  auto container = orvexfl::Application::instance->container;
  const rt::Dynamic args[] = {rt::Dynamic(rt::Ref<rt::Object>(container))};
  auto made = rt::ClassInfo::byName("com.tamsinvoll.mining.ui.Controls")->create(rt::Args(args, 1));
  ASSERT_TRUE(rt::as<Controls>(made));
  auto keys = rt::ClassInfo::byName("com.tamsinvoll.mining.ui.Controls")->value();
  ASSERT_TRUE(keys);
  // One entry for each of the 22 action rows that the opening test counts.
  EXPECT_EQ(Controls::keys->length(), 22);
}

TEST_F(ControlsTest, NothingStaysAliveAfterClosing) {
  auto container = orvexfl::Application::instance->container;
  // Keeps the screen in a local instead of calling open(), whose screen field would hold the last
  // one alive and be counted as growth. The round covers a bound capture, a cancelled one, a page
  // switch and closing.
  auto round = [&] {
    auto s = rt::make<Controls>(rt::Ref<rt::Object>(container));
    container->addDisplay(s, 2);
    model_test::settle(s);
    s->onSelect(rt::Dynamic(rt::String("attack")));
    frame();
    keyUp('K');
    s->onSelect(rt::Dynamic(rt::String("mute")));
    frame();
    if (auto c = capture()) c->cancel();
    s->nextDevice();
    s->onSelect(rt::Dynamic(rt::String("cancel.action")));
    model_test::settle(s);
    frame();
  };
  testsupport::expectNoLiveGrowth(round, 2, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace

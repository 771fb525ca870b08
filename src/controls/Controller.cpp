/*
 * Turns stage and gamepad events into named action events. Stage listeners and the pads'
 * subscriptions feed ControlHandler, which maps the input to an action and calls back press or
 * release here; these dispatch TAP, PRESS and RELEASE. enter_frame adds repeated TAPs while an
 * action is held. An action and its `_alt` twin share a pair of slots in handler->keys and reach
 * listeners under one name. The binding methods fill or repair the handler's tables and are first
 * called while the handler is still being constructed.
 */
#include "controls/Controller.hpp"

#include <cmath>
#include <utility>

#include "controls/CEvent.hpp"
#include "controls/Gamepad.hpp"
#include "orvex/common/HashMap.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/controls/AxisKey.hpp"
#include "orvexfl/controls/ControllerKey.hpp"
#include "orvexfl/controls/KeyboardKey.hpp"
#include "orvexfl/events/ControllerAxisEvent.hpp"
#include "orvexfl/events/ControllerButtonEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "platform/input/KeyboardLayout.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"

namespace controls {

rt::Ref<Controller> Controller::instance;
// Must stay above 0 and below 1: at 0 a resting stick, and at 1 a fully pushed one, would make
// rescaleAxis divide zero by zero.
double Controller::DEADZONE = 0.5;
// -1 means not yet determined; defaultKeyboard then asks __getLayout and keeps the answer.
int32_t Controller::layout = -1;

namespace {

using Pad = platform::app::Gamepad;
using platform::events::GamepadEvent;

const rt::Atom kKeyDown(platform::events::KeyboardEvent::KEY_DOWN), kKeyUp(platform::events::KeyboardEvent::KEY_UP);
const rt::Atom kEnterFrame(rt::Event::ENTER_FRAME);
const rt::Atom kMouseDown(platform::events::MouseEvent::MOUSE_DOWN), kMouseUp(platform::events::MouseEvent::MOUSE_UP);
const rt::Atom kRightDown(platform::events::MouseEvent::RIGHT_MOUSE_DOWN),
    kRightUp(platform::events::MouseEvent::RIGHT_MOUSE_UP);

// Countdown lengths in the unit of OrvexFL::frameTime: the wait before the first repeated TAP,
// then the wait between further ones.
constexpr double kFirstRepeat = 10.0;
constexpr double kNextRepeat = 3.0;

bool endsWithAlt(const rt::String& s) {
  std::string_view v = s.view();
  return v.size() >= 4 && v.substr(v.size() - 4) == "_alt";
}

rt::String baseName(const rt::String& s) {
  if (!endsWithAlt(s)) return s;
  std::string_view v = s.view();
  return rt::String(v.substr(0, v.size() - 4));
}

bool slotSet(const ControlHandler* h, int32_t slot) { return h && h->keys && slot >= 0 && h->keys->get(slot); }

// The input of a gamepad handler is lost when its body fails; later input is
// handled as usual.
template <class F>
void guarded(const char* what, F&& body) {
  try {
    body();
  } catch (...) {
    RT_TRACE(
        rt::Dynamic(rt::String(std::string("Controller ") + what + ": ") + rt::currentExceptionValue().toString()));
  }
}

// `other` serves the layouts that are neither AZERTY nor QWERTZ: "up" is bound to code 90 under
// AZERTY and to 87 otherwise.
struct KeyRow {
  const char* action;
  int32_t azerty, qwertz, other;
};
// A code may appear only once per column: a table holds one action per key, so a later row would
// take the key from an earlier one.
const KeyRow kKeyboardRows[] = {
    {"up", 90, 87, 87},       {"down", 83, 83, 83},      {"left", 81, 65, 65},       {"right", 68, 68, 68},
    {"select", 87, 89, 90},   {"cancel", 88, 88, 88},    {"up_alt", 38, 38, 38},     {"down_alt", 40, 40, 40},
    {"left_alt", 37, 37, 37}, {"right_alt", 39, 39, 39}, {"select_alt", 13, 13, 13}, {"cancel_alt", 27, 27, 27},
};

struct AltKeyRow {
  const char* action;
  int32_t code;
};
const AltKeyRow kKeyboardAlts[] = {{"up_alt", 38},    {"down_alt", 40},   {"left_alt", 37},
                                   {"right_alt", 39}, {"select_alt", 13}, {"cancel_alt", 27}};

// A gamepad key: a button (axis < 0) or one direction of an axis.
struct PadRow {
  const char* action;
  int32_t button;
  int32_t axis;
  bool positive;
};
const PadRow kGamepadRows[] = {
    {"up", -1, 1, false},         {"down", -1, 1, true},        {"left", -1, 0, false},
    {"right", -1, 0, true},       {"select", 0, -1, false},     {"cancel", 1, -1, false},
    {"up_alt", 11, -1, false},    {"down_alt", 12, -1, false},  {"left_alt", 13, -1, false},
    {"right_alt", 14, -1, false}, {"select_alt", 6, -1, false}, {"cancel_alt", 4, -1, false},
};
const PadRow kGamepadAlts[] = {
    {"up_alt", -1, 1, false},   {"down_alt", -1, 1, true},    {"left_alt", -1, 0, false},
    {"right_alt", -1, 0, true}, {"select_alt", 6, -1, false}, {"cancel_alt", 4, -1, false},
};

rt::Ref<orvexfl::bindings::AbstractKey> padKey(const PadRow& row) {
  if (row.axis >= 0) return rt::make<orvexfl::bindings::AxisKey>(row.axis, row.positive);
  return rt::make<orvexfl::bindings::ControllerKey>(row.button);
}

}  // namespace

void Controller::construct(const rt::Ref<platform::SharedObject>& settings,
                           const rt::Ref<rt::Array<rt::String>>& holdKeys) {
  instance = rt::Ref<Controller>(this);
  // Engine buttons listen for gamepad buttons on the toolkit's dispatcher,
  // which therefore exists as soon as there is a controller.
  if (!controls::Gamepad::instance) controls::Gamepad::instance = rt::make<controls::Gamepad>();
  // Entries are base names without `_alt`, since getKeyCode compares them with the stripped name.
  // The array is kept as given and must keep its length, because slots and countdowns are sized
  // from it once, here.
  if (holdKeys) {
    this->holdKeys = holdKeys;
  } else {
    this->holdKeys = rt::make<rt::Array<rt::String>>();
    for (const char* a : {"up", "down", "left", "right"}) this->holdKeys->push(rt::String(a));
  }
  tap_data = rt::make<rt::Array<double>>();
  for (int32_t i = 0; i < this->holdKeys->length(); ++i) tap_data->push(kFirstRepeat);
  // Two slots per held action, 8 for the default four. The constructor calls back defaultKeyboard,
  // defaultGamepad or validateControls while `handler` is still null, so those methods must not
  // use it.
  handler = rt::make<ControlHandler>(settings, rt::Ref<rt::Object>(this), 2 * this->holdKeys->length());
  // The stage handlers use `handler` without a test, so listening starts only now.
  listen();
  connect_ = rt::Subscription(Pad::announcer(), GamepadEvent::CONNECT,
                              rt::nativeFunction([self = rt::WeakRef<Controller>(this)](rt::Args a) {
                                rt::Ref<Controller> c = self.lock();
                                auto e = a.empty() ? nullptr : a[0].as<GamepadEvent>();
                                if (c && e) {
                                  if (rt::Ref<Pad> pad = Pad::byId(e->id)) c->onGamepadConnect(pad);
                                }
                                return rt::Dynamic();
                              }));
  auto pads = Pad::devices();
  for (int32_t i = 0; i < pads->length(); ++i) onGamepadConnect(pads->get(i));
}

void Controller::listen() {
  // The old subscriptions go first, so that calling this again does not deliver each input twice.
  // Without a stage none remain.
  stage_.clear();
  rt::Ref<platform::display::Stage> s = platform::Lib::stage();
  if (!s) return;
  stage_.emplace_back(s, kKeyDown, rt::self(this, &Controller::onKeyDown));
  stage_.emplace_back(s, kKeyUp, rt::self(this, &Controller::onKeyUp));
  stage_.emplace_back(s, kEnterFrame, rt::self(this, &Controller::enter_frame));
  stage_.emplace_back(s, kMouseDown, rt::self(this, &Controller::onMouseDown));
  stage_.emplace_back(s, kMouseUp, rt::self(this, &Controller::onMouseUp));
  stage_.emplace_back(s, kRightDown, rt::self(this, &Controller::onMouseDownR));
  stage_.emplace_back(s, kRightUp, rt::self(this, &Controller::onMouseUpR));
}

void Controller::resetListeners() { listen(); }

bool Controller::dispatchEvent(const rt::Ref<rt::Event>& event) {
  orvexfl::transition::ActionKeyScope flag(true);
  return rt::EventDispatcher::dispatchEvent(event);
}

// Each entry of holdKeys has an even slot for the base name and the next odd one for its `_alt`.
// The default list gives "up" 0, "up_alt" 1, "down" 2 and "right_alt" 7; "select" is not in it and
// gives -1.
int32_t Controller::getKeyCode(const rt::String& action) {
  if (action.isNull() || !holdKeys) return -1;
  bool alt = endsWithAlt(action);
  rt::String base = baseName(action);
  for (int32_t i = 0; i < holdKeys->length(); ++i)
    if (holdKeys->get(i) == base) return 2 * i + (alt ? 1 : 0);
  return -1;
}

void Controller::press(const rt::String& action, int32_t index) {
  if (action.isNull()) return;
  if (index >= 0) {
    // Rounds down to the even slot of the pair, 3 to 2. When either slot is held the action is
    // already down, as with a key's auto-repeat or "up_alt" pressed during "up", and no second TAP
    // or PRESS goes out. An action without a slot skips this test and reports each down.
    int32_t pair = index - index % 2;
    if (slotSet(handler.get(), pair) || slotSet(handler.get(), pair + 1)) return;
  }
  rt::String name = baseName(action);
  if (index >= 0 && handler && index < handler->keys->length()) handler->keys->set(index, true);
  // When a TAP listener changes the window count, PRESS is withheld, so that one key press does
  // not also act on the window that is now in front.
  int32_t count = orvexfl::WindowCount::window_ct;
  dispatchEvent(rt::make<CEvent>(TAP, name));
  if (count == orvexfl::WindowCount::window_ct) dispatchEvent(rt::make<CEvent>(PRESS, name));
}

void Controller::release(const rt::String& action, int32_t index) {
  if (action.isNull()) return;
  if (index >= 0) {
    // A release with neither slot held is dropped, such as the physical key-up after releaseAll
    // has already reported it. Slot -1 passes untested, which lets the handler's bare "back"
    // release through.
    int32_t pair = index - index % 2;
    if (!slotSet(handler.get(), pair) && !slotSet(handler.get(), pair + 1)) return;
  }
  rt::String name = baseName(action);
  if (index >= 0 && handler && index < handler->keys->length()) handler->keys->set(index, false);
  dispatchEvent(rt::make<CEvent>(RELEASE, name));
}

void Controller::releaseAll() {
  // The reports must come before handler->releaseAll, because release ignores a pair whose flags
  // are clear. If only "up_alt" is held, release("up", 0) passes thanks to slot 1, sends one
  // RELEASE and clears slot 0; the handler then clears slot 1. Actions outside holdKeys get no
  // RELEASE here.
  if (handler && holdKeys) {
    for (int32_t i = 0; i < holdKeys->length(); ++i)
      if (slotSet(handler.get(), 2 * i) || slotSet(handler.get(), 2 * i + 1)) release(holdKeys->get(i), 2 * i);
    handler->releaseAll();
  }
  if (tap_data)
    for (int32_t i = 0; i < tap_data->length(); ++i) tap_data->set(i, kFirstRepeat);
}

void Controller::enter_frame(const rt::Ref<rt::Event>&) {
  if (!holdKeys) return;
  for (int32_t i = 0; i < holdKeys->length(); ++i) {
    bool held = slotSet(handler.get(), 2 * i) || slotSet(handler.get(), 2 * i + 1);
    handleTap(i, holdKeys->get(i), held);
  }
}

void Controller::handleTap(int32_t index, const rt::String& action, bool held) {
  if (!tap_data || index < 0) return;
  if (!held) {
    tap_data->set(index, kFirstRepeat);
    return;
  }
  // With a frameTime of 1, the first repeat comes on the tenth held frame, then one on every
  // third. The overshoot is not carried over, so a long frame yields a single TAP.
  double t = tap_data->get(index) - orvexfl::OrvexFL::frameTime;
  if (t <= 0) {
    // Stored before the dispatch: a listener that calls releaseAll resets the countdown, and a
    // later store would undo that.
    tap_data->set(index, kNextRepeat);
    dispatchEvent(rt::make<CEvent>(TAP, action));
  } else {
    tap_data->set(index, t);
  }
}

void Controller::onKeyDown(const rt::Ref<platform::events::KeyboardEvent>& e) {
  if (e) handler->onKeyDown(e->keyCode);
}
void Controller::onKeyUp(const rt::Ref<platform::events::KeyboardEvent>& e) {
  if (e) handler->onKeyUp(e->keyCode);
}
void Controller::onMouseDown(const rt::Ref<rt::Event>&) { handler->onMouseDown(0); }
void Controller::onMouseUp(const rt::Ref<rt::Event>&) { handler->onMouseUp(0); }
void Controller::onMouseDownR(const rt::Ref<rt::Event>&) { handler->onMouseDown(2); }
void Controller::onMouseUpR(const rt::Ref<rt::Event>&) { handler->onMouseUp(2); }

double Controller::rescaleAxis(int32_t axis, double value) {
  double d = DEADZONE;
  // Axes 4 and 5 are one-sided. With a dead zone of 0.5, 0.4 gives 0, 0.75 gives 0.5 and 1 gives
  // 1; negative values give 0.
  if (axis == 4 || axis == 5) return value < d ? 0.0 : (value - d) / (1 - d);
  double a = std::fabs(value);
  // The other axes are scaled by magnitude and keep their sign: -0.75 becomes 0.25 / 0.5 / 0.75 *
  // -0.75 = -0.5. As onGamepadAxis rounds at the half, a stick has to travel about three quarters
  // of its way before its key goes down.
  if (a < d) return std::copysign(0.0, value);
  return (a - d) / (1 - d) / a * value;
}

void Controller::onGamepadConnect(const rt::Ref<Pad>& gamepad) {
  guarded("connect", [&] { connectPad(gamepad); });
}

void Controller::connectPad(const rt::Ref<Pad>& gamepad) {
  if (!gamepad) rt::throwString(rt::String("Null Object Reference"));
  // The controller owns these subscriptions, so strong references would keep it and the pad alive
  // through their own listeners. Each call locks both for as long as it runs.
  rt::WeakRef<Controller> self(this);
  rt::WeakRef<Pad> pad(gamepad);
  auto on = [&](rt::Atom type, void (*f)(Controller&, const rt::Ref<Pad>&, const GamepadEvent&)) {
    pads_.push_back({gamepad.get(), rt::Subscription(gamepad, type, rt::nativeFunction([self, pad, f](rt::Args a) {
                                                       rt::Ref<Controller> c = self.lock();
                                                       rt::Ref<Pad> g = pad.lock();
                                                       auto e = a.empty() ? nullptr : a[0].as<GamepadEvent>();
                                                       if (c && g && e) f(*c, g, *e);
                                                       return rt::Dynamic();
                                                     }))});
  };
  on(GamepadEvent::BUTTON_DOWN,
     [](Controller& c, const rt::Ref<Pad>& g, const GamepadEvent& e) { c.onButtonDown(g, e.button); });
  on(GamepadEvent::BUTTON_UP,
     [](Controller& c, const rt::Ref<Pad>& g, const GamepadEvent& e) { c.onButtonUp(g, e.button); });
  on(GamepadEvent::AXIS_MOVE,
     [](Controller& c, const rt::Ref<Pad>& g, const GamepadEvent& e) { c.onAxisMove(g, e.axis, e.value); });
  on(GamepadEvent::DISCONNECT,
     [](Controller& c, const rt::Ref<Pad>& g, const GamepadEvent&) { c.onGamepadDisconnect(g); });
}

void Controller::onGamepadDisconnect(const rt::Ref<Pad>& gamepad) {
  // Runs before the device switch, because ControlHandler::setDevice clears the held flags
  // silently and the RELEASE events would be lost. It applies to any pad, not only the active one.
  releaseAll();
  guarded("disconnect", [&] {
    if (!gamepad) rt::throwString(rt::String("Null Object Reference"));
    // The pad's own listeners go with it.
    rt::Object* gone = gamepad.get();
    std::vector<PadListener> keep;
    for (auto& p : pads_)
      if (p.pad != gone) keep.push_back(std::move(p));
    pads_ = std::move(keep);
    // The active pad is gone: back to the keyboard, announced like any
    // device change so that key glyphs follow.
    if (handler && handler->controllerId == gamepad->get_id()) {
      // A lock on device changes is lifted for this one call, since the active pad can send
      // nothing more. If device 0 is already active, setDevice only sets controllerId to -1 and no
      // event goes out.
      bool could = handler->canChangeDevice;
      handler->canChangeDevice = true;
      handler->setDevice(0);
      handler->canChangeDevice = could;
    }
  });
}

void Controller::onButtonDown(const rt::Ref<Pad>& gamepad, int32_t button) {
  guarded("button down", [&] {
    int32_t id = gamepad->get_id();
    // Action events come first, then the raw button event here and a separate one on the toolkit's
    // dispatcher. The raw ones are sent even when the handler refuses the input.
    handler->onGamepadDown(id, button);
    dispatchEvent(rt::make<orvexfl::events::ControllerButtonEvent>(BUTTON_DOWN, id, button));
    if (rt::Ref<controls::Gamepad> g = controls::Gamepad::instance)
      g->dispatchEvent(rt::make<orvexfl::events::ControllerButtonEvent>(BUTTON_DOWN, id, button));
  });
}

void Controller::onButtonUp(const rt::Ref<Pad>& gamepad, int32_t button) {
  guarded("button up", [&] {
    int32_t id = gamepad->get_id();
    handler->onGamepadUp(id, button);
    dispatchEvent(rt::make<orvexfl::events::ControllerButtonEvent>(BUTTON_UP, id, button));
    if (rt::Ref<controls::Gamepad> g = controls::Gamepad::instance)
      g->dispatchEvent(rt::make<orvexfl::events::ControllerButtonEvent>(BUTTON_UP, id, button));
  });
}

void Controller::onAxisMove(const rt::Ref<Pad>& gamepad, int32_t axis, double value) {
  guarded("axis", [&] {
    int32_t id = gamepad->get_id();
    double v = rescaleAxis(axis, value);
    handler->onGamepadAxis(id, axis, v);
    dispatchEvent(rt::make<orvexfl::events::ControllerAxisEvent>(AXIS_MOVE, id, axis, v, -1.0));
  });
}

// --- bindings ----------------------------------------------------------------

void Controller::bind(const rt::Ref<orvexfl::bindings::ControlSettings>& settings,
                      const rt::Ref<orvexfl::bindings::AbstractKey>& key, const rt::String& action) {
  // Moves an action to a new key. With 87 bound to "up" and 90 to "select", binding 90 to "up"
  // removes 87 and overwrites 90, which leaves "select" without a key. A null key only unbinds the
  // action.
  rt::Ref<orvex::common::HashMap> map = settings->key_map;
  if (!map) rt::throwString(rt::String("Null Object Reference"));
  rt::Dynamic old = map->getKey(rt::Dynamic(action));
  if (!old.isNull()) map->remove(old);
  if (key) map->set(rt::Dynamic(key), rt::Dynamic(action));
}

void Controller::validateControls(int32_t device, const rt::Ref<orvexfl::bindings::ControlSettings>& settings) {
  if (device == 0)
    fixAltKeyboard(settings);
  else
    fixAltGamepad(settings);
}

void Controller::fixAltKeyboard(const rt::Ref<orvexfl::bindings::ControlSettings>& settings) {
  rt::Ref<orvex::common::HashMap> map = settings->key_map;
  // Only free keys are filled, so a player's own use of code 38 stays. If 38 is free it becomes
  // "up_alt", and bind drops whatever other key "up_alt" had.
  for (const AltKeyRow& row : kKeyboardAlts) {
    rt::Ref<orvexfl::bindings::AbstractKey> key = rt::make<orvexfl::bindings::KeyboardKey>(row.code);
    if (map->get(rt::Dynamic(key)).isNull()) bind(settings, key, rt::String(row.action));
  }
}

void Controller::fixAltGamepad(const rt::Ref<orvexfl::bindings::ControlSettings>& settings) {
  rt::Ref<orvex::common::HashMap> map = settings->key_map;
  // A table with the default bindings passes unchanged, since its axis directions and buttons 6
  // and 4 are all taken. Once "up" has moved to another button, its axis direction is free and
  // becomes "up_alt" in place of button 11.
  for (const PadRow& row : kGamepadAlts) {
    rt::Ref<orvexfl::bindings::AbstractKey> key = padKey(row);
    if (map->get(rt::Dynamic(key)).isNull()) bind(settings, key, rt::String(row.action));
  }
}

void Controller::defaultKeyboard(const rt::Ref<orvexfl::bindings::ControlSettings>& settings) {
  if (layout == -1) layout = __getLayout();
  for (const KeyRow& row : kKeyboardRows) {
    int32_t code = layout == LAYOUT_AZERTY ? row.azerty : layout == LAYOUT_QWERTZ ? row.qwertz : row.other;
    bind(settings, rt::make<orvexfl::bindings::KeyboardKey>(code), rt::String(row.action));
  }
}

void Controller::defaultGamepad(const rt::Ref<orvexfl::bindings::ControlSettings>& settings) {
  for (const PadRow& row : kGamepadRows) bind(settings, padKey(row), rt::String(row.action));
}

// --- keyboard layouts ----------------------------------------------------------

int32_t Controller::layoutOfWindowsId(uint32_t id) {
  // The whole id has to match, so variants of a layout are listed one by one; an id in none of the
  // lists counts as QWERTY.
  static const uint32_t azerty[] = {0x20401, 0x1080C, 0x80C, 0x40C};
  static const uint32_t qwertz[] = {0x41A, 0x405, 0x407, 0x10407, 0x40E,   0x46E, 0x10415, 0x418,
                                    0x81A, 0x41B, 0x424, 0x1042E, 0x2042E, 0x42E, 0x100C,  0x807};
  static const uint32_t dvorak[] = {0x10409, 0x30409, 0x40409};
  for (uint32_t v : azerty)
    if (v == id) return LAYOUT_AZERTY;
  for (uint32_t v : qwertz)
    if (v == id) return LAYOUT_QWERTZ;
  for (uint32_t v : dvorak)
    if (v == id) return LAYOUT_DVORAK;
  return LAYOUT_QWERTY;
}

int32_t Controller::layoutOfKeys(int32_t atQ, int32_t atW, int32_t atY) {
  // Takes the lower-case characters typed at the Q, W and Y positions. 'a', 'z', 'y' gives AZERTY,
  // 'q', 'w', 'z' gives QWERTZ, and anything unrecognized falls through to QWERTY.
  if (atQ == 'a' && atW == 'z') return LAYOUT_AZERTY;
  if (atY == 'z') return LAYOUT_QWERTZ;
  if ((atQ == '\'' || atQ == ';') && atW == ',') return LAYOUT_DVORAK;
  return LAYOUT_QWERTY;
}

int32_t Controller::__getLayout() {
  using platform::input::KeyboardLayout;
  return layoutOfKeys(KeyboardLayout::keyAt('q'), KeyboardLayout::keyAt('w'), KeyboardLayout::keyAt('y'));
}

}  // namespace controls

RT_REGISTER(controls::Controller, "com.tamsinvoll.controls.Controller", rt::EventDispatcher)
void controls::Controller::__reflect(rt::ClassBuilder<Controller>& b) {
  using C = Controller;
  // The hold list may be left out; construct then gets null and uses the four directions.
  b.construct<rt::Ref<platform::SharedObject>, rt::Ref<rt::Array<rt::String>>>(rt::opt(rt::Dynamic()))
      .implements(ControlListener::__staticClass())
      .field("handler", &C::handler)
      .field("holdKeys", &C::holdKeys)
      .field("tap_data", &C::tap_data)
      .staticField("instance", &C::instance)
      .staticField("DEADZONE", &C::DEADZONE)
      .staticField("layout", &C::layout)
      .staticMethod("__getLayout", &C::__getLayout)
      .method("press", &C::press)
      .method("release", &C::release)
      .method("getKeyCode", &C::getKeyCode)
      .method("validateControls", &C::validateControls)
      .method("fixAltKeyboard", &C::fixAltKeyboard)
      .method("fixAltGamepad", &C::fixAltGamepad)
      .method("defaultKeyboard", &C::defaultKeyboard)
      .method("defaultGamepad", &C::defaultGamepad)
      .method("releaseAll", &C::releaseAll)
      .method("resetListeners", &C::resetListeners)
      .method("onKeyDown", &C::onKeyDown)
      .method("onKeyUp", &C::onKeyUp)
      .method("onMouseDown", &C::onMouseDown)
      .method("onMouseUp", &C::onMouseUp)
      .method("onMouseDownR", &C::onMouseDownR)
      .method("onMouseUpR", &C::onMouseUpR)
      .method("enter_frame", &C::enter_frame)
      .method("handleTap", &C::handleTap)
      .method("onGamepadConnect", &C::onGamepadConnect)
      .method("onGamepadDisconnect", &C::onGamepadDisconnect)
      .method("onButtonDown", &C::onButtonDown)
      .method("onButtonUp", &C::onButtonUp)
      .method("onAxisMove", &C::onAxisMove);
}

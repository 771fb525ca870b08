/*
 * Routes raw input through two gates: setDevice decides whether its device may speak, then deliver
 * hands the key to the capture hook or looks up its action and reports to the listener. The held
 * flags in `keys` are shared with the listener, which may test them during a report, so deliver
 * updates them only afterwards. Both binding tables are read and written as one stream, keyboard
 * first. The constructor already calls back into the listener for default or repaired bindings.
 */
#include "controls/ControlHandler.hpp"

#include <cmath>

#include "orvex/common/HashMap.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/MutableString.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/controls/AxisKey.hpp"
#include "orvexfl/controls/ControllerKey.hpp"
#include "orvexfl/controls/KeyboardKey.hpp"
#include "orvexfl/controls/MouseKey.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace controls {

namespace {

void clearKeys(rt::Array<bool>& keys) {
  for (int32_t i = 0; i < keys.length(); ++i) keys.set(i, false);
}

}  // namespace

ControlHandler::ControlHandler(const rt::Ref<platform::SharedObject>& settings, const rt::Ref<rt::Object>& listener,
                               int32_t slots)
    : keys(rt::make<rt::Array<bool>>()), axis_dx(rt::make<rt::Array<double>>()) {
  for (int32_t i = 0; i < slots; ++i) keys->push(false);
  this->settings = settings;
  // updateSettings asks the listener for bindings, so the listener must be in place first; it is
  // called back before this constructor has returned.
  listener_ = listener;
  updateSettings();
  device = 0;
}

rt::Ref<rt::Object> ControlHandler::get_listener() const { return listener_.lock(); }

// Null both when the owner is gone and when it does not implement the interface.
ControlListener* ControlHandler::listenerOrNull() const {
  rt::Ref<rt::Object> l = listener_.lock();
  return dynamic_cast<ControlListener*>(l.get());
}

bool ControlHandler::setDevice(int32_t d, bool down, int32_t gamepad) {
  if (d == device) {
    controllerId = gamepad;
    return true;
  }
  if (canChangeDevice) {
    // The new device is set before the event goes out, so that its handlers already find the right
    // table active. releaseAll clears the held flags without reporting any release, and
    // controllerId still has its previous value while the event runs.
    device = d;
    releaseAll();
    dispatchEvent(rt::make<rt::Event>(CONTROLS_CHANGED));
    controllerId = gamepad;
    return true;
  }
  if (keyHandler) {
    // The local reference keeps the hook alive during its call. The hook may install another one
    // meanwhile, hence the identity check before it is cleared.
    rt::Ref<rt::Function> hook = keyHandler;
    rt::Dynamic args[] = {rt::Dynamic(), rt::Dynamic(down)};
    if (hook->call(rt::Args(args, 2)).toBool()) {
      if (keyHandler.get() == hook.get()) keyHandler = nullptr;
      return false;
    }
  }
  if (!down) {
    if (ControlListener* l = listenerOrNull()) l->release(rt::String("back"), -1);
  }
  return false;
}

void ControlHandler::onKeyDown(int32_t code) {
  if (setDevice(0, true)) handleDown(rt::make<orvexfl::bindings::KeyboardKey>(code));
}

void ControlHandler::onKeyUp(int32_t code) {
  if (setDevice(0)) handleUp(rt::make<orvexfl::bindings::KeyboardKey>(code));
}

void ControlHandler::onMouseDown(int32_t button) {
  if (!orvexfl::adv::AdvApp::hasFocus) return;
  if (setDevice(0, true)) handleDown(rt::make<orvexfl::bindings::MouseKey>(button));
}

void ControlHandler::onMouseUp(int32_t button) {
  if (!orvexfl::adv::AdvApp::hasFocus) return;
  if (setDevice(0)) handleUp(rt::make<orvexfl::bindings::MouseKey>(button));
}

void ControlHandler::onGamepadDown(int32_t gamepad, int32_t button) {
  if (setDevice(1, true, gamepad)) handleDown(rt::make<orvexfl::bindings::ControllerKey>(button));
}

void ControlHandler::onGamepadUp(int32_t gamepad, int32_t button) {
  if (setDevice(1, false, gamepad)) handleUp(rt::make<orvexfl::bindings::ControllerKey>(button));
}

void ControlHandler::onGamepadAxis(int32_t gamepad, int32_t axis, double value) {
  // The rounding is not symmetric at the halves: 0.5 gives 1 and 0.49 gives 0, but -0.5 gives 0
  // and -0.6 gives -1.
  double f = std::floor(value + 0.5);
  // NaN counts as the rest position; the step is one of -1, 0, 1 for the
  // values the controller passes, and is kept to that range for any other.
  int32_t r = std::isnan(f) ? 0 : (f >= 1 ? 1 : (f <= -1 ? -1 : 0));
  // Sixteen entries per pad: pad 1, axis 2 is entry 18.
  int32_t i = gamepad * 16 + (axis & 15);
  if (i < 0) return;  // no negative pad numbers
  while (axis_dx->length() <= i) axis_dx->push(0.0);
  int32_t old = static_cast<int32_t>(axis_dx->get(i));
  if (r == old) return;
  // Stored before setDevice can refuse, so a refused step is not tried again at each further
  // movement within the same step.
  axis_dx->set(i, r);
  if (!setDevice(1, true, gamepad)) return;
  // The old direction goes up before the new one goes down. A jump from -1 to 1 delivers an up for
  // the negative key, then a down for the positive one; a return to 0 delivers only the up.
  if (old < 0) handleUp(rt::make<orvexfl::bindings::AxisKey>(axis, false));
  if (old > 0) handleUp(rt::make<orvexfl::bindings::AxisKey>(axis, true));
  if (r < 0) handleDown(rt::make<orvexfl::bindings::AxisKey>(axis, false));
  if (r > 0) handleDown(rt::make<orvexfl::bindings::AxisKey>(axis, true));
}

void ControlHandler::handleDown(const rt::Ref<orvexfl::bindings::AbstractKey>& key) { deliver(key, true); }

void ControlHandler::handleUp(const rt::Ref<orvexfl::bindings::AbstractKey>& key) { deliver(key, false); }

void ControlHandler::deliver(const rt::Ref<orvexfl::bindings::AbstractKey>& key, bool down) {
  // While a hook is set it swallows each key, whether it answers true or false; only true ends the
  // capture.
  if (keyHandler) {
    rt::Ref<rt::Function> hook = keyHandler;
    rt::Dynamic args[] = {rt::Dynamic(key), rt::Dynamic(down)};
    if (hook->call(rt::Args(args, 2)).toBool() && keyHandler.get() == hook.get()) keyHandler = nullptr;
    return;
  }
  // Stays null for a key without a binding. The listener is still told, so it has to accept a null
  // action.
  rt::String action;
  if (controls && device >= 0 && device < controls->length()) {
    if (rt::Ref<orvexfl::bindings::ControlSettings> table = controls->get(device)) {
      if (rt::Ref<orvex::common::HashMap> map = table->key_map) action = map->get(rt::Dynamic(key)).toStringOrNull();
    }
  }
  ControlListener* l = listenerOrNull();
  if (!l) return;
  int32_t slot = l->getKeyCode(action);
  if (down)
    l->press(action, slot);
  else
    l->release(action, slot);
  // Written after the report: the listener tests the old flags to tell a first press from a
  // repeated one, and the release of a held slot from a stray one.
  if (slot >= 0 && slot < keys->length()) keys->set(slot, down);
}

void ControlHandler::releaseAll() { clearKeys(*keys); }

void ControlHandler::updateSettings() {
  controls = rt::make<rt::Array<rt::Ref<orvexfl::bindings::ControlSettings>>>();
  controls->push(rt::make<orvexfl::bindings::ControlSettings>());
  controls->push(rt::make<orvexfl::bindings::ControlSettings>());
  ControlListener* l = listenerOrNull();
  rt::Ref<rt::Anon> data = settings ? settings->data : nullptr;
  if (!data || !data->has(SETTINGS_FIELD)) {
    if (l) {
      l->defaultKeyboard(controls->get(0));
      l->defaultGamepad(controls->get(1));
    }
    return;
  }
  rt::Ref<rt::io::Bytes> bytes = data->get(SETTINGS_FIELD).as<rt::io::Bytes>();
  rt::Ref<rt::io::BytesInput> in = bytes ? rt::make<rt::io::BytesInput>(bytes) : nullptr;
  // Both records come from one stream, so the second can only be read where the first ended. A
  // stored value that is not Bytes leaves `in` null and takes the same path as a broken record.
  for (int32_t i = 0; i < 2; ++i) {
    try {
      if (!in) rt::throwString(rt::String("Bad settings!"));
      controls->get(i)->load(in);
      if (l) l->validateControls(i, controls->get(i));
    } catch (const rt::Throw&) {
      // The input cannot be followed any further: both devices get their
      // defaults laid over what was read so far, so no action stays unbound.
      in = nullptr;
      if (l) {
        l->defaultKeyboard(controls->get(0));
        l->defaultGamepad(controls->get(1));
      }
      break;
    }
  }
  if (in) in->close();
}

void ControlHandler::save() {
  auto out = rt::make<rt::io::BytesOutput>();
  // The order must match the load loop in updateSettings.
  for (int32_t i = 0; i < 2; ++i) controls->get(i)->save(out);
  out->close();
  settings->data->set(SETTINGS_FIELD, rt::Dynamic(out->getBytes()));
  settings->flush();
}

rt::Ref<rt::Array<rt::Ref<orvex::common::MutableString>>> ControlHandler::getDeviceNames() {
  auto names = rt::make<rt::Array<rt::Ref<orvex::common::MutableString>>>();
  names->push(orvex::common::Lang::getText(rt::String("options"), rt::String("keyboard")));
  names->push(orvex::common::Lang::getText(rt::String("options"), rt::String("controller")));
  return names;
}

}  // namespace controls

RT_REGISTER(controls::ControlHandler, "com.tamsinvoll.controls.ControlHandler", rt::EventDispatcher)
void controls::ControlHandler::__reflect(rt::ClassBuilder<ControlHandler>& b) {
  using H = ControlHandler;
  // The rt::opt values given for setDevice repeat the default arguments in its declaration, so the
  // two must change together.
  b.ctor<rt::Ref<platform::SharedObject>, rt::Ref<rt::Object>, int32_t>()
      .field("controls", &H::controls)
      .field("device", &H::device)
      .field("controllerId", &H::controllerId)
      .field("settings", &H::settings)
      .field("keys", &H::keys)
      .field("axis_dx", &H::axis_dx)
      .field("canChangeDevice", &H::canChangeDevice)
      .field("keyHandler", &H::keyHandler)
      .property("listener", &H::get_listener, nullptr)
      .method("onKeyDown", &H::onKeyDown)
      .method("onKeyUp", &H::onKeyUp)
      .method("onMouseDown", &H::onMouseDown)
      .method("onMouseUp", &H::onMouseUp)
      .method("onGamepadDown", &H::onGamepadDown)
      .method("onGamepadUp", &H::onGamepadUp)
      .method("onGamepadAxis", &H::onGamepadAxis)
      .method("setDevice", &H::setDevice, rt::opt(false), rt::opt(-1))
      .method("handleDown", &H::handleDown)
      .method("handleUp", &H::handleUp)
      .method("releaseAll", &H::releaseAll)
      .method("updateSettings", &H::updateSettings)
      .method("save", &H::save)
      .staticMethod("getDeviceNames", &H::getDeviceNames);
}

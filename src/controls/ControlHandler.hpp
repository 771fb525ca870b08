#pragma once
// Sits between raw input and the logical controller: turns each keyboard
// key, mouse button, gamepad button and gamepad axis step into a key object,
// decides which device is active, looks the key up in that device's table
// and reports the bound action to its listener (press / release with the
// action's key slot). It keeps the held state of every slot (`keys`), can
// hand keys to a capture hook instead (`keyHandler`, used to rebind), and
// loads and stores both tables as one byte value, the "settings" store's
// field "controls".
//
// Devices: 0 keyboard and mouse, 1 gamepad; `controls[d]` is device d's table.
//
// Mouse buttons are ignored while the application window does not have the
// input focus (AdvApp.hasFocus).
//
// setDevice(d, down = false, gamepad = -1): input from the active device
// passes (controllerId = gamepad). Input from the other one switches to it
// when `canChangeDevice` (releaseAll, "controls_changed", controllerId =
// gamepad) and passes; otherwise it is refused, after offering the capture
// hook a null key (cleared when it answers true) or, without a hook that
// takes it, for an up, releasing the action "back" at slot -1.
//
// Axes: the value (already rescaled by the controller's dead zone) is
// rounded to a step floor(v + 0.5); a changed step for pad p and axis a
// (entry p * 16 + (a & 15) of `axis_dx`, kept even when the input is
// refused) releases the old direction's AxisKey and presses the new one's.
//
// Stored form of "controls": the keyboard record, then the gamepad record,
// each written by ControlSettings.save. Loading starts from two empty tables
// and validates each record read through the listener's validateControls.
// Nothing stored gives the listener's defaults for both devices. When a
// record cannot be read (empty, truncated, an unknown key class, a bad
// value) the input cannot be followed further: both devices get their
// defaults laid over whatever was read before the failure. Nothing is
// reported and the stored value is left as it is until the next save.

#include <cstdint>

#include "controls/ControlListener.hpp"
#include "orvexfl/controls/AbstractKey.hpp"
#include "orvexfl/controls/ControlSettings.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/Array.hpp"
#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace orvex::common {
class MutableString;
}

namespace controls {

class ControlHandler : public rt::EventDispatcher {
 public:
  RT_CLASS(ControlHandler)

  static inline const rt::Atom CONTROLS_CHANGED{"controls_changed"};
  // The settings field holding both tables.
  static inline const rt::Atom SETTINGS_FIELD{"controls"};

  // `listener` is an object implementing ControlListener (held weakly: it
  // owns this handler); `slots` is the number of key slots.
  ControlHandler(const rt::Ref<platform::SharedObject>& settings, const rt::Ref<rt::Object>& listener, int32_t slots);
  explicit ControlHandler(rt::EmptyTag) {}

  // Index 0 keyboard and mouse, 1 gamepad.
  rt::Ref<rt::Array<rt::Ref<orvexfl::bindings::ControlSettings>>> controls;
  int32_t device = 0;
  int32_t controllerId = 0;
  rt::Ref<platform::SharedObject> settings;
  rt::Ref<rt::Array<bool>> keys;
  rt::Ref<rt::Array<double>> axis_dx;
  bool canChangeDevice = true;
  // (key or null, down) -> Bool; cleared when it answers true.
  rt::Ref<rt::Function> keyHandler;

  rt::Ref<rt::Object> get_listener() const;

  void onKeyDown(int32_t code);
  void onKeyUp(int32_t code);
  void onMouseDown(int32_t button);
  void onMouseUp(int32_t button);
  void onGamepadDown(int32_t gamepad, int32_t button);
  void onGamepadUp(int32_t gamepad, int32_t button);
  void onGamepadAxis(int32_t gamepad, int32_t axis, double value);

  bool setDevice(int32_t d, bool down = false, int32_t gamepad = -1);
  void handleDown(const rt::Ref<orvexfl::bindings::AbstractKey>& key);
  void handleUp(const rt::Ref<orvexfl::bindings::AbstractKey>& key);
  void releaseAll();
  void updateSettings();
  void save();

  // The observable texts "keyboard" and "controller" of the "options" section.
  static rt::Ref<rt::Array<rt::Ref<orvex::common::MutableString>>> getDeviceNames();

 private:
  ControlListener* listenerOrNull() const;
  void deliver(const rt::Ref<orvexfl::bindings::AbstractKey>& key, bool down);

  rt::WeakRef<rt::Object> listener_;
};

}  // namespace controls

#pragma once
// What the control handler reports to and asks of its owner (the logical
// controller): decoded presses and releases of actions, the key slot of an
// action name, and the default and repaired bindings of each device. An
// interface; its class record is "com.tamsinvoll.controls.ControlListener".
//
// A table is a ControlSettings (its `key_map` maps key objects to action
// names). Devices: 0 keyboard and mouse, 1 gamepad.

#include <cstdint>

#include "orvexfl/controls/ControlSettings.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"

namespace controls {

class ControlListener {
 public:
  virtual ~ControlListener() = default;

  // The action (null: nothing) went down / up at key slot `index` (-1: no slot).
  virtual void press(const rt::String& action, int32_t index) = 0;
  virtual void release(const rt::String& action, int32_t index) = 0;
  // The key slot of an action name, -1 for null or an action without one.
  virtual int32_t getKeyCode(const rt::String& action) = 0;
  // Repairs a table just read from the store.
  virtual void validateControls(int32_t device, const rt::Ref<orvexfl::bindings::ControlSettings>& settings) = 0;
  // Bind the default keyboard-and-mouse / gamepad set into the table.
  virtual void defaultKeyboard(const rt::Ref<orvexfl::bindings::ControlSettings>& settings) = 0;
  virtual void defaultGamepad(const rt::Ref<orvexfl::bindings::ControlSettings>& settings) = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<ControlListener>& b);
};

}  // namespace controls

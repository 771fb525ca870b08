#pragma once
// The binding kinds and the binding table as the controller and its handler
// make and use them: key objects of the four stored kinds, an empty
// ControlSettings and its `key_map`, and the controller event (CEvent).

#include <cstdint>

#include "orvex/common/HashMap.hpp"
#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace controls {

class KeyKinds {
 public:
  static constexpr const char* KEYBOARD_KEY = "com.tamsinvoll.orvexfl.controls.KeyboardKey";
  static constexpr const char* MOUSE_KEY = "com.tamsinvoll.orvexfl.controls.MouseKey";
  static constexpr const char* CONTROLLER_KEY = "com.tamsinvoll.orvexfl.controls.ControllerKey";
  static constexpr const char* AXIS_KEY = "com.tamsinvoll.orvexfl.controls.AxisKey";
  static constexpr const char* CONTROL_SETTINGS = "com.tamsinvoll.orvexfl.controls.ControlSettings";

  static rt::Ref<rt::Object> keyboard(int32_t code);
  static rt::Ref<rt::Object> mouse(int32_t button);
  static rt::Ref<rt::Object> controller(int32_t button);
  static rt::Ref<rt::Object> axis(int32_t axis, bool positive);
  // A new, empty table.
  static rt::Ref<rt::Object> settings();
  // The table's key -> action map (throws "Null Object Reference" for null).
  static rt::Ref<orvex::common::HashMap> keyMap(const rt::Ref<rt::Object>& settings);
  // A controller event of `type` about `action`.
  static rt::Ref<rt::Event> event(rt::Atom type, const rt::String& action);
};

}  // namespace controls

#pragma once
// A HUD button's hold on a controller action ("hotkey1" ...): the key code
// it hands the controller (the controller's code + 1, -1 staying -1, so a
// touch passes for the bound key) and the press and release of the action.
// Every call does nothing without a controller.

#include <cstdint>

#include "runtime/String.hpp"

namespace mining::ui {

class ControllerAction {
 public:
  // -1 for a null key, an action without a key or no controller.
  static int32_t codeOf(const rt::String& key);
  static void press(const rt::String& key, int32_t code);
  static void release(const rt::String& key, int32_t code);
};

}  // namespace mining::ui

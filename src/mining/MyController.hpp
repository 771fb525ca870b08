#pragma once
// The game's logical controller: the engine controller with the game's own
// actions and their default bindings.
//
// Held actions (16, in slot order): up, down, left, right, select, attack,
// defend, hotkey1 ... hotkey8, chat. Further actions bound by default:
// inventory, quest, equipment, mute, walk and the second bindings
// attack_alt, defend_alt, select_alt, cancel_alt.
//
// Every override runs the engine operation first, then the game's part.
// Binding a default (Controller::bind) drops the key the action had, so no
// action ends up with two keys from the defaults.
//
// defaultKeyboard: inventory V, quest A on AZERTY else Q, attack / defend the
// left / right mouse button, attack_alt C, defend_alt Space, equipment E,
// hotkey1..8 the digits 1..8, mute M, chat Tab, walk Shift.
// defaultGamepad: attack X (2), defend Y (3), inventory d-pad down (12),
// quest d-pad up (11), equipment d-pad right (14), walk d-pad left (13),
// hotkey1 / hotkey2 the left / right shoulder (9, 10), hotkey3 / hotkey4 the
// left / right trigger (axes 4, 5), hotkey5..8 the right stick up, down,
// left, right (axis 3 -, 3 +, 2 -, 2 +).
// fixAltKeyboard: a free C becomes attack_alt, then a free Space defend_alt.
// fixAltGamepad: a free start (6) becomes select_alt, a free back (4)
// cancel_alt.
// validateControls(device, record), device 0 the keyboard: repairs records
// written by older versions, giving an action a key only while that key is
// bound to nothing (a key the player gave to another action stays there): a
// keyboard record without chat gains Tab; a record without walk gains Shift
// (keyboard) or d-pad left (gamepad); a record without equipment gives every
// action still without a key its default of the device; a record without
// hotkey5 gains hotkey5..8 (digits 5..8, or the right stick).

#include "controls/Controller.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining {

class MyController : public controls::Controller {
 public:
  RT_CLASS(MyController)

  static constexpr int32_t KEY_TAB = 9, KEY_SHIFT = 16, KEY_SPACE = 32;
  static constexpr int32_t PAD_X = 2, PAD_Y = 3, PAD_BACK = 4, PAD_START = 6, PAD_LEFT_SHOULDER = 9,
                           PAD_RIGHT_SHOULDER = 10, PAD_UP = 11, PAD_DOWN = 12, PAD_LEFT = 13, PAD_RIGHT = 14;

  MyController() = default;
  explicit MyController(rt::EmptyTag) : Controller(rt::EmptyTag{}) {}
  // The engine controller on the settings store with the game's held actions.
  void construct(const rt::Ref<platform::SharedObject>& settings);

  // The held actions handed to the engine controller, in slot order.
  static rt::Ref<rt::Array<rt::String>> holdActions();

  void validateControls(int32_t device, const rt::Ref<orvexfl::bindings::ControlSettings>& settings) override;
  void fixAltKeyboard(const rt::Ref<orvexfl::bindings::ControlSettings>& settings) override;
  void fixAltGamepad(const rt::Ref<orvexfl::bindings::ControlSettings>& settings) override;
  void defaultKeyboard(const rt::Ref<orvexfl::bindings::ControlSettings>& settings) override;
  void defaultGamepad(const rt::Ref<orvexfl::bindings::ControlSettings>& settings) override;
};

}  // namespace mining

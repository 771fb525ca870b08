#pragma once
// The logical controller: the single input service of the program. It takes
// every raw keyboard, mouse and gamepad event, lets its ControlHandler turn
// it into an action through the active device's bindings, and announces the
// action on itself as a CEvent ("tap", "press" or "release", `key` = the
// action's base name, never with "_alt"). Raw gamepad input is re-announced
// as "button_down" / "button_up" (ControllerButtonEvent, also on
// controls.Gamepad.instance, where engine buttons listen) and "axis_move"
// (ControllerAxisEvent, x = the rescaled value, y = -1). Everything reaches
// the one shared instance, `Controller.instance`.
//
// Key slots: the action at hold-list position i owns slot 2i (primary
// binding) and 2i + 1 (its "_alt" binding) of the handler's `keys`; it is
// held while either is set. Actions outside the hold list have slot -1 and
// no held state.
//
// press(action, index): null does nothing; with index != -1, nothing when
// either slot of the pair holding index is set; else "_alt" is dropped, the
// slot set, "tap" dispatched and, when the open-window count is unchanged
// afterwards, "press". release(action, index): null does nothing; with
// index != -1, nothing when neither slot of the pair is set; else the slot is
// cleared and "release" dispatched.
//
// Auto-repeat, every stage frame (also while the world is paused): a held
// hold-list action counts `tap_data[i]` down by OrvexFL.frameTime; at 0 or
// below it dispatches "tap" and restarts at 3; not held, the countdown is 10.
//
// Axis rescaling with d = DEADZONE: triggers (axes 4, 5) 0 below d, else
// (v - d) / (1 - d); sticks 0 (signed) while |v| < d, else the sign of v
// times (|v| - d) / (1 - d).
//
// Construction is two-phase (rt::create<Controller>(settings, holdKeys)):
// the handler loads the bindings at once and calls back into the overridable
// validateControls / defaultKeyboard / defaultGamepad, which therefore must
// not rely on `handler`. Then the seven stage listeners ("keyDown", "keyUp",
// "enterFrame", "mouseDown", "mouseUp", "rightMouseDown", "rightMouseUp") and
// the gamepad connection listener are added, and pads already connected are
// hooked up. Unplugging a pad releases everything; unplugging the active pad
// switches to the keyboard through the handler's setDevice (so key glyphs
// hear "controls_changed").
//
// Default bindings (defaultKeyboard / defaultGamepad) and the repair of the
// fixed second bindings (fixAltKeyboard / fixAltGamepad, validateControls)
// follow the keyboard-layout family in `layout`: 0 QWERTY and anything else,
// 1 QWERTZ, 2 AZERTY, 3 Dvorak (bound as 0), -1 not determined yet (asked
// once, from __getLayout, on the first defaultKeyboard).

#include <cstdint>
#include <vector>

#include "controls/ControlHandler.hpp"
#include "controls/ControlListener.hpp"
#include "platform/SharedObject.hpp"
#include "platform/app/Gamepad.hpp"
#include "platform/events/GamepadEvent.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/MouseEvent.hpp"
#include "runtime/Array.hpp"
#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Subscription.hpp"

namespace controls {

class Controller : public rt::EventDispatcher, public ControlListener {
 public:
  RT_CLASS(Controller)

  static inline const rt::Atom TAP{"tap"};
  static inline const rt::Atom PRESS{"press"};
  static inline const rt::Atom RELEASE{"release"};
  static inline const rt::Atom BUTTON_DOWN{"button_down"};
  static inline const rt::Atom BUTTON_UP{"button_up"};
  static inline const rt::Atom AXIS_MOVE{"axis_move"};

  // Layout families.
  static constexpr int32_t LAYOUT_QWERTY = 0;
  static constexpr int32_t LAYOUT_QWERTZ = 1;
  static constexpr int32_t LAYOUT_AZERTY = 2;
  static constexpr int32_t LAYOUT_DVORAK = 3;

  Controller() = default;
  explicit Controller(rt::EmptyTag) {}
  // `holdKeys` null: "up", "down", "left", "right".
  void construct(const rt::Ref<platform::SharedObject>& settings, const rt::Ref<rt::Array<rt::String>>& holdKeys);

  rt::Ref<ControlHandler> handler;
  rt::Ref<rt::Array<rt::String>> holdKeys;
  rt::Ref<rt::Array<double>> tap_data;

  static rt::Ref<Controller> instance;
  static double DEADZONE;
  static int32_t layout;

  // ControlListener.
  void press(const rt::String& action, int32_t index) override;
  void release(const rt::String& action, int32_t index) override;
  int32_t getKeyCode(const rt::String& action) override;
  void validateControls(int32_t device, const rt::Ref<orvexfl::bindings::ControlSettings>& settings) override;
  void defaultKeyboard(const rt::Ref<orvexfl::bindings::ControlSettings>& settings) override;
  void defaultGamepad(const rt::Ref<orvexfl::bindings::ControlSettings>& settings) override;

  virtual void fixAltKeyboard(const rt::Ref<orvexfl::bindings::ControlSettings>& settings);
  virtual void fixAltGamepad(const rt::Ref<orvexfl::bindings::ControlSettings>& settings);

  void releaseAll();
  void resetListeners();
  bool dispatchEvent(const rt::Ref<rt::Event>& event) override;

  void onKeyDown(const rt::Ref<platform::events::KeyboardEvent>& e);
  void onKeyUp(const rt::Ref<platform::events::KeyboardEvent>& e);
  void onMouseDown(const rt::Ref<rt::Event>& e);
  void onMouseUp(const rt::Ref<rt::Event>& e);
  void onMouseDownR(const rt::Ref<rt::Event>& e);
  void onMouseUpR(const rt::Ref<rt::Event>& e);
  void enter_frame(const rt::Ref<rt::Event>& e);
  void handleTap(int32_t index, const rt::String& action, bool held);

  void onGamepadConnect(const rt::Ref<platform::app::Gamepad>& gamepad);
  void onGamepadDisconnect(const rt::Ref<platform::app::Gamepad>& gamepad);
  void onButtonDown(const rt::Ref<platform::app::Gamepad>& gamepad, int32_t button);
  void onButtonUp(const rt::Ref<platform::app::Gamepad>& gamepad, int32_t button);
  void onAxisMove(const rt::Ref<platform::app::Gamepad>& gamepad, int32_t axis, double value);

  // The family of the keyboard layout now active on the system (0 when it
  // cannot be told).
  static int32_t __getLayout();
  // The family of a Windows keyboard-layout identifier (eight hex digits read
  // as a number).
  static int32_t layoutOfWindowsId(uint32_t id);
  // The family from the key codes the system produces at the physical
  // positions of the US keys Q, W and Y (lower-case letters as ASCII).
  static int32_t layoutOfKeys(int32_t atQ, int32_t atW, int32_t atY);
  // Binds `key` (a key object or null) to `action` in the table: the key the
  // action had is dropped, then the key (when not null) is stored, taking it
  // from any other action that held it.
  static void bind(const rt::Ref<orvexfl::bindings::ControlSettings>& settings,
                   const rt::Ref<orvexfl::bindings::AbstractKey>& key, const rt::String& action);
  // The rescaled value of a raw axis value (see the header comment).
  static double rescaleAxis(int32_t axis, double value);

 private:
  void listen();
  void connectPad(const rt::Ref<platform::app::Gamepad>& gamepad);

  std::vector<rt::Subscription> stage_;
  rt::Subscription connect_;
  struct PadListener {
    const rt::Object* pad;
    rt::Subscription sub;
  };
  std::vector<PadListener> pads_;
};

}  // namespace controls

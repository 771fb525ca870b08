#pragma once
// The key capture of the controls screen: a modal transition window that
// draws nothing and binds the next released input to one action in the
// screen's working copy, then closes. It gives up after 1000 time units
// (20 s), leaving the binding as it was.
//
// It waits until neither binding of "select" is held (the press that opened
// it must be let go, and is never bound); then it listens (`isInit`): the
// stage's "keyUp", "mouseUp" (priority 1000) and "rightMouseUp", and the
// controller's "button_up" and "axis_move". What binds depends on the
// screen's page when the input comes:
// - keyboard page: a key binds its KeyboardKey, the left and right mouse
//   buttons MouseKey 0 and 2; a gamepad button cancels; a stick or trigger
//   move cancels only once it is past the dead zone (a rescaled value other
//   than 0), so a resting stick's noise does not end the capture;
// - gamepad page: a button binds its ControllerKey; an axis value rounded
//   to the nearest whole number binds that axis's positive (> 0) or negative
//   (< 0) direction, 0 is ignored; keys and mouse buttons cancel.
// Nothing is refused: Escape, Enter and other actions' keys bind like any.
//
// Binding drops the action's old key and takes the new key from any other
// action that held it; the screen announces the action with its new key.
// Cancelling announces the action with the key it still has. Leaving the
// stage removes the listeners and stops the time-out. A stray select
// (onEmptySelect) does nothing.

#include "mining/ui/Controls.hpp"
#include "orvexfl/events/ControllerAxisEvent.hpp"
#include "orvexfl/events/ControllerButtonEvent.hpp"
#include "orvexfl/transition/Transition.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui::_Controls {

class SetKey : public orvexfl::transition::Transition {
 public:
  RT_CLASS(SetKey)

  static constexpr int32_t TIMEOUT = 1000;

  SetKey(const rt::Ref<Controls>& controls, const rt::String& key);

  rt::Ref<Controls> controls;
  rt::String key;
  bool isInit = false;

  void cancel();
  void _cancel();
  void handle_frame(const rt::Ref<rt::Event>& event) override;
  void keyUp(const rt::Ref<platform::events::KeyboardEvent>& e);
  void mouse_up(const rt::Ref<rt::Event>& e);
  void mouse_upR(const rt::Ref<rt::Event>& e);
  void onButtonUp(const rt::Ref<orvexfl::events::ControllerButtonEvent>& e);
  void onAxisMove(const rt::Ref<orvexfl::events::ControllerAxisEvent>& e);
  void destroy(const rt::Ref<rt::Event>& event) override;
  void onEmptySelect() override;

  // Binds `k` to the action in the screen's working copy and closes.
  void bindKey(const rt::Ref<orvexfl::bindings::AbstractKey>& k);
  // The page of the screen: 0 keyboard and mouse, 1 gamepad.
  int32_t page() const;

 private:
  void end();
  rt::Subscription keyUp_, mouseUp_, rightUp_, button_, axis_;
};

}  // namespace mining::ui::_Controls

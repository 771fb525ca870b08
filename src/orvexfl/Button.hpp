#pragma once
// The engine's plain push button: a drawable as its face, a press callback
// and a release action, worked by touch or mouse, by one keyboard key and by
// one gamepad button. No label, no hover state.
//
// Construction (onPress, onRelease, drawable, key = -1, controllerButton =
// -1): the hit area is the drawable's size (0 x 0 without one) and the
// drawable's create(0, 0), when not null, becomes the only child. The
// button's position is its owner's business.
//
// init (on joining the stage; the LerpSprite init first runs destroy):
// "touch_down" / "touch_up" on TouchAdapter.instance at priority
// getWindowCt() + 1 (read for each), so a button inside the top modal window
// is served before that window's blocker and buttons under it never see the
// touch; with key >= 0 "keyDown" / "keyUp" on the stage; with
// controllerButton != -1 "button_down" / "button_up" on the GUI toolkit's
// gamepad (controls.Gamepad.instance, made with the logical controller;
// skipped while there is none). destroy removes exactly those (they
// are held as subscriptions, so a button that is dropped without destroy
// leaves none behind either) and resets the pressed state, so a button that leaves the stage while pressed
// and is added again does not fire on the next release.
//
// A down inside the hit area (left and top edges inside, right and bottom
// outside; never while invisible) records the touch id, calls onPress and
// stops the event; the up of that same touch, wherever it lands, clears it,
// runs `action` and stops the event. Key and gamepad presses call onPress
// and their releases `action`, without stopping anything. `action` does
// nothing while the button is invisible; otherwise globalOnRelease, then
// onRelease (each when set).

#include <cstdint>
#include <vector>

#include "lerp/LerpSprite.hpp"
#include "orvexfl/events/ControllerButtonEvent.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace orvexfl {

class Button : public lerps::LerpSprite {
 public:
  RT_CLASS(Button)

  Button(const rt::Ref<rt::Function>& onPress, const rt::Ref<rt::Function>& onRelease,
         const rt::Ref<rt::Object>& drawable, int32_t key = -1, int32_t controllerButton = -1);

  double _width = 0;
  double _height = 0;
  int32_t key = -1;
  int32_t controllerButton = -1;
  rt::Ref<rt::Function> onPress;
  rt::Ref<rt::Function> onRelease;
  int32_t touch = -1;

  static rt::Ref<platform::geom::Point> point;
  static rt::Ref<rt::Function> globalOnRelease;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  virtual int32_t getWindowCt();
  virtual void action();
  virtual void mouse_up(const rt::Ref<events::TEvent>& e);

  void mouse_down(const rt::Ref<events::TEvent>& e);
  void key_down(const rt::Ref<platform::events::KeyboardEvent>& e);
  void key_up(const rt::Ref<platform::events::KeyboardEvent>& e);
  void button_down(const rt::Ref<events::ControllerButtonEvent>& e);
  void button_up(const rt::Ref<events::ControllerButtonEvent>& e);
  bool inBounds(const rt::Ref<events::TEvent>& e);

  // The GUI toolkit's gamepad dispatcher, or null while there is none.
  static rt::Ref<rt::EventDispatcher> gamepad();

 private:
  // What init registered; destroy (or the button's end) removes them.
  std::vector<rt::Subscription> listening_;
};

}  // namespace orvexfl

#pragma once
// The root sprite of the program and the base of the game's application
// class (AdvApp, then the game's Main). It holds the whole game picture in
// one container of fixed logical size, scales and centres that container to
// the window on every stage resize with black bars over the uncovered bands,
// hooks the frame hub to the stage while it is on the stage, and keeps the
// application-wide statics: the running instance, the keyboard focus holder
// and the button factory of the user interface.
//
// Construction: the LerpSprite base (stage hooks registered), `instance` =
// this, the touch adapter, the text-smoothing flag, the default font (read
// through the language tables' font cache and set into
// FontManager.defaultFont), the logical size, the container (a
// FramebufferSprite of that size and pixel scale when asked for, else a
// ContainerSprite) and `top`. Neither is added yet.
//
// init (each joining of the stage): the LerpSprite init (which first runs
// destroy), the hub's enter_frame on the stage's "enterFrame" at priority
// 1000 and `resize` on its "resize", one resize, then `container` and `top`
// as children. destroy: the LerpSprite destroy, the hub unhooked, every child
// removed, `resize` unhooked. Hub registrations survive that.
//
// resize: scale s = min(SW / _width, SH / _height) (not rounded), the
// container at ((SW - _width s) / 2, (SH - _height s) / 2), and `top`'s
// graphics redrawn with black bars at the sides and/or above and below.
//
// The constructor stores its smoothing option in TextSprite.SMOOTH. The
// classes this one reaches in later layers are reached by name, so that
// the frame does not depend on them: the framebuffer sprite
// ("com.tamsinvoll.orvexfl.FramebufferSprite"; without it a ContainerSprite
// stands in and a trace says so) and the controller whose held inputs
// setFocus releases ("com.tamsinvoll.controls.Controller", `instance`,
// `releaseAll`). A class that is not there yet is skipped.

#include <cstdint>

#include "lerp/LerpSprite.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/Focusable.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace orvexfl {

class Application : public lerps::LerpSprite {
 public:
  RT_CLASS(Application)

  static constexpr const char* FRAMEBUFFER_CLASS = "com.tamsinvoll.orvexfl.FramebufferSprite";
  static constexpr const char* CONTROLLER_CLASS = "com.tamsinvoll.controls.Controller";

  // `name` is not used here.
  Application(const rt::String& name, const rt::String& font, int32_t width, int32_t height, bool smooth = true,
              bool framebuffer = false, int32_t pixelScale = 1);

  int32_t _width = 0;
  int32_t _height = 0;
  // A ContainerSprite (or a FramebufferSprite); the whole game picture.
  rt::Ref<ContainerSprite> container;
  // Above the container; its graphics hold the letterbox bars.
  rt::Ref<platform::display::Sprite> top;

  static rt::Ref<Application> instance;
  // The object holding the keyboard focus (a Focusable), or null.
  static rt::Ref<rt::Object> focus;
  // The ButtonFactory the user interface makes buttons with; set by the game.
  static rt::Ref<rt::Object> button_factory;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  // Lays the picture out for the current stage size (the event is not looked at).
  virtual void resize(const rt::Ref<rt::Event>& event);

  // Moves the keyboard focus: always releases the controller's held inputs
  // and clears AdvApp's shift and control flags; when the holder changes,
  // the old one gets loseFocus, the stage focus follows (the target when it
  // is an interactive object, else null) and the new one gets gainFocus.
  // A target that is not a Focusable in C++ is called by name.
  static void setFocus(const rt::Ref<rt::Object>& target,
                       const rt::Ref<platform::events::KeyboardEvent>& event = nullptr);
  static void setFocus(Focusable* target, const rt::Ref<platform::events::KeyboardEvent>& event = nullptr);

 private:
  // The hub's frame listener and the resize listener on the stage, from init to destroy.
  rt::Subscription frame_, resize_;
  rt::Ref<platform::display::Stage> hookStage() const;
};

}  // namespace orvexfl

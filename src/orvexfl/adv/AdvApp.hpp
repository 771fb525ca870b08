#pragma once
// The adventure-application layer between the application frame and the
// game's Main. This is its first, smallest form: only what the frame and the
// keyframe sprites rely on. The pause test `__isPaused` (true while a modal
// window is open), the layer hooks `getUILayer` / `getTransitionLayer` (the
// game answers them; here they throw "abstract method, must override"), and
// the shift / control / focus flags that Application::setFocus and the
// windows read. The rest of the layer (stores, console, key handling,
// resource prefixes) comes with the application layer itself.

#include <cstdint>

#include "orvexfl/Application.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl::adv {

class AdvApp : public orvexfl::Application {
 public:
  RT_CLASS(AdvApp)

  AdvApp(const rt::String& name, const rt::String& font, int32_t width, int32_t height, bool smooth = true,
         bool framebuffer = false, int32_t pixelScale = 1);

  static bool shiftDown;
  static bool ctrlDown;
  static bool hasFocus;

  // The world is paused: a modal window is open (the open-window count is above 0).
  virtual bool __isPaused();
  virtual int32_t getUILayer();
  virtual int32_t getTransitionLayer();
};

}  // namespace orvexfl::adv

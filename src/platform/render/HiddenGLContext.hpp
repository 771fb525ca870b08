#pragma once
// A hidden SDL window with a GL context, for tests, benchmarks and headless
// tools that draw without showing anything: OpenGL ES 2.0 when the driver
// offers it, else desktop GL 2.1 compatibility. It works under any X server
// (Xvfb) and with SDL's offscreen video driver (SDL_VIDEODRIVER=offscreen).
// The context is current on the creating thread after `create`. The
// environment variable CRAGMERE_GL set to "es" or "desktop" allows only that
// kind of context.

#include <memory>
#include <string>

struct SDL_Window;

namespace platform::render {

class HiddenGLContext {
 public:
  // Null when no context can be made (no display, no GL); `whyNot` then
  // holds SDL's reason.
  static std::unique_ptr<HiddenGLContext> create(int width, int height, std::string* whyNot = nullptr);
  ~HiddenGLContext();
  HiddenGLContext(const HiddenGLContext&) = delete;
  HiddenGLContext& operator=(const HiddenGLContext&) = delete;

  void makeCurrent();
  SDL_Window* window() const noexcept { return window_; }

 private:
  HiddenGLContext() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace platform::render

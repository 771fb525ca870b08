#pragma once
// The application's SDL window and its GL context.
//
// open tries, in order, an OpenGL ES 2.0 context and a desktop OpenGL 2.1
// compatibility context, each first on an accelerated surface (when the
// configuration asks for hardware rendering) and then on any; every attempt
// makes its window afresh, since the surface format is chosen with the
// window. The surface has the configured stencil, depth and multisample
// sizes and is double-buffered. When no attempt succeeds, open either
// throws "Cannot open the window: " and SDL's reason, or (allowWithoutGL)
// opens a plain window and hasGL() is false.
//
// SDL's video subsystem must be running. Sizes: windowSize is in the
// system's window units (mouse positions use them), drawableSize in pixels
// (the stage and the renderer use it); they differ on high-density screens.

#include <SDL2/SDL_video.h>

#include <string>

#include "platform/WindowConfig.hpp"

namespace platform::app {

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void open(const WindowConfig& config, bool allowWithoutGL);
  // A window with no drawing context (no GL library is loaded for it).
  void openWithoutGL(const WindowConfig& config);
  void close();
  bool isOpen() const { return window_ != nullptr; }

  SDL_Window* handle() const { return window_; }
  uint32_t id() const;
  bool hasGL() const { return context_ != nullptr; }
  bool isES() const { return es_; }
  // "OpenGL ES 3.2 Mesa ..." and the like; empty without GL.
  const std::string& glVersion() const { return glVersion_; }
  const std::string& glRenderer() const { return glRenderer_; }

  // Waits for the display's refresh on swap when on; false when the driver refuses.
  bool setVsync(bool on);
  bool vsyncActive() const { return vsync_; }
  void swap();

  void windowSize(int& w, int& h) const;
  void drawableSize(int& w, int& h) const;
  bool fullscreen() const;
  // Desktop-sized full screen or back to the window; false when refused.
  bool setFullscreen(bool on);
  bool minimized() const;

 private:
  bool tryOpen(const WindowConfig& config, bool es, bool accelerated, std::string& error);

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool es_ = false;
  bool vsync_ = false;
  std::string glVersion_;
  std::string glRenderer_;
};

}  // namespace platform::app

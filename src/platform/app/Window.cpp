/*
 * Creates and destroys one SDL window with an optional GL context, and answers questions about it.
 * open() passes each attempt to tryOpen(), which stores the handles once both window and context
 * exist, so window_ and context_ double as the state the other methods test. If no attempt
 * succeeds, openWithoutGL() may leave a window with a null context_, and swapping, vsync and the
 * drawable size then take their plain-window branch. close() puts the fields back to their initial
 * values; it runs before each opening and on destruction.
 */
#include "platform/app/Window.hpp"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include "runtime/Throw.hpp"

namespace platform::app {

namespace {

constexpr unsigned kGlVersion = 0x1F02;   // GL_VERSION
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
using GetString = const unsigned char* (*)(unsigned);

// Needs a current context, which SDL_GL_CreateContext provides in tryOpen(). A missing entry point
// or a null answer becomes an empty string, because building a std::string from null is undefined.
std::string glString(unsigned name) {
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* s = get ? get(name) : nullptr;
  return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

// Keeps every library loaded now (the GL driver and what SDL loaded for the
// window) in the process for good. SDL unloads the driver when its video
// subsystem stops; loading it again for the next window is slow, and memory
// the driver hands out stays reachable only through it.
void pinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // The main program is listed with an empty name and is skipped. RTLD_NOLOAD finds a
        // library already in memory without loading one, and RTLD_NODELETE makes it stay after its
        // last dlclose, so the returned handle can be dropped.
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        // A nonzero result would end the walk at this library.
        return 0;
      },
      nullptr);
}

Uint32 windowFlags(const WindowConfig& c, bool gl) {
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (gl) flags |= SDL_WINDOW_OPENGL;
  if (c.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (c.borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (c.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  return flags;
}

// Tests for presence, not value, so a configured 0 stays a real coordinate. The display index
// matters just for an axis without a position.
int position(const std::optional<int32_t>& p, int display) {
  return p ? *p : static_cast<int>(SDL_WINDOWPOS_UNDEFINED_DISPLAY(display));
}

}  // namespace

Window::~Window() { close(); }

bool Window::tryOpen(const WindowConfig& c, bool es, bool accelerated, std::string& error) {
  // Attributes are global to SDL and outlast a failed attempt. Without the reset, the accelerated
  // requirement of an earlier attempt would carry over into the later ones.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, c.stencilBuffer ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, c.depthBuffer ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, c.antialiasing > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, c.antialiasing > 0 ? c.antialiasing : 0);
  if (accelerated) SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);

  const std::string title = c.windowTitle().std();
  SDL_Window* w = SDL_CreateWindow(title.c_str(), position(c.x, c.display), position(c.y, c.display), c.width,
                                   c.height, windowFlags(c, true));
  if (!w) {
    error = SDL_GetError();
    return false;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    // The reason is copied before SDL_DestroyWindow, which could replace SDL's error text.
    error = SDL_GetError();
    SDL_DestroyWindow(w);
    return false;
  }
  window_ = w;
  context_ = ctx;
  es_ = es;
  glVersion_ = glString(kGlVersion);
  glRenderer_ = glString(kGlRenderer);
  pinLoadedLibraries();
  return true;
}

void Window::open(const WindowConfig& c, bool allowWithoutGL) {
  close();
  std::string error;
  // Both accelerated attempts come before the unrestricted ones; without c.hardware the last two
  // alone run. If all fail, error holds the reason of the last attempt.
  const bool tries[][2] = {{true, true}, {false, true}, {true, false}, {false, false}};  // {es, accelerated}
  for (const auto& t : tries) {
    if (t[1] && !c.hardware) continue;
    if (tryOpen(c, t[0], t[1], error)) break;
  }
  if (!context_) {
    if (!allowWithoutGL) rt::throwString("Cannot open the window: " + error);
    openWithoutGL(c);
    return;
  }
  // Comes last because the swap interval belongs to the current context. A refusal does not fail
  // the opening; it shows in vsyncActive().
  setVsync(c.vsync);
}

void Window::openWithoutGL(const WindowConfig& c) {
  close();
  const std::string title = c.windowTitle().std();
  window_ = SDL_CreateWindow(title.c_str(), position(c.x, c.display), position(c.y, c.display), c.width, c.height,
                             windowFlags(c, false));
  if (!window_) rt::throwString(std::string("Cannot open the window: ") + SDL_GetError());
  setVsync(c.vsync);
}

void Window::close() {
  // The context goes before the window it was made for. Nulling both pointers lets close() run
  // again without touching SDL, as when open() falls back to openWithoutGL().
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  es_ = false;
  vsync_ = false;
  glVersion_.clear();
  glRenderer_.clear();
}

uint32_t Window::id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

bool Window::setVsync(bool on) {
  if (!context_) {
    vsync_ = false;
    // With no context there is no interval to set: asking for off succeeds, asking for on is
    // refused.
    return !on;
  }
  const bool ok = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
  vsync_ = on && ok;
  return ok;
}

void Window::swap() {
  if (context_) SDL_GL_SwapWindow(window_);
}

void Window::windowSize(int& w, int& h) const {
  w = h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
}

void Window::drawableSize(int& w, int& h) const {
  w = h = 0;
  if (!window_) return;
  if (context_)
    SDL_GL_GetDrawableSize(window_, &w, &h);
  else
    SDL_GetWindowSize(window_, &w, &h);
}

bool Window::fullscreen() const {
  // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so one test covers both
  // kinds.
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool Window::setFullscreen(bool on) {
  if (!window_) return false;
  return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool Window::minimized() const {
  return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

}  // namespace platform::app

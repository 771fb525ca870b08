/*
 * Opens an invisible SDL window with a GL context, trying OpenGL ES first and desktop GL second.
 * `create` gathers the video subsystem, window and context in one object whose destructor releases
 * them, so a failed attempt is undone when it returns null. The attributes from `requestContext`
 * must be set before each window is created, because SDL reads them then.
 */
#include "platform/render/HiddenGLContext.hpp"

#include <SDL2/SDL.h>

#include <string>

namespace platform::render {

namespace {

void requestContext(bool es) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

std::unique_ptr<HiddenGLContext> HiddenGLContext::create(int width, int height, std::string* whyNot) {
  // Nothing is shown, so the screen saver is left alone (and SDL opens no
  // session bus connection for it).
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (whyNot) *whyNot = SDL_GetError();
    return nullptr;
  }
  // Made only once the video subsystem is up, since the destructor's SDL_QuitSubSystem must match
  // one successful init.
  std::unique_ptr<HiddenGLContext> c(new HiddenGLContext());
  // CRAGMERE_GL=es or =desktop asks for one kind only (to test both).
  const char* only = SDL_getenv("CRAGMERE_GL");
  // A value other than "es" or "desktop" matches neither test below, so both kinds are tried.
  const std::string want = only ? only : "";
  for (bool es : {true, false}) {
    if ((want == "es" && !es) || (want == "desktop" && es)) continue;
    requestContext(es);
    c->window_ = SDL_CreateWindow("render", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!c->window_) continue;
    c->context_ = SDL_GL_CreateContext(c->window_);
    if (c->context_) break;
    // The window was made for the rejected attributes, so the next kind gets a new one. Nulling
    // the pointer keeps the destructor from destroying it again.
    SDL_DestroyWindow(c->window_);
    c->window_ = nullptr;
  }
  if (!c->context_) {
    if (whyNot) *whyNot = SDL_GetError();
    return nullptr;  // the destructor gives the video subsystem back
  }
  SDL_GL_MakeCurrent(c->window_, c->context_);
  return c;
}

HiddenGLContext::~HiddenGLContext() {
  // The context goes before the window it draws to.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void HiddenGLContext::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

}  // namespace platform::render

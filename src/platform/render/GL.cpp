/*
 * Fills the GL function table through a loader, then uses the loaded entries to query the context.
 * A table is returned only when every listed function was found, so callers need no null checks on
 * its members.
 */
#include "platform/render/GL.hpp"

#include <SDL2/SDL.h>

#include <string>

#include "runtime/Throw.hpp"

namespace platform::render {

namespace {

void* sdlProc(const char* name) { return SDL_GL_GetProcAddress(name); }

// A function of the table, or its EXT form (framebuffer objects on older
// desktop drivers).
void* find(void* (*getProc)(const char*), const char* name) {
  // The plain name goes first; the EXT name is tried only when that gives null.
  if (void* p = getProc(name)) return p;
  return getProc((std::string(name) + "EXT").c_str());
}

}  // namespace

GL GL::loadCurrent() {
  if (!SDL_GL_GetCurrentContext()) rt::throwString("No GL context");
  return load(&sdlProc);
}

GL GL::load(void* (*getProc)(const char*)) {
  GL gl;
// Expands to one lookup per table entry and throws at the first missing one.
#define PLATFORM_RENDER_GL_LOAD(type, member, name)                            \
  gl.member = reinterpret_cast<type>(find(getProc, #name));                    \
  if (!gl.member) rt::throwString(rt::String("Missing GL function: ") + #name);
  PLATFORM_RENDER_GL_FUNCTIONS(PLATFORM_RENDER_GL_LOAD)
#undef PLATFORM_RENDER_GL_LOAD
  const char* v = reinterpret_cast<const char*>(gl.getString(GL_VERSION));
  const char* r = reinterpret_cast<const char*>(gl.getString(GL_RENDERER));
  if (!v) rt::throwString("No GL context");
  gl.version = v;
  // Building a std::string from null is undefined, hence the empty fallback.
  gl.renderer = r ? r : "";
  // Searching from position 0 makes rfind a prefix test.
  gl.es = gl.version.rfind("OpenGL ES", 0) == 0;
  gl.getIntegerv(GL_MAX_TEXTURE_SIZE, &gl.maxTextureSize);
  return gl;
}

}  // namespace platform::render

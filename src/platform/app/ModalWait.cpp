/*
 * Keeps SDL's event queue moving while a system dialog holds up the frame loop. pump and finish
 * both let SDL collect new events and then run filterQueue, which takes events out, discards those
 * dropped() names and puts the rest back in order. A quit request is both put back and reported,
 * so later pumps answer false again while it stays queued. parentWindow stands apart and only
 * names the program's window.
 */
#include "platform/app/ModalWait.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform::app {

namespace {

// A stick within this of its centre is at rest.
constexpr int kStickRest = 8000;
// Events looked at per pump, so a flood cannot hold the wait up.
constexpr int kChunk = 256;
constexpr int kMaxChunks = 64;

bool videoRunning() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

bool ModalWait::dropped(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYUP:
    case SDL_MOUSEBUTTONUP:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_JOYBUTTONUP:
      return false;
    case SDL_CONTROLLERAXISMOTION:
      // Movement near the centre is kept, so that a stick pushed before the dialog is seen to
      // return: 7999 stays, 8000 is dropped.
      return std::abs(static_cast<int>(e.caxis.value)) >= kStickRest;
    case SDL_JOYAXISMOTION:
      return std::abs(static_cast<int>(e.jaxis.value)) >= kStickRest;
    case SDL_KEYDOWN:
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING_EXT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL:
    case SDL_JOYBALLMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERTOUCHPADDOWN:
    case SDL_CONTROLLERTOUCHPADMOTION:
    case SDL_CONTROLLERTOUCHPADUP:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_DOLLARGESTURE:
    case SDL_MULTIGESTURE:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE:
      return true;
    // Anything not listed stays queued, SDL_QUIT and window events among them.
    default:
      return false;
  }
}

bool ModalWait::filterQueue() {
  std::vector<SDL_Event> kept;
  bool quit = false;
  SDL_Event chunk[kChunk];
  // At most 64 chunks of 256 events, 16384 in all, are taken per call.
  for (int round = 0; round < kMaxChunks; ++round) {
    // SDL_GETEVENT removes the events it returns, so each one must be either kept for re-queueing
    // or given up for good.
    const int n = SDL_PeepEvents(chunk, kChunk, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (n <= 0) break;
    for (int i = 0; i < n; ++i) {
      SDL_Event& e = chunk[i];
      if (!dropped(e)) {
        if (e.type == SDL_QUIT) quit = true;
        kept.push_back(e);
        continue;
      }
      // A dropped file's or text's name is handed over with its event.
      if ((e.type == SDL_DROPFILE || e.type == SDL_DROPTEXT) && e.drop.file != nullptr) SDL_free(e.drop.file);
    }
    if (n < kChunk) break;
  }
  // Back in their order, in front of anything SDL queued meanwhile (nothing: this thread is SDL's).
  if (!kept.empty()) SDL_PeepEvents(kept.data(), static_cast<int>(kept.size()), SDL_ADDEVENT, 0, 0);
  return quit;
}

bool ModalWait::pump() {
  if (!videoRunning()) return true;
  SDL_PumpEvents();
  return !filterQueue();
}

void ModalWait::finish() {
  if (!videoRunning()) return;
  // Collects input that arrived since the last pump, so that the filter drops it too.
  SDL_PumpEvents();
  filterQueue();
}

std::string ModalWait::parentWindow() {
  if (!videoRunning()) return std::string();
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (window == nullptr) window = SDL_GetKeyboardFocus();
  if (window == nullptr) return std::string();
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo reads the caller's SDL version from the struct, so it must be filled in
  // before the call.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return std::string();
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) {
    char text[32];
    std::snprintf(text, sizeof(text), "x11:0x%lx", static_cast<unsigned long>(info.info.x11.window));
    return text;
  }
#endif
  return std::string();
}

}  // namespace platform::app

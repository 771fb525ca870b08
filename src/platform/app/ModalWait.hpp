#pragma once
// Waiting for a system dialog (a file dialog) on the main thread: the frame
// loop is held up for as long as it is open, but the window must go on
// answering the desktop (or the desktop reports it as hung) without the
// game seeing anything.
//
// `pump` is called every few milliseconds while the dialog is open: SDL
// reads the window system's events (and so answers the desktop's pings);
// of the events it queues, input (keys, typed text, mouse, gamepad presses
// and stick moves, touches, dropped files) is dropped, while releases (a
// key, mouse or gamepad button let go, a stick back at rest), window and
// device events and a quit request stay queued for the frames after the
// dialog. It answers false once a quit request is queued: the dialog is to
// close. `finish` drops the input queued when the dialog closed.
//
// Main thread only; without SDL's video running both do nothing.

#include <SDL2/SDL_events.h>

#include <string>

namespace platform::app {

class ModalWait {
 public:
  static bool pump();
  static void finish();
  // The program's window as the desktop names it ("x11:0x3a00007"), or ""
  // (no window, or a window system without such names).
  static std::string parentWindow();
  // Whether the dialog drops this event.
  static bool dropped(const SDL_Event& e);

 private:
  // Drops the queued input; true when a quit request is among what stays.
  static bool filterQueue();
};

}  // namespace platform::app

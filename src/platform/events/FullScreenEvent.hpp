#pragma once
// The window entering or leaving full screen ("fullScreen", sent by the
// stage): `fullScreen` is the new state, `interactive` whether keyboard input
// stays available (always true for the full-screen state this platform
// offers). Never bubbles.

#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace platform::events {

class FullScreenEvent : public rt::Event {
 public:
  RT_CLASS(FullScreenEvent)

  static inline const rt::Atom FULL_SCREEN{"fullScreen"};

  explicit FullScreenEvent(rt::Atom type, bool bubbles = false, bool cancelable = false, bool fullScreen = false,
                           bool interactive = false);
  explicit FullScreenEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  bool fullScreen = false;
  bool interactive = false;

  rt::Ref<rt::Event> clone() override;
};

}  // namespace platform::events

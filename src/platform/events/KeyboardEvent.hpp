#pragma once
// A key going down or up ("keyDown", "keyUp"). The stage sends it to the
// object that holds the keyboard focus (the stage itself when nothing does);
// it bubbles from there to the stage, so stage listeners hear every key.
// `keyCode` is the classic key code (Enter 13, Shift 16, A 65, ...),
// `charCode` the character the key produced (0 for none).

#include <cstdint>

#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace platform::events {

class KeyboardEvent : public rt::Event {
 public:
  RT_CLASS(KeyboardEvent)

  static inline const rt::Atom KEY_DOWN{"keyDown"};
  static inline const rt::Atom KEY_UP{"keyUp"};

  explicit KeyboardEvent(rt::Atom type, bool bubbles = true, bool cancelable = false, int32_t charCode = 0,
                         int32_t keyCode = 0, bool ctrlKey = false, bool altKey = false, bool shiftKey = false);
  explicit KeyboardEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  int32_t charCode = 0;
  int32_t keyCode = 0;
  bool ctrlKey = false;
  bool altKey = false;
  bool shiftKey = false;

  rt::Ref<rt::Event> clone() override;
};

}  // namespace platform::events

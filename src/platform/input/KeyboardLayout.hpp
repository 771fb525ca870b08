#pragma once
// What the system's active keyboard layout puts on the physical keys: the
// key (SDL's key code: lower-case ASCII for letters and punctuation) that the
// key at the position of a US-layout letter produces. SDL learns the layout
// from the window system when video starts; before that (or without video)
// the answer is 0 (unknown). Main thread only.

#include <cstdint>

namespace platform::input {

class KeyboardLayout {
 public:
  // `usLetter` 'a' .. 'z': the key at that letter's place on a US keyboard.
  static int32_t keyAt(char usLetter);
};

}  // namespace platform::input

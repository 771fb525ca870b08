#pragma once
// Blend modes of display objects (`blendMode`), as integers: the modes in
// alphabetical order, so DIFFERENCE is 3 (the text caret draws with it).
// The renderer decides how each is drawn; NORMAL is the default and means
// "inherit the parent's mode" when the renderer composes the tree.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"

namespace platform::display {

class BlendMode : public rt::Object {
 public:
  RT_CLASS(BlendMode)

  static constexpr int32_t ADD = 0;
  static constexpr int32_t ALPHA = 1;
  static constexpr int32_t DARKEN = 2;
  static constexpr int32_t DIFFERENCE = 3;
  static constexpr int32_t ERASE = 4;
  static constexpr int32_t HARDLIGHT = 5;
  static constexpr int32_t INVERT = 6;
  static constexpr int32_t LAYER = 7;
  static constexpr int32_t LIGHTEN = 8;
  static constexpr int32_t MULTIPLY = 9;
  static constexpr int32_t NORMAL = 10;
  static constexpr int32_t OVERLAY = 11;
  static constexpr int32_t SCREEN = 12;
  static constexpr int32_t SUBTRACT = 13;
};

}  // namespace platform::display

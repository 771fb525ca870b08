#pragma once
// The credits roll's segments: the texts of the data ("credits" elements)
// and the roll's total length in frames.
// Interim: the segments and the length only; the roll itself comes later.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Array.hpp"

namespace mining::ui {

class Credits : public rt::Object {
 public:
  RT_CLASS(Credits)

  // The texts in data order; null until the first.
  static rt::Ref<rt::Array<rt::String>> segments;
  // The roll's length in frames.
  static int32_t duration;
  // Appends a text and adds 60 frames per unit of time to the length.
  static void addSegment(const rt::String& text, int32_t time);
  // No segments, length 1000.
  static void reset();

 private:
  Credits() = default;
};

}  // namespace mining::ui

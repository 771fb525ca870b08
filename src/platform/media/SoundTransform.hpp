#pragma once
// Volume and pan of a playing sound: volume 0 (silent) to 1 (as recorded;
// more amplifies), pan -1 (left) to 1 (right), 0 in the middle. A channel
// takes a copy when one is assigned, so changing this object afterwards
// does nothing until it is assigned again.

#include "runtime/ClassBuilder.hpp"

namespace platform::media {

class SoundTransform : public rt::Object {
 public:
  RT_CLASS(SoundTransform)

  explicit SoundTransform(double volume = 1, double pan = 0) : volume(volume), pan(pan) {}
  explicit SoundTransform(rt::EmptyTag) {}

  double volume = 1;
  double pan = 0;
};

}  // namespace platform::media

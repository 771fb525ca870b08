#pragma once
// The clock of the HUD: a back image, a hand turning with the time of day
// and a top image; the hand turns in steps of `step` degrees.
// Interim: nothing is drawn; the clock keeps its three image names and step.

#include "runtime/ClassBuilder.hpp"

namespace mining::renderer {

class ClockRenderer : public rt::Object {
 public:
  RT_CLASS(ClockRenderer)

  ClockRenderer(const rt::String& back, const rt::String& hand, const rt::String& top, double step)
      : back(back), hand(hand), top(top), step(step) {}
  explicit ClockRenderer(rt::EmptyTag) {}

  rt::String back;
  rt::String hand;
  rt::String top;
  double step = 1;
};

}  // namespace mining::renderer

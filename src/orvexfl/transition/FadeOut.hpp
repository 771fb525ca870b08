#pragma once
// A full-screen black fade that hides a change of scene. The black
// rectangle (the running application's _width x _height, read once) fades
// in over `time` frames; then the callback runs once, on a black screen, and
// the fade goes away over `time` frames and removes itself. A confirm or
// cancel during the fade-in runs the callback at once and removes the fade in
// the same frame; during the fade back it only removes it. A callback that
// rebuilt the scene (removing everything from the transition layer) finds
// the fade added again before it fades back.
//
// The callback is taken and its field cleared before it is called, and it
// runs with TouchAdapter.__is_action_key as it was when the fade was made,
// restored afterwards by a scope guard: a throwing or re-entrant callback
// cannot run twice or leave the flag changed. A callback that throws does not
// leave the screen covered either: the fade goes back (or, when skipped, is
// removed) and the error passes on to the caller afterwards.

#include "orvexfl/transition/Transition.hpp"

namespace orvexfl::transition {

class FadeOut : public Transition {
 public:
  RT_CLASS(FadeOut)

  FadeOut(const rt::Ref<rt::Function>& func, int32_t time);

  rt::Ref<rt::Function> func;
  bool __is_action_key = false;

  void fade(int32_t time);
  void runComplete();
  void onEmptySelect() override;
};

}  // namespace orvexfl::transition

#pragma once
// One animation of one keyframe kind: from `from` (at frame 0, the value the
// object had when the animation started) to `to` (at `to.getFrame()`). The
// track is running while both are set and idle otherwise.
//
// advanceFrame adds the delta to `frame` (never below 0), applies the
// keyframe for that frame count to the object and, on the step that reaches
// `to`, applies `to` itself, goes idle and hands its callback to the caller's
// list (a step without a list drops it). In between it lets the keyframe kind
// write the blended values straight onto the object (Keyframe::applyBetween)
// instead of making an in-between keyframe on every frame; kinds that do not
// offer that get their interp result applied. getKeyframe gives `from` up to
// from's frame, `to` from to's frame on, and from.interp(this, to, t) in
// between, t = (frame - f0) / (f1 - f0). interp(a, b, t) is the linear blend
// the keyframe kinds call back.
//
// Plain object: renderers and script handlers also step single tracks.

#include "lerp/Keyframe.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"

namespace lerps {

class LerpTrack : public rt::Object {
 public:
  RT_CLASS(LerpTrack)

  using Callbacks = rt::Array<rt::Ref<rt::Function>>;

  explicit LerpTrack(rt::Ref<rt::ClassValue> keyframeClass) : keyframe_class(std::move(keyframeClass)) {}
  explicit LerpTrack(rt::EmptyTag) {}

  rt::Ref<rt::ClassValue> keyframe_class;  // the kind this track animates
  double frame = 0;                         // frames since the start; 0 when idle
  rt::Ref<Keyframe> from;
  rt::Ref<Keyframe> to;
  rt::Ref<rt::Function> onComplete;  // called once when the track reaches `to`
  // The start keyframe of the run that ended last, kept for the next run of
  // this track to reuse (endless loops restart a track every leg); not
  // reflected, and it holds no references.
  rt::Ref<Keyframe> spare;

  // True while the track still runs after this step; false when it finished
  // now or was idle.
  bool advanceFrame(const rt::Ref<platform::display::DisplayObject>& obj, double delta,
                    const rt::Ref<Callbacks>& complete);
  rt::Ref<Keyframe> getKeyframe(double frame);
  // (1 - t) * a + b * t
  virtual double interp(double a, double b, double t) { return (1 - t) * a + b * t; }
};

}  // namespace lerps

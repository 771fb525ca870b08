#pragma once
// A sprite's running animations, one LerpTrack per keyframe kind.
//
// advanceFrame(obj, delta) steps every track in the map's key order, removes
// the finished ones from the map and only then runs their callbacks, in the
// order they finished; so a callback may start a new animation of the same
// kind (it gets a fresh track) or of any other. The callbacks of one step are
// moved out of `complete` into a list of the step's own before the first is
// called: a callback that steps this track set again (directly or through its
// sprite) runs its own step's callbacks there, and none is lost or called
// twice. A callback that throws ends the step; the callbacks after it do not
// run (the tracks were already applied and the finished ones removed).
//
// `remove` is scratch space shared by every track set (the keys to drop);
// a step must not start another from inside its key walk (apply), only from
// its callbacks.

#include <array>
#include <cstddef>
#include <vector>

#include "lerp/Tracks.hpp"

namespace lerps {

class LerpTracks : public Tracks {
 public:
  RT_CLASS(LerpTracks)

  LerpTracks() : complete(rt::make<LerpTrack::Callbacks>()) {}
  explicit LerpTracks(rt::EmptyTag) : Tracks(rt::EmptyTag{}) {}

  rt::Ref<LerpTrack::Callbacks> complete;  // callbacks gathered by the current step
  static rt::Ref<rt::Array<rt::String>> remove;

  rt::Ref<LerpTrack> createTrack(const rt::Ref<rt::ClassValue>& keyframeClass) override;
  void advanceFrame(const rt::Ref<platform::display::DisplayObject>& obj, double delta);
  // advanceFrame for a caller that holds this track set for the length of the call.
  void __step(const rt::Ref<platform::display::DisplayObject>& obj, double delta);
  // True when no track has both `from` and `to` set (also for an empty map).
  bool isEmpty() const;
  // A finished track of the kind kept for reuse (taken out of the keep), or
  // null: a leg that restarts its kind from its completion then costs no new
  // track. The step keeps the last few tracks it removed.
  rt::Ref<LerpTrack> takeFinished(const rt::ClassInfo& kind);

 private:
  static constexpr size_t kKeptTracks = 4;
  // Idle tracks only (no callback, no keyframes but `spare`), the first
  // `kept_` slots: a fixed keep, so keeping a track never allocates (a
  // sprite's set is dropped when its last track ends and made anew by its
  // next animation, so a growing list would allocate in the frames again).
  std::array<rt::Ref<LerpTrack>, kKeptTracks> finished_;
  size_t kept_ = 0;
};

}  // namespace lerps

#pragma once
// The keyframe-animated sprite: the engine that almost every visible class
// stands on. `lerp(k, frames, onComplete)` animates the property of k's kind
// from the value the sprite has now to k's value over `frames` frames and
// then calls back; one track per kind, so kinds run side by side and a
// second lerp of a kind retargets its running track (restarting from the
// value shown, dropping the earlier callback uncalled). Nothing is applied
// at once: the first value shows at the next step.
//
// This base has no driver: it is stepped by explicit advanceFrame calls
// (its owner's, or a modal transition's). LerpSprite steps itself from the
// stage's frame event, LerpSpriteFL is stepped by the frame hub.
//
// `tracks` is made by the first lerp and dropped by the first step after
// which nothing runs, so an idle sprite costs one test per step; the drivers
// let a plain sprite without tracks rest (not stepped at all) until the next
// lerp, or a track set written by name, wakes it. Running
// animations survive removal from the stage.
//
// The scaleX setter announces every change of the value (not only of sign)
// as "update_facing" on `__dispatcher`, when that is set and alive.
//
// The stage hooks are InitSprite's (which throw when called): the program
// makes no plain LerpSpriteBase, every concrete class derives from a driver
// or brings its own init and destroy, and none calls InitSprite's.

#include "lerp/Keyframe.hpp"
#include "lerp/LerpTracks.hpp"
#include "lerp/Lerpable.hpp"
#include "orvexfl/InitSprite.hpp"
#include "runtime/Atom.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace lerps {

class LerpSpriteBase : public orvexfl::InitSprite, public Lerpable {
 public:
  RT_CLASS(LerpSpriteBase)

  static inline const rt::Atom UPDATE_FACING{"update_facing"};

  LerpSpriteBase() = default;

  rt::Ref<LerpTracks> tracks;  // running animations; null while none runs
  rt::Ref<LerpTracks> get_tracks() const { return tracks; }
  void set_tracks(const rt::Ref<LerpTracks>& t);
  double frameSpeed = 1.0;     // multiplier of the drivers' delta; 0 or less freezes them
  // Receives "update_facing"; held weakly (it is usually the world object
  // that owns this sprite).
  rt::WeakRef<rt::EventDispatcher> __dispatcher;
  rt::Ref<rt::EventDispatcher> get___dispatcher() const { return __dispatcher.lock(); }
  void set___dispatcher(const rt::Ref<rt::EventDispatcher>& d) { __dispatcher = d; }

  // Starts or retargets the animation of k's kind (k must not be null).
  void lerp(const rt::Ref<Keyframe>& k, int32_t frames, const rt::Ref<rt::Function>& onComplete = nullptr);
  // True when a modal transition that shows this sprite must step it itself.
  virtual bool canAdvanceModal();
  // Steps every running track by delta and runs the callbacks of those that finished.
  virtual void advanceFrame(double delta);

  double set_scaleX(double value) override;

 protected:
  // Called by every lerp and by a track set written by name: a driver
  // that let the sprite rest takes it up again.
  virtual void tracksStarted() {}
  // True when the sprite is of exactly the class `self` names (not a
  // subclass, in C++ or a script, which may do frame work of its own): the
  // drivers then know that their step does nothing while it has no tracks.
  bool restsWithoutTracks(const rt::ClassInfo& self) const { return __class() == &self; }
};

}  // namespace lerps

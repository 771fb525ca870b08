#include "lerp/LerpSpriteBase.hpp"

#include "runtime/Event.hpp"

namespace lerps {

void LerpSpriteBase::lerp(const rt::Ref<Keyframe>& k, int32_t frames, const rt::Ref<rt::Function>& onComplete) {
  if (!tracks) tracks = rt::make<LerpTracks>();
  tracksStarted();  // also when a track set was written around the setter
  const rt::ClassInfo* kind = k->__class();
  const rt::String& key = Tracks::keyOf(*kind);
  rt::Ref<Tracks::Map> map = tracks->tracks;
  const rt::Ref<LerpTrack>* found = map->find(key);
  rt::Ref<LerpTrack> track = found ? *found : nullptr;
  if (!track) {
    track = tracks->takeFinished(*kind);
    if (!track) track = tracks->createTrack(kind->value());
    map->set(key, track);
  }
  // The start keyframe: blank (no constructor default reaches it), or the
  // start keyframe of the track's last run when nothing else holds it, then
  // the target's settings (every value field), then the sprite's current
  // value, at frame 0.
  rt::Ref<Keyframe> from;
  if (track->spare && track->spare->__class() == kind && track->spare->refCount() == 1)
    from = std::move(track->spare);
  else
    from = rt::cast<Keyframe>(kind->createEmpty());
  track->spare = nullptr;
  track->from = from;
  from->set(k);
  from->setFromObject(rt::Ref<platform::display::DisplayObject>(this));
  from->setFrame(0);
  track->frame = 0;
  track->to = k;
  k->setFrame(frames);
  track->onComplete = onComplete;
}

bool LerpSpriteBase::canAdvanceModal() { return true; }

void LerpSpriteBase::set_tracks(const rt::Ref<LerpTracks>& t) {
  const bool started = !tracks && t;
  tracks = t;
  if (started) tracksStarted();
}

void LerpSpriteBase::advanceFrame(double delta) {
  if (tracks) {
    // Held for the step: a callback may drop the set, or the sprite's last owner.
    rt::Ref<LerpTracks> t = tracks;
    t->__step(rt::Ref<platform::display::DisplayObject>(this), delta);
  }
  if (tracks && tracks->isEmpty()) tracks = nullptr;
}

double LerpSpriteBase::set_scaleX(double value) {
  rt::Ref<rt::EventDispatcher> target = __dispatcher.lock();
  bool changed = target && value != get_scaleX();
  double r = InitSprite::set_scaleX(value);
  // The event does not bubble, so only the target's own listeners hear it:
  // without one no event is made (turning while walking allocates nothing).
  if (changed && target->hasEventListener(UPDATE_FACING)) target->dispatchEvent(rt::make<rt::Event>(UPDATE_FACING));
  return r;
}

}  // namespace lerps

RT_REGISTER(lerps::LerpSpriteBase, "com.tamsinvoll.lerp.LerpSpriteBase", orvexfl::InitSprite)
void lerps::LerpSpriteBase::__reflect(rt::ClassBuilder<LerpSpriteBase>& b) {
  using L = LerpSpriteBase;
  b.ctor<>()
      .implements(Lerpable::__staticClass())
      .property("tracks", &L::tracks, &L::get_tracks, &L::set_tracks)
      .field("frameSpeed", &L::frameSpeed)
      .property("__dispatcher", &L::get___dispatcher, &L::set___dispatcher)
      .staticValue("UPDATE_FACING", UPDATE_FACING)
      .method("lerp", &L::lerp)
      .method("advanceFrame", &L::advanceFrame)
      .method("canAdvanceModal", &L::canAdvanceModal)
      .method("set_scaleX", &L::set_scaleX);
}

#include "lerp/LerpTracks.hpp"

#include <vector>

namespace lerps {

rt::Ref<rt::Array<rt::String>> LerpTracks::remove = rt::make<rt::Array<rt::String>>();

rt::Ref<LerpTrack> LerpTracks::createTrack(const rt::Ref<rt::ClassValue>& keyframeClass) {
  return rt::make<LerpTrack>(keyframeClass);
}

void LerpTracks::advanceFrame(const rt::Ref<platform::display::DisplayObject>& obj, double delta) {
  rt::Ref<LerpTracks> hold(this);  // a callback may drop the sprite's reference to this set
  __step(obj, delta);
}

void LerpTracks::__step(const rt::Ref<platform::display::DisplayObject>& obj, double delta) {
  if (!complete) complete = rt::make<LerpTrack::Callbacks>();
  if (!remove) remove = rt::make<rt::Array<rt::String>>();
  if (!tracks) tracks = rt::make<Map>();
  complete->items().clear();
  rt::Ref<rt::Array<rt::String>> rem = remove;
  rem->items().clear();

  // The walk reads entries by position, so a track added meanwhile (by a
  // setter override that starts an animation) is simply visited too. The map
  // keeps each track alive meanwhile: nothing removes entries during the walk,
  // and lerp only replaces entries that hold no track.
  rt::Ref<Map> map = tracks;
  for (auto it = map->begin(); it != map->end(); ++it) {
    LerpTrack* track = it->value.get();
    if (track && !track->advanceFrame(obj, delta, complete)) rem->push(it->key);
  }
  for (const rt::String& key : rem->items()) {
    // The finished track is kept for the next lerp of its kind (when nothing
    // else holds it), then leaves the map.
    if (const rt::Ref<LerpTrack>* t = map->find(key)) {
      if (*t && kept_ < kKeptTracks && (*t)->refCount() == 1 && !(*t)->from && !(*t)->to && !(*t)->onComplete)
        finished_[kept_++] = *t;
    }
    map->remove(key);
  }
  rem->items().clear();

  if (complete->items().empty()) return;
  rt::Ref<LerpTrack::Callbacks> list = complete;
  std::vector<rt::Ref<rt::Function>> run;
  run.swap(list->items());
  for (rt::Ref<rt::Function>& cb : run) {
    if (cb) cb->call(rt::Args());
  }
  // The list's storage goes back for the next step, unless a nested step
  // gave it storage of its own meanwhile.
  if (list->items().empty() && list->items().capacity() < run.capacity()) {
    run.clear();
    list->items().swap(run);
  }
}

rt::Ref<LerpTrack> LerpTracks::takeFinished(const rt::ClassInfo& kind) {
  for (size_t i = 0; i < kept_; ++i) {
    LerpTrack* t = finished_[i].get();
    if (t && t->keyframe_class && t->keyframe_class->info() == &kind && t->refCount() == 1 && !t->from && !t->to &&
        !t->onComplete) {
      rt::Ref<LerpTrack> out = std::move(finished_[i]);
      for (size_t j = i + 1; j < kept_; ++j) finished_[j - 1] = std::move(finished_[j]);
      finished_[--kept_] = nullptr;
      return out;
    }
  }
  return nullptr;
}

bool LerpTracks::isEmpty() const {
  if (!tracks) return true;
  for (const auto& e : *tracks) {
    if (e.value && e.value->from && e.value->to) return false;
  }
  return true;
}

}  // namespace lerps

RT_REGISTER(lerps::LerpTracks, "com.tamsinvoll.lerp.LerpTracks", lerps::Tracks)
void lerps::LerpTracks::__reflect(rt::ClassBuilder<LerpTracks>& b) {
  b.ctor<>()
      .field("complete", &LerpTracks::complete)
      .staticField("remove", &LerpTracks::remove)
      .method("createTrack", &LerpTracks::createTrack)
      .method("advanceFrame", &LerpTracks::advanceFrame)
      .method("isEmpty", &LerpTracks::isEmpty);
}

#pragma once
// The base of track sets: `tracks` maps the name of a keyframe kind (the
// reflected class name, e.g. "com.tamsinvoll.lerp.YKeyframe"; see keyOf) to
// its track. createTrack makes the track of a kind; this base makes none.

#include "lerp/LerpTrack.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/StringMap.hpp"

namespace lerps {

class Tracks : public rt::Object {
 public:
  RT_CLASS(Tracks)

  using Map = rt::StringMap<rt::Ref<LerpTrack>>;

  Tracks() : tracks(rt::make<Map>()) {}
  explicit Tracks(rt::EmptyTag) {}

  rt::Ref<Map> tracks;

  virtual rt::Ref<LerpTrack> createTrack(const rt::Ref<rt::ClassValue>& keyframeClass);

  // The map key of a keyframe kind.
  static const rt::String& keyOf(const rt::ClassInfo& kind) { return kind.name(); }
};

}  // namespace lerps

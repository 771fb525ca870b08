/*
 * Reflects the track map and a createTrack that returns null, so a usable set needs an override.
 */
#include "lerp/Tracks.hpp"

namespace lerps {

rt::Ref<LerpTrack> Tracks::createTrack(const rt::Ref<rt::ClassValue>&) { return nullptr; }

}  // namespace lerps

RT_REGISTER(lerps::Tracks, "com.tamsinvoll.lerp.Tracks", rt::Object)
void lerps::Tracks::__reflect(rt::ClassBuilder<Tracks>& b) {
  b.ctor<>().field("tracks", &Tracks::tracks).method("createTrack", &Tracks::createTrack);
}

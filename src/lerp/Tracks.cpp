#include "lerp/Tracks.hpp"

namespace lerp {

rt::Ref<LerpTrack> Tracks::createTrack(const rt::Ref<rt::ClassValue>&) { return nullptr; }

}  // namespace lerp

RT_REGISTER(lerp::Tracks, "com.tamsinvoll.lerp.Tracks", rt::Object)
void lerp::Tracks::__reflect(rt::ClassBuilder<Tracks>& b) {
  b.ctor<>().field("tracks", &Tracks::tracks).method("createTrack", &Tracks::createTrack);
}

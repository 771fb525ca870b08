/*
 * Registers the sound record with the reflection system, so that code working by name can read its
 * fields and call stop; location has no setter and hands out a locked strong reference.
 */
#include "mining/renderer/RecordedSound.hpp"

RT_REGISTER(mining::renderer::RecordedSound, "com.tamsinvoll.mining.renderer.RecordedSound", rt::Object)
void mining::renderer::RecordedSound::__reflect(rt::ClassBuilder<RecordedSound>& b) {
  using R = RecordedSound;
  b.ctor<>()
      .field("id", &R::id)
      .field("file", &R::file)
      .field("loop", &R::loop)
      .field("volume", &R::volume)
      .property("location", &R::get_location, nullptr)
      .field("center", &R::center)
      .field("stopOnRemoval", &R::stopOnRemoval)
      .field("stops", &R::stops)
      .method("stop", &R::stop);
}

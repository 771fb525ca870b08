/*
 * Registers SoundTransform with the runtime and reflects its constructor, whose arguments default
 * to 1 and 0, and both fields.
 */
#include "platform/media/SoundTransform.hpp"

RT_REGISTER(platform::media::SoundTransform, "platform.media.SoundTransform", rt::Object)
void platform::media::SoundTransform::__reflect(rt::ClassBuilder<SoundTransform>& b) {
  using T = SoundTransform;
  b.ctor<double, double>(rt::opt(1.0), rt::opt(0.0)).field("volume", &T::volume).field("pan", &T::pan);
}

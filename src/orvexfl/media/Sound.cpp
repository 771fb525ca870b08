/*
 * Creates the channel that fits a sound, and holds the base's empty buffer answer and the
 * registration. The channel is given a reference to the sound and later asks it for data through
 * the virtual methods.
 */
#include "orvexfl/media/Sound.hpp"

#include "orvexfl/media/BasicChannel.hpp"
#include "orvexfl/media/StreamingChannel.hpp"

namespace orvexfl::media {

rt::Ref<SoundChannel> Sound::play(bool start, double pos, bool loop, double vol) {
  rt::Ref<SoundChannel> channel;
  if (streaming) {
    channel = rt::make<StreamingChannel>(rt::Ref<Sound>(this), vol, pos, loop);
  } else {
    channel = rt::make<BasicChannel>(rt::Ref<Sound>(this), vol, pos, loop);
  }
  // Without `start` the channel is returned idle and the caller has to start it.
  if (start) channel->start();
  return channel;
}

int32_t Sound::getBuffer(int32_t format, int32_t rate) {
  (void)format;
  (void)rate;
  // 0 is OpenAL's name for "no buffer".
  return 0;
}

}  // namespace orvexfl::media

RT_REGISTER(orvexfl::media::Sound, "com.tamsinvoll.orvexfl.media.Sound", rt::Object)
void orvexfl::media::Sound::__reflect(rt::ClassBuilder<Sound>& b) {
  using T = Sound;
  // The defaults for play repeat those of the C++ declaration; keep both equal.
  b.ctor<rt::Ref<AudioInfo>, bool>()
      .field("info", &T::info)
      .field("streaming", &T::streaming)
      .method("play", &T::play, rt::opt(true), rt::opt(0.0), rt::opt(false), rt::opt(1.0))
      .method("reset", &T::reset)
      .method("getBuffer", &T::getBuffer)
      .method("readNext", &T::readNext)
      .method("finish", &T::finish);
}

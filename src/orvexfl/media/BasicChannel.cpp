/*
 * Attaches a sound's whole audio buffer to the channel's source, then watches that source through
 * update, which returns false once the channel has ended.
 */
#include "orvexfl/media/BasicChannel.hpp"

#include "platform/audio/AL.hpp"

namespace orvexfl::media {

using platform::audio::AL;

BasicChannel::BasicChannel(rt::Ref<Sound> s, double vol, double pos, bool loop) : SoundChannel(std::move(s), vol, loop) {
  AL::sourcei(source, AL::AL_BUFFER, sound->getBuffer(format, rate));
  // Set after the buffer is attached, because the offset is a time within it.
  if (pos != 0) AL::sourcef(source, AL::AL_SEC_OFFSET, static_cast<float>(pos));
}

bool BasicChannel::update() {
  if (user_stop) kill();
  if (!sound) return false;
  // Ownership is tested before the state query, which would otherwise ask about a source this
  // channel no longer has.
  if (!ownsSource()) {
    // The audio output was replaced: the source went with it.
    kill();
    return false;
  }
  if (AL::getSourcei(source, AL::AL_SOURCE_STATE) == AL::AL_STOPPED) {
    kill(true);
    return false;
  }
  return true;
}

}  // namespace orvexfl::media

RT_REGISTER(orvexfl::media::BasicChannel, "com.tamsinvoll.orvexfl.media.BasicChannel", orvexfl::media::SoundChannel)
void orvexfl::media::BasicChannel::__reflect(rt::ClassBuilder<BasicChannel>& b) {
  b.ctor<rt::Ref<Sound>, double, double, bool>(rt::opt(1.0), rt::opt(0.0), rt::opt(false));
}

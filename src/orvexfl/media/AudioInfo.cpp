/*
 * Describes a PCM format, deriving the frame size once and giving a text form.
 */
#include "orvexfl/media/AudioInfo.hpp"

#include <string>

namespace orvexfl::media {

// 16-bit stereo gives 2 * 2 = 4 bytes per frame. Changing format or channels afterwards does not
// update bytesPerSample.
AudioInfo::AudioInfo(int32_t format, int32_t channels, int32_t samplesPerSecond)
    : format(format), channels(channels), bytesPerSample(format * channels), samplesPerSecond(samplesPerSecond) {}

// The derived frame size is left out: 16-bit stereo at 44100 gives "AudioInfo 2 2 44100".
rt::String AudioInfo::toString() {
  const std::string text = "AudioInfo " + std::to_string(format) + " " + std::to_string(channels) + " " +
                           std::to_string(samplesPerSecond);
  return rt::String(text.c_str());
}

}  // namespace orvexfl::media

RT_REGISTER(orvexfl::media::AudioInfo, "com.tamsinvoll.orvexfl.media.AudioInfo", rt::Object)
void orvexfl::media::AudioInfo::__reflect(rt::ClassBuilder<AudioInfo>& b) {
  using T = AudioInfo;
  b.ctor<int32_t, int32_t, int32_t>()
      .field("format", &T::format)
      .field("channels", &T::channels)
      .field("bytesPerSample", &T::bytesPerSample)
      .field("samplesPerSecond", &T::samplesPerSecond)
      .method("toString", &T::toString);
}

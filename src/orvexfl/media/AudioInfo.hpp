#pragma once
// The PCM format of an engine sound: bytes per channel sample (`format`, 1
// or 2), channel count, bytes per sample frame and sample rate.
// toString() gives "AudioInfo <format> <channels> <samplesPerSecond>".

#include <cstdint>

#include "runtime/ClassBuilder.hpp"

namespace orvexfl::media {

class AudioInfo : public rt::Object {
 public:
  RT_CLASS(AudioInfo)

  AudioInfo(int32_t format, int32_t channels, int32_t samplesPerSecond);
  explicit AudioInfo(rt::EmptyTag) {}

  int32_t format = 0;
  int32_t channels = 0;
  int32_t bytesPerSample = 0;  // format * channels
  int32_t samplesPerSecond = 0;

  rt::String toString() override;
};

}  // namespace orvexfl::media

#pragma once
// What the Ogg Vorbis decoder reports of a stream: channels and sample rate.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"

namespace orvexfl::media {

class OggInfo : public rt::Object {
 public:
  RT_CLASS(OggInfo)

  OggInfo(int32_t channels, int32_t rate) : channels(channels), rate(rate) {}
  explicit OggInfo(rt::EmptyTag) {}

  int32_t channels = 0;
  int32_t rate = 0;
};

}  // namespace orvexfl::media

/*
 * Registers the channel count and sample rate of a stream for access by name.
 */
#include "orvexfl/media/OggInfo.hpp"

RT_REGISTER(orvexfl::media::OggInfo, "com.tamsinvoll.orvexfl.media.OggInfo", rt::Object)
void orvexfl::media::OggInfo::__reflect(rt::ClassBuilder<OggInfo>& b) {
  using T = OggInfo;
  b.ctor<int32_t, int32_t>().field("channels", &T::channels).field("rate", &T::rate);
}

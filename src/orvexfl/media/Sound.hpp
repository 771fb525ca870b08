#pragma once
// The base of the sounds the engine decodes itself (the music): the PCM
// format and whether the sound is streamed piece by piece or decoded whole
// into one audio buffer. play() makes the channel: a StreamingChannel for a
// streaming sound, else a BasicChannel.
//
// What a channel asks of its sound (all virtual; the base has no data):
//  - getBuffer(format, rate): an audio buffer name holding the whole sound
//    (base: 0);
//  - readNext(): the next piece of PCM in the sound's format, empty or null
//    at the end (base: null);
//  - reset(): restart decoding at the pending start position, else at the
//    beginning; finish(): close the decoder (base: nothing);
//  - channelStream(): the decoder a new streaming channel reads from. The
//    base gives the sound itself; a sound that can open its data more than
//    once gives every channel a decoder of its own, so channels of one
//    sound never share a read position (see OggSound).

#include "orvexfl/media/AudioInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/io/Bytes.hpp"

namespace orvexfl::media {

class SoundChannel;

class Sound : public rt::Object {
 public:
  RT_CLASS(Sound)

  Sound(rt::Ref<AudioInfo> info, bool streaming) : info(std::move(info)), streaming(streaming) {}
  explicit Sound(rt::EmptyTag) {}

  rt::Ref<AudioInfo> info;
  bool streaming = false;

  // A new channel for this sound at gain vol; pos is a start offset in
  // seconds (basic channels only); started at once when `start` is set.
  rt::Ref<SoundChannel> play(bool start = true, double pos = 0.0, bool loop = false, double vol = 1.0);

  virtual void reset() {}
  virtual int32_t getBuffer(int32_t format, int32_t rate);
  virtual rt::Ref<rt::io::Bytes> readNext() { return nullptr; }
  virtual void finish() {}
  virtual rt::Ref<Sound> channelStream() { return rt::Ref<Sound>(this); }

 protected:
  Sound() = default;
};

}  // namespace orvexfl::media

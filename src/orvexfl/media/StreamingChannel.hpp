#pragma once
// A channel playing a sound decoded piece by piece through a queue of four
// audio buffers, made on the first update and reused for the channel's
// life: each update takes the processed buffers off the queue, fills them
// with the next pieces and queues them again. At the end of the stream a
// looping channel restarts the stream and refills the same buffer, so the
// queue has no gap; a non-looping channel stops refilling, and once the
// queue has drained it ends ("soundComplete"). A source found stopped while
// buffers were queued this tick (it ran dry in a stall, or had not started)
// is played again.
//
// The first queue holds only buffers that got data: a stream of fewer than
// four pieces queues fewer, and the others stay out until the channel ends.
//
// The channel reads from the decoder its sound hands it (Sound::
// channelStream), which starts at the sound's pending start position; the
// start offset `pos` is not supported (logged, ignored).

#include <vector>

#include "orvexfl/media/SoundChannel.hpp"

namespace orvexfl::media {

class StreamingChannel : public SoundChannel {
 public:
  RT_CLASS(StreamingChannel)

  static constexpr int32_t kBuffers = 4;

  explicit StreamingChannel(rt::Ref<Sound> sound, double vol = 1.0, double pos = 0.0, bool loop = false);
  explicit StreamingChannel(rt::EmptyTag) : SoundChannel(rt::EmptyTag{}) {}
  ~StreamingChannel() override;

  // The four buffer names; empty before the first update.
  std::vector<int32_t> buffers;
  bool looping = false;
  // Carries one buffer name to the queue.
  int32_t temp[1] = {0};

  // Fills the buffers in order (a looping stream at its end starts over)
  // and queues those that got data; returns how many.
  int32_t initQueue();
  bool update() override;
  void kill(bool complete = false) override;

  // The decoder this channel reads from.
  const rt::Ref<Sound>& stream() const { return stream_; }

 private:
  void deleteBuffers();
};

}  // namespace orvexfl::media

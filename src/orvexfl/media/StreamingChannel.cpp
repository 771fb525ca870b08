#include "orvexfl/media/StreamingChannel.hpp"

#include <algorithm>

#include "platform/audio/AL.hpp"
#include "runtime/Event.hpp"
#include "runtime/Trace.hpp"

namespace orvexfl::media {

using platform::audio::AL;

StreamingChannel::StreamingChannel(rt::Ref<Sound> s, double vol, double pos, bool loop)
    : SoundChannel(std::move(s), vol, false) {
  looping = loop;
  stream_ = sound->channelStream();
  if (pos != 0) RT_TRACE("Not implemented: streaming sound set position");
}

StreamingChannel::~StreamingChannel() {
  // The source first: buffers still queued on it cannot be deleted.
  releaseSource();
  deleteBuffers();
}

void StreamingChannel::deleteBuffers() {
  if (buffers.empty()) return;
  if (sameOutput()) AL::deleteBuffers(buffers);
  buffers.clear();
}

int32_t StreamingChannel::initQueue() {
  int32_t filled[kBuffers];
  int32_t n = 0;
  for (int32_t b : buffers) {
    // A looping stream at its end starts over, as a refill does.
    bool got = fillBuffer(b);
    if (!got && looping) {
      stream_->reset();
      got = fillBuffer(b);
    }
    if (got) filled[n++] = b;
  }
  if (n > 0) AL::sourceQueueBuffers(source, n, filled);
  return n;
}

bool StreamingChannel::update() {
  if (user_stop) kill();
  if (!sound) return false;
  if (!ownsSource()) {
    // The audio output was replaced: the source went with it.
    kill();
    return false;
  }
  bool queued = false;
  if (buffers.empty()) {
    buffers = AL::genBuffers(kBuffers);
    stream_->reset();
    queued = initQueue() > 0;
    if (!queued) {
      // Nothing to play at all: the stream is over before it began.
      kill(true);
      return false;
    }
  }
  const int32_t n = std::min(AL::getSourcei(source, AL::AL_BUFFERS_PROCESSED), kBuffers);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t b = AL::sourceUnqueueBuffer(source);
    temp[0] = b;
    if (!fillBuffer(b)) {
      if (!looping) break;  // b stays out of the queue
      stream_->reset();
      if (!fillBuffer(b)) break;
    }
    AL::sourceQueueBuffers(source, 1, temp);
    queued = true;
  }
  if (AL::getSourcei(source, AL::AL_SOURCE_STATE) == AL::AL_STOPPED) {
    if (queued) {
      // Ran dry in a stall, or had not started: play on.
      AL::sourcePlay(source);
      return true;
    }
    kill(true);
    return false;
  }
  return true;
}

void StreamingChannel::kill(bool complete) {
  if (!sound) return;
  rt::Ref<SoundChannel> keep(this);
  if (stream_) stream_->finish();
  stream_ = nullptr;
  sound = nullptr;
  releaseSource();
  deleteBuffers();
  if (complete) dispatchEvent(rt::make<rt::Event>(rt::Event::SOUND_COMPLETE));
}

}  // namespace orvexfl::media

RT_REGISTER(orvexfl::media::StreamingChannel, "com.tamsinvoll.orvexfl.media.StreamingChannel",
            orvexfl::media::SoundChannel)
void orvexfl::media::StreamingChannel::__reflect(rt::ClassBuilder<StreamingChannel>& b) {
  using T = StreamingChannel;
  b.ctor<rt::Ref<Sound>, double, double, bool>(rt::opt(1.0), rt::opt(0.0), rt::opt(false))
      .field("looping", &T::looping)
      .method("initQueue", &T::initQueue);
}

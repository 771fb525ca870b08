/*
 * Plays one sound on one AL source and ties the channel's life to a repeating timer. start() plays
 * the source and binds the timer to handleTick(), which runs the virtual update() until that
 * returns false or `sound` is null. `sound` doubles as the alive flag, while hasSource_ and
 * generation_ decide whether the source name may still be used. Subclasses pull their data through
 * fillBuffer(), which reads from stream_.
 */
#include "orvexfl/media/SoundChannel.hpp"

#include "platform/audio/AL.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/Event.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl::media {

using platform::audio::AL;

SoundChannel::SoundChannel(rt::Ref<Sound> s, double vol, bool loop) {
  // The sound's format first: a null sound (or one without a format) throws
  // before any source exists.
  const rt::Ref<AudioInfo>& info = s->info;
  rate = info->samplesPerSecond;
  format = getALFormat(info);
  // `s` must not be read after this move, so rate and format are taken first.
  sound = std::move(s);
  stream_ = sound;
  source = AL::genSource();
  // Stored with the source name: a later mismatch means the name belongs to a replaced output.
  generation_ = AL::generation();
  hasSource_ = true;
  AL::sourcef(source, AL::AL_PITCH, 1.0f);
  AL::sourcef(source, AL::AL_GAIN, static_cast<float>(vol));
  AL::sourcei(source, AL::AL_LOOPING, loop ? 1 : 0);
  AL::source3f(source, AL::AL_POSITION, 0, 0, 0);
  AL::source3f(source, AL::AL_VELOCITY, 0, 0, 0);
  volume = vol;
}

SoundChannel::~SoundChannel() { releaseSource(); }

bool SoundChannel::sameOutput() const { return generation_ == AL::generation(); }

bool SoundChannel::ownsSource() const { return hasSource_ && sameOutput(); }

// Runs twice for a StreamingChannel that was never killed, from its own destructor and then from
// the base one; clearing the flag first makes the second call do nothing.
void SoundChannel::releaseSource() {
  if (!hasSource_) return;
  hasSource_ = false;
  if (generation_ != AL::generation()) return;  // the output that made it is gone
  AL::sourceStop(source);
  AL::deleteSource(source);
}

// Any channel count other than 1 counts as stereo: format 2 with 1 channel gives AL_FORMAT_MONO16,
// with 2 channels AL_FORMAT_STEREO16.
int32_t SoundChannel::getALFormat(const rt::Ref<AudioInfo>& info) {
  const bool mono = info->channels == 1;
  switch (info->format) {
    case 1: return mono ? AL::AL_FORMAT_MONO8 : AL::AL_FORMAT_STEREO8;
    case 2: return mono ? AL::AL_FORMAT_MONO16 : AL::AL_FORMAT_STEREO16;
    default: return 0;
  }
}

void SoundChannel::start() {
  if (!sound) rt::throwString("Cannot play this channel: already stopped.");
  // On a replaced output nothing is played, but the timer below still starts, so
  // StreamingChannel::update() can notice the loss and kill the channel.
  if (ownsSource()) AL::sourcePlay(source);
  // A second start() would otherwise leave two timers ticking the same channel.
  if (rt::Ref<platform::Timer> old = timer.lock()) old->stop();
  rt::Ref<platform::Timer> t = rt::make<platform::Timer>(kTickMs, 0);
  t->run = rt::bind(this, &SoundChannel::handleTick);
  t->start();
  timer = t;
}

void SoundChannel::stop() {
  // StreamingChannel::update() tests this flag before the source state, so a requested stop is not
  // taken for a stall and played again.
  user_stop = true;
  if (sound && ownsSource()) AL::sourceStop(source);
}

void SoundChannel::kill(bool complete) {
  if (!sound) return;
  rt::Ref<SoundChannel> keep(this);
  // Cleared before the event goes out, so a listener that calls kill() again returns at once.
  sound = nullptr;
  releaseSource();
  if (complete) dispatchEvent(rt::make<rt::Event>(rt::Event::SOUND_COMPLETE));
}

void SoundChannel::handleTick() {
  // The timer may hold the last reference: stopping it must not free the
  // channel while it still runs here.
  rt::Ref<SoundChannel> keep(this);
  rt::Ref<platform::Timer> t = timer.lock();
  // Catches a channel killed between ticks, since kill() itself leaves the timer running.
  if (!sound) {
    if (t) t->stop();
    timer = nullptr;
    return;
  }
  if (t && !update()) {
    t->stop();
    timer = nullptr;
  }
}

// On false the buffer keeps its old content, so the caller can reset the stream and try the same
// buffer again.
bool SoundChannel::fillBuffer(int32_t buffer) {
  rt::Ref<rt::io::Bytes> bytes = stream_ ? stream_->readNext() : nullptr;
  if (!bytes || bytes->length() == 0) return false;
  AL::bufferData(buffer, format, bytes->ptr(), bytes->length(), rate);
  return true;
}

void SoundChannel::setVolume(double v) {
  if (v == volume) return;
  volume = v;
  if (sound && ownsSource()) AL::sourcef(source, AL::AL_GAIN, static_cast<float>(v));
}

void SoundChannel::setSpeed(double s) {
  if (s == speed) return;
  speed = s;
  if (sound && ownsSource()) AL::sourcef(source, AL::AL_PITCH, static_cast<float>(s));
}

void SoundChannel::setPan(double p) {
  if (p == pan) return;
  pan = p;
  if (sound && ownsSource()) AL::source3f(source, AL::AL_POSITION, static_cast<float>(p), 0, 0);
}

}  // namespace orvexfl::media

RT_REGISTER(orvexfl::media::SoundChannel, "com.tamsinvoll.orvexfl.media.SoundChannel", rt::EventDispatcher)
void orvexfl::media::SoundChannel::__reflect(rt::ClassBuilder<SoundChannel>& b) {
  using T = SoundChannel;
  b.ctor<rt::Ref<Sound>, double, bool>(rt::opt(1.0), rt::opt(false))
      .field("sound", &T::sound)
      .field("source", &T::source)
      .field("rate", &T::rate)
      .field("format", &T::format)
      .field("user_stop", &T::user_stop)
      .field("volume", &T::volume)
      .field("pan", &T::pan)
      .field("speed", &T::speed)
      .property("timer", &T::get_timer, nullptr)
      .method("start", &T::start)
      .method("stop", &T::stop)
      .method("kill", &T::kill, rt::opt(false))
      .method("update", &T::update)
      .method("handleTick", &T::handleTick)
      .method("fillBuffer", &T::fillBuffer)
      .method("setVolume", &T::setVolume)
      .method("setPan", &T::setPan)
      .method("setSpeed", &T::setSpeed)
      .method("getPan", &T::getPan)
      .staticMethod("getALFormat", &T::getALFormat);
}

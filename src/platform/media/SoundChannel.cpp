/*
 * Plays sounds on their own sources and watches them from one shared timer. start sets up the
 * source, adds the channel to the playing list and makes sure the timer runs; updateAll then calls
 * update on the listed channels, which counts loop wraps and notices the end. Both stop and a
 * natural end go through release, which frees the source and leaves the list. Source ids are tied
 * to an output generation, compared before a source is deleted or its settings are changed after
 * start.
 */
#include "platform/media/SoundChannel.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/AL.hpp"
#include "platform/media/Sound.hpp"
#include "runtime/Event.hpp"

namespace platform::media {

using audio::AL;

namespace {

// The checking timer; made once and kept for the run (never torn down at
// exit, so no timer outlives the timer service's own statics).
rt::Ref<platform::Timer>& timer() {
  static auto* t = new rt::Ref<platform::Timer>();
  return *t;
}

double clampVolume(double v) { return v > 0 ? v : 0.0; }  // NaN and below 0 give 0

double clampPan(double p) {
  // NaN is the one value unequal to itself; std::clamp would let it through.
  if (!(p == p)) return 0.0;
  return std::clamp(p, -1.0, 1.0);
}

}  // namespace

std::vector<rt::Ref<SoundChannel>>& SoundChannel::playing() {
  // Allocated once and never freed, so no channel is destroyed during static teardown at exit.
  static auto* list = new std::vector<rt::Ref<SoundChannel>>();
  return *list;
}

SoundChannel::~SoundChannel() {
  // release sets source_ to 0, so a source it has deleted is not deleted again here.
  if (source_ != 0 && generation_ == AL::generation()) AL::deleteSource(source_);
}

bool SoundChannel::start(const rt::Ref<Sound>& sound, double startTime, int32_t loops,
                         const rt::Ref<SoundTransform>& t) {
  source_ = AL::genSource();
  generation_ = AL::generation();
  if (source_ == 0 && AL::hasOutput()) return false;  // the output has no source left
  sound_ = sound;
  if (t) {
    volume_ = t->volume;
    pan_ = t->pan;
  }
  loopsLeft_ = std::max(0, loops);
  const double startFrames = std::floor(startTime * sound->rate() / 1000.0);
  // Written as a negation so that NaN lands here with zero and negative starts. The range is
  // checked in double before the cast: 500 ms at 44100 Hz is frame 22050.
  if (!(startFrames > 0)) {
    startSample_ = 0;
  } else if (startFrames >= double(sound->frames())) {
    endAtCheck_ = true;
  } else {
    startSample_ = static_cast<int32_t>(startFrames);
  }
  lastSample_ = startSample_;
  lastPosition_ = startSample_ * 1000.0 / sound->rate();

  AL::sourcei(source_, AL::AL_BUFFER, sound->buffer());
  AL::sourcef(source_, AL::AL_PITCH, 1.0f);
  AL::sourcei(source_, AL::AL_SOURCE_RELATIVE, AL::AL_TRUE);
  AL::sourcef(source_, AL::AL_ROLLOFF_FACTOR, 0.0f);
  AL::sourcei(source_, AL::AL_LOOPING, loopsLeft_ > 0 ? AL::AL_TRUE : AL::AL_FALSE);
  applyTransform();
  if (!endAtCheck_) {
    // The offset needs the buffer attached above, and is set before playing so the beginning is
    // not heard first.
    if (startSample_ > 0) AL::sourcei(source_, AL::AL_SAMPLE_OFFSET, startSample_);
    AL::sourcePlay(source_);
  }
  playing_ = true;
  playing().push_back(rt::Ref<SoundChannel>(this));
  ensureTimer();
  return true;
}

void SoundChannel::applyTransform() {
  if (source_ == 0 || generation_ != AL::generation()) return;
  AL::sourcef(source_, AL::AL_GAIN, static_cast<float>(clampVolume(volume_)));
  const double p = clampPan(pan_);
  constexpr double pi = std::numbers::pi;
  if (sound_ && sound_->channels() == 2) {
    float angles[2];
    if (p >= 0) {
      // The channel on the far side turns twice as far as the near one, so both arrive together.
      // At pan 0.5 left goes from 30 to -30 degrees and right from -30 to -60; at pan 1 both are
      // at -90.
      angles[0] = static_cast<float>(pi / 6 - p * 2 * pi / 3);
      angles[1] = static_cast<float>(-pi / 6 - p * pi / 3);
    } else {
      angles[0] = static_cast<float>(pi / 6 - p * pi / 3);
      angles[1] = static_cast<float>(-pi / 6 - p * 2 * pi / 3);
    }
    AL::sourcefv(source_, AL::AL_STEREO_ANGLES, angles, 2);
  } else {
    // Pan 0 gives (0, 0, -1), straight ahead; pan 0.5 gives about (0.71, 0, -0.71).
    const double a = p * pi / 2;
    AL::source3f(source_, AL::AL_POSITION, static_cast<float>(std::sin(a)), 0.0f, static_cast<float>(-std::cos(a)));
  }
}

rt::Ref<SoundTransform> SoundChannel::get_soundTransform() const {
  return rt::make<SoundTransform>(volume_, pan_);
}

void SoundChannel::set_soundTransform(const rt::Ref<SoundTransform>& transform) {
  if (!transform) return;
  volume_ = transform->volume;
  pan_ = transform->pan;
  if (playing_) applyTransform();
}

double SoundChannel::get_position() {
  if (playing_ && source_ != 0 && !endAtCheck_ && generation_ == AL::generation()) lastPosition_ = AL::getSourcef(source_, AL::AL_SEC_OFFSET) * 1000.0;
  return lastPosition_;
}

void SoundChannel::release() {
  if (source_ != 0 && generation_ == AL::generation()) {
    AL::sourceStop(source_);
    AL::deleteSource(source_);
  }
  source_ = 0;
  playing_ = false;
  auto& list = playing();
  // This may drop the last reference to the channel, so stop and update hold one of their own
  // across the call.
  list.erase(std::remove_if(list.begin(), list.end(), [this](const rt::Ref<SoundChannel>& c) { return c.get() == this; }),
             list.end());
}

void SoundChannel::stop() {
  if (!playing_) return;
  rt::Ref<SoundChannel> keep(this);
  // Stores the position in lastPosition_ while the source still exists, so it can be read after
  // the stop.
  get_position();
  release();
}

bool SoundChannel::update() {
  if (!playing_) return false;
  rt::Ref<SoundChannel> keep(this);
  if (generation_ != AL::generation()) {
    // The output was replaced under the channel: its source is gone with it.
    release();
    return false;
  }
  bool ended = endAtCheck_;
  if (!ended) {
    const int32_t state = AL::getSourcei(source_, AL::AL_SOURCE_STATE);
    if (loopsLeft_ > 0 && state != AL::AL_STOPPED) {
      int32_t offset = AL::getSourcei(source_, AL::AL_SAMPLE_OFFSET);
      // With a start at 1000, a last offset of 40000 and a new one of 300, the source has wrapped:
      // loopsLeft_ drops by one and playback jumps to 1000. At zero passes left, looping is
      // switched off so that the current pass can reach AL_STOPPED.
      if (offset < lastSample_) {
        // The source went round: one pass fewer to come.
        --loopsLeft_;
        if (startSample_ > 0) {
          AL::sourcei(source_, AL::AL_SAMPLE_OFFSET, startSample_);
          offset = startSample_;
        }
        if (loopsLeft_ == 0) AL::sourcei(source_, AL::AL_LOOPING, AL::AL_FALSE);
      }
      lastSample_ = offset;
    }
    ended = state == AL::AL_STOPPED;
  }
  if (!ended) return true;
  lastPosition_ = sound_ ? sound_->get_length() : lastPosition_;
  // Released before the event goes out, so a listener sees the channel as done and can start
  // another sound.
  release();
  rt::EventDispatcher::dispatchGuarded(*this, rt::make<rt::Event>(rt::Event::SOUND_COMPLETE));
  return false;
}

void SoundChannel::updateAll() {
  // A snapshot: listeners may start or stop channels.
  const std::vector<rt::Ref<SoundChannel>> now = playing();
  // A channel stopped by an earlier listener in this round is still in the snapshot, but its
  // update returns at once. The live list is tested afterwards, since a listener may have started
  // a new channel.
  for (const auto& c : now) c->update();
  if (playing().empty() && timer() && timer()->get_running()) timer()->stop();
}

int32_t SoundChannel::playingCount() { return static_cast<int32_t>(playing().size()); }

void SoundChannel::stopAll() {
  // Iterates over a copy because stop erases from the live list.
  const std::vector<rt::Ref<SoundChannel>> now = playing();
  for (const auto& c : now) c->stop();
  if (timer() && timer()->get_running()) timer()->stop();
}

void SoundChannel::ensureTimer() {
  rt::Ref<platform::Timer>& t = timer();
  if (!t) {
    t = rt::make<platform::Timer>(kCheckIntervalMs, 0);
    t->run = rt::fn([] { updateAll(); });
  }
  // The timer stops when the list runs empty, so a newly started channel has to wake it.
  if (!t->get_running()) t->start();
}

}  // namespace platform::media

RT_REGISTER(platform::media::SoundChannel, "platform.media.SoundChannel", rt::EventDispatcher)
void platform::media::SoundChannel::__reflect(rt::ClassBuilder<SoundChannel>& b) {
  using T = SoundChannel;
  b.property("soundTransform", &T::get_soundTransform, &T::set_soundTransform)
      .property("position", &T::get_position, nullptr)
      .method("stop", &T::stop)
      .method("isPlaying", &T::isPlaying);
}

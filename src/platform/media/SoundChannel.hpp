#pragma once
// One playing instance of a Sound on its own audio source (made by
// Sound::play). While it plays, the channel is held by the list of playing
// channels, so its owner may drop it; a 10 ms platform::Timer checks them
// all (updateAll; tests may call it directly).
//
// - A sound that ends by itself (its last pass played) dispatches
//   "soundComplete" once, from the first check after the end, and the
//   channel is then done (source released, isPlaying false).
// - stop(): silences and releases the source at once; no event, ever.
// - A channel whose output was replaced (AL::setBackend) is dropped at its
//   next check, without an event.
// - soundTransform: reading gives a copy; assigning applies volume and pan
//   at once (volume below 0 or NaN counts as 0; pan is clamped to -1..1, NaN
//   counts as 0).
// - Loops: the source loops in OpenAL while passes are left; each check
//   counts the wraps (the play offset went back) and the last pass plays
//   without looping, so it ends by itself. A pass after a wrap restarts at
//   the start time. A sound shorter than the check interval may wrap more
//   than once between checks: those wraps count as one.
//
// Pan rule: a mono sound is placed on a circle of radius 1 around the
// listener, in the listener's frame: angle a = pan * pi/2 from straight
// ahead, position (sin a, 0, -cos a), distance attenuation off; OpenAL's
// panning then gives the left and right gains. A stereo sound keeps both
// channels and turns them (AL_EXT_STEREO_ANGLES): from their usual +-pi/6
// both move linearly with pan towards the side, reaching -pi/2 (right) at
// pan 1 and +pi/2 (left) at pan -1. Without that extension a stereo pan is
// kept but not heard.

#include <cstdint>
#include <vector>

#include "platform/Timer.hpp"
#include "platform/media/SoundTransform.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"

namespace platform::media {

class Sound;

class SoundChannel : public rt::EventDispatcher {
 public:
  RT_CLASS(SoundChannel)

  static constexpr double kCheckIntervalMs = 10;

  explicit SoundChannel(rt::EmptyTag) {}
  ~SoundChannel() override;

  rt::Ref<SoundTransform> get_soundTransform() const;
  void set_soundTransform(const rt::Ref<SoundTransform>& transform);
  // Play position in the sound, milliseconds (the last one once done).
  double get_position();
  void stop();
  bool isPlaying() const { return playing_; }
  int32_t source() const { return source_; }
  // Passes still to come after the current one.
  int32_t loopsLeft() const { return loopsLeft_; }

  // One check of this channel; false once it is done.
  bool update();
  // Checks every playing channel (the timer's work).
  static void updateAll();
  static int32_t playingCount();
  // Stops every playing channel without events (reset between tests, shutdown).
  static void stopAll();

 private:
  friend class Sound;
  SoundChannel() = default;
  // Makes the source and starts it; false when there is no source.
  bool start(const rt::Ref<Sound>& sound, double startTime, int32_t loops, const rt::Ref<SoundTransform>& t);
  void applyTransform();
  void release();
  static void ensureTimer();
  static std::vector<rt::Ref<SoundChannel>>& playing();

  rt::Ref<Sound> sound_;
  double volume_ = 1;
  double pan_ = 0;
  int32_t source_ = 0;
  uint32_t generation_ = 0;  // the output the source was made on
  int32_t loopsLeft_ = 0;
  int32_t startSample_ = 0;
  int32_t lastSample_ = 0;
  double lastPosition_ = 0;
  bool playing_ = false;
  bool endAtCheck_ = false;  // started at or past the end: done at the first check
};

}  // namespace platform::media

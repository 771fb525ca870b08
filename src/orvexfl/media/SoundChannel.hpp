#pragma once
// One playing instance of an engine sound (Sound) on one audio source: the
// source, the gain, pan and speed last given, and a repeating 10 ms
// platform::Timer that drives update() while the channel runs. Subclasses:
// BasicChannel (the whole sound in one buffer) and StreamingChannel (a queue
// of four buffers refilled piece by piece).
//
// Life: made (source set up: pitch 1, the gain, looping as asked, position
// and velocity 0) -> start() (source playing, timer running) -> either
// stop() (source silenced at once; the next update kills the channel with no
// event) or it ends by itself (the next update kills it and dispatches
// "soundComplete", neither bubbling nor cancelable, once) -> dead: `sound`
// null, source deleted, the timer dropped on the same tick. start() on a dead
// channel throws "Cannot play this channel: already stopped.". kill() twice
// releases once and dispatches at most one event.
//
// Setters store the value and, only when it changed and the channel is
// alive, pass it to the source (gain, pitch; pan is the source's x position,
// the listener staying at the origin). A dead channel only stores it.
//
// While its timer runs, the timer holds the channel, so its owner may drop
// it. A channel dropped without being killed (never started, or its timer
// stopped from outside) releases its source silently.
// Names made under an audio output that has since been replaced are not
// released (they mean nothing to the new one). Main thread only.

#include <cstdint>

#include "orvexfl/media/AudioInfo.hpp"
#include "orvexfl/media/Sound.hpp"
#include "platform/Timer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/WeakRef.hpp"

namespace orvexfl::media {

class SoundChannel : public rt::EventDispatcher {
 public:
  RT_CLASS(SoundChannel)

  static constexpr double kTickMs = 10;

  // A null sound throws "Null Object Reference".
  explicit SoundChannel(rt::Ref<Sound> sound, double vol = 1.0, bool loop = false);
  explicit SoundChannel(rt::EmptyTag) {}
  ~SoundChannel() override;

  // The sound being played; null once the channel is dead.
  rt::Ref<Sound> sound;
  int32_t source = 0;
  // Sample rate and audio buffer format of the sound's data.
  int32_t rate = 0;
  int32_t format = 0;
  // Set by stop(): the next update kills without an event.
  bool user_stop = false;
  double volume = 1.0;
  double pan = 0.0;
  double speed = 1.0;
  // Drives handleTick while the channel runs; null otherwise. Held weakly:
  // a running timer is kept by the main loop and holds the channel, so
  // stopping every timer (Timer::stopAll) lets an unowned channel go.
  rt::WeakRef<platform::Timer> timer;
  rt::Ref<platform::Timer> get_timer() const { return timer.lock(); }

  void start();
  void stop();
  virtual void kill(bool complete = false);
  // One tick of work; false stops the timer. The base does nothing.
  virtual bool update() { return false; }
  void handleTick();
  // Decodes the sound's next piece into `buffer`; false at the end.
  bool fillBuffer(int32_t buffer);
  void setVolume(double v);
  void setPan(double p);
  void setSpeed(double s);
  double getPan() const { return pan; }

  // Audio buffer format of a PCM format (0 when there is none).
  static int32_t getALFormat(const rt::Ref<AudioInfo>& info);

 protected:
  // What fillBuffer reads from: the sound itself, or a decoder of its own.
  rt::Ref<Sound> stream_;
  // True while the channel owns a live source of the current output.
  bool ownsSource() const;
  // True while the audio output the channel was made on is the current one.
  bool sameOutput() const;
  // Stops and deletes the source (once).
  void releaseSource();

 private:
  uint32_t generation_ = 0;  // the audio output the source was made on
  bool hasSource_ = false;
};

}  // namespace orvexfl::media

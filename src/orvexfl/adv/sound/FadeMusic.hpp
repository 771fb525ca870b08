#pragma once
// The cross-fading music player: at most one fade runs (`instance`). A fade
// lowers the playing music linearly to silence over `maxFrames` frames,
// starts the target track, and raises a looping target linearly from
// silence over the same length (a one-shot target starts at full volume).
// It steps on the stage's own "enterFrame" (priority PriorityManager.priority
// + 1) by OrvexFL.frameTime, so it runs on while the world is paused and
// holds still at a time scale of 0. `frames` counts down from maxFrames to 0
// while fading out and up from -maxFrames to 0 while fading in.
//
// set(id, frames, loops = true): nothing when id names the music in charge
// (the running fade's target's music, else Music.current; a null id matches
// a null music); otherwise setTrack(Music.get(id), its getTrack(), ...), so
// a null, empty or unknown id fades to silence.
// setTrack(music, track, frames, loops = true): Music.current = music; then
//  - the track's path is the one playing (the fade's target path, else
//    SoundManager.cur_bgm): a running fade is retargeted (updateTrack),
//    otherwise nothing happens;
//  - frames <= 0: any fade is dropped and the track plays at once (or the
//    music stops for a null track);
//  - a fade runs: it is retargeted, keeping its counter and length;
//  - else a new fade starts.
// updateTrack during the fade-out changes only the target; during the
// fade-in it starts the new target at once (finish), fading it in afresh.

#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/adv/sound/Track.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"

namespace orvexfl::adv::sound {

class FadeMusic : public rt::Object {
 public:
  RT_CLASS(FadeMusic)

  FadeMusic(const rt::Ref<Music>& music, const rt::Ref<Track>& to, double frames, bool loops);
  explicit FadeMusic(rt::EmptyTag) {}

  rt::Ref<Music> music;
  rt::Ref<Track> to;
  double frames = 0;
  double maxFrames = 0;
  bool loops = true;

  static rt::Ref<FadeMusic> instance;

  static void set(const rt::String& id, double frames, bool loops = true);
  static void setTrack(const rt::Ref<Music>& music, const rt::Ref<Track>& track, double frames, bool loops = true);

  void updateTrack(const rt::Ref<Music>& music, const rt::Ref<Track>& track, bool loops);
  void finish();
  void stop();
  void handle_frame(const rt::Ref<rt::Event>& event);

 private:
  rt::Subscription frame_;
};

}  // namespace orvexfl::adv::sound

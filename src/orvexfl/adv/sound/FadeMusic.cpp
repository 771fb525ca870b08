/*
 * Swaps one background track for another through a volume ramp stepped on the stage's frame event.
 * A request enters through set, which turns an id into a track, or directly through setTrack,
 * which chooses between doing nothing, switching at once, retargeting the running fade and
 * starting a new one. The frame handler then moves the counter and calls finish at the turning
 * point; the counter's sign tells the two halves apart. Music::current already names the requested
 * music while the old track is still fading out.
 */
#include "orvexfl/adv/sound/FadeMusic.hpp"

#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/Lib.hpp"

namespace orvexfl::adv::sound {

rt::Ref<FadeMusic> FadeMusic::instance;

FadeMusic::FadeMusic(const rt::Ref<Music>& music, const rt::Ref<Track>& to, double frames, bool loops)
    : music(music), to(to), frames(frames), maxFrames(frames), loops(loops) {
  instance = rt::Ref<FadeMusic>(this);  // the running fade holds itself here until stop
  frame_ = rt::Subscription(platform::Lib::current()->get_stage(), rt::Event::ENTER_FRAME,
                            rt::self(this, &FadeMusic::handle_frame), false, PriorityManager::priority + 1);
}

void FadeMusic::set(const rt::String& id, double frames, bool loops) {
  // A fade to silence has no target to ask, so Music::current answers, which setTrack has set to
  // the latest request. Ids are compared rather than objects, because Music::get can build a new
  // object for the same id.
  rt::Ref<Music> inCharge = instance && instance->to ? instance->to->music : Music::current;
  if (inCharge ? inCharge->id == id : id.isNull()) return;
  rt::Ref<Music> m = Music::get(id);
  rt::Ref<Track> t = m ? m->getTrack() : nullptr;
  setTrack(m, t, frames, loops);
}

void FadeMusic::setTrack(const rt::Ref<Music>& music, const rt::Ref<Track>& track, double frames, bool loops) {
  Music::current = music;
  const rt::String path = track ? track->path : rt::String();
  if (path == Music::currentPath()) {
    if (rt::Ref<FadeMusic> f = instance) f->updateTrack(music, track, loops);
    return;
  }
  if (!(frames > 0)) {  // no fade (a length that is not a number counts as none)
    if (rt::Ref<FadeMusic> f = instance) f->stop();
    if (!track)
      SoundManager::stopBGM();
    else
      track->play(1.0, loops);
    return;
  }
  // A running fade ignores the new length: with its counter at 20 of 60, a request for 120 frames
  // still starts its track once those 20 are used up.
  if (rt::Ref<FadeMusic> f = instance)
    f->updateTrack(music, track, loops);
  else
    rt::make<FadeMusic>(music, track, frames, loops);
}

void FadeMusic::updateTrack(const rt::Ref<Music>& music, const rt::Ref<Track>& track, bool loops) {
  this->music = music;
  to = track;
  this->loops = loops;
  if (frames < 0) finish();
}

void FadeMusic::finish() {
  // stop clears the listener and instance, which may be the last references to this object, so a
  // local one keeps the members valid until the return.
  rt::Ref<FadeMusic> keep(this);
  if (!to) {
    SoundManager::stopBGM();
    Music::current = music;
    stop();
    return;
  }
  to->play(1.0, loops);
  if (loops) {
    SoundManager::fadeBGM(0, false);
    // The negative counter turns handle_frame to its rising half. Whatever the last step went
    // below 0 is discarded, so the fade-in has its full length.
    frames = -maxFrames;
  } else {
    SoundManager::fadeBGM(1);
    stop();
  }
}

void FadeMusic::stop() {
  rt::Ref<FadeMusic> keep(this);
  frame_.clear();
  instance = nullptr;
}

void FadeMusic::handle_frame(const rt::Ref<rt::Event>&) {
  rt::Ref<FadeMusic> keep(this);
  const double step = OrvexFL::frameTime;
  if (frames > 0) {
    frames -= step;
    if (frames <= 0)
      finish();
    else
      SoundManager::fadeBGM(frames / maxFrames);
  } else {
    frames += step;
    if (frames >= 0) {
      SoundManager::fadeBGM(1);
      stop();
    } else {
      // With maxFrames 60 and a step of 1, the first rising frame moves from -60 to -59 and gives
      // 1 - 59/60, about 0.017. The first falling frame gives 59/60.
      SoundManager::fadeBGM(frames / maxFrames + 1, false);
    }
  }
}

}  // namespace orvexfl::adv::sound

RT_REGISTER(orvexfl::adv::sound::FadeMusic, "com.tamsinvoll.orvexfl.adv.sound.FadeMusic", rt::Object)
void orvexfl::adv::sound::FadeMusic::__reflect(rt::ClassBuilder<FadeMusic>& b) {
  b.ctor<rt::Ref<Music>, rt::Ref<Track>, double, bool>()
      .field("music", &FadeMusic::music)
      .field("to", &FadeMusic::to)
      .field("frames", &FadeMusic::frames)
      .field("maxFrames", &FadeMusic::maxFrames)
      .field("loops", &FadeMusic::loops)
      .staticField("instance", &FadeMusic::instance)
      .staticMethod("set", &FadeMusic::set, rt::opt(true))
      .staticMethod("setTrack", &FadeMusic::setTrack, rt::opt(true))
      .method("updateTrack", &FadeMusic::updateTrack)
      .method("finish", &FadeMusic::finish)
      .method("stop", &FadeMusic::stop)
      .method("handle_frame", &FadeMusic::handle_frame);
}

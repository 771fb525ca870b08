/*
 * Plays one sound for a display object and, when a range is set, keeps recomputing its gain and
 * pan from where a point of the object lies on the stage. The constructor settles the range and
 * adds the stage listeners, init starts the channel, and enter_frame smooths towards the result of
 * getVol. getVol also leaves the horizontal offset in dx, so it has to run before the pan is
 * worked out. destroy ends the channel and the frame updates, while kill also drops the stage
 * listeners and with them the references that hold the sound.
 */
#include "orvexfl/adv/sound/LocationSound.hpp"

#include <algorithm>
#include <cmath>

#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/adv/sound/Soundable.hpp"
#include "platform/Lib.hpp"
#include "platform/media/SoundTransform.hpp"

namespace orvexfl::adv::sound {

namespace {

// Moves an offset towards 0 by the dead zone, without crossing 0.
double deadZone(double offset, double zone) {
  // With a zone of 0.25, an offset of 0.75 becomes 0.5, and -0.1 becomes 0 because -0.1 + 0.25 is
  // capped at 0.
  return offset > 0 ? std::max(0.0, offset - zone) : std::min(0.0, offset + zone);
}

}  // namespace

LocationSound::LocationSound(const rt::Ref<platform::display::DisplayObject>& object, const rt::String& sound,
                             double peak, const rt::Ref<platform::geom::Point>& center, bool loops, double range,
                             bool stopOnRemoval)
    : object(object),
      center(center ? center : rt::make<platform::geom::Point>(0, 0)),
      sound(sound),
      loops(loops),
      scaleX(range),
      scaleY(range),
      peak(peak) {
  if (!object) rt::throwNullReference();
  if (auto* s = dynamic_cast<Soundable*>(object.get())) {
    // The range argument scales the object's own answer: an answer of 2 with a range of 1.5 gives
    // 3 half widths. An answer of 0 turns the axis off whatever the argument is.
    scaleX = s->getSoundRange(0) * scaleX;
    scaleY = s->getSoundRange(1) * scaleY;
  }
  // The object holds this sound through its listeners: nobody else needs to keep it.
  added_ = rt::Subscription(object, rt::Event::ADDED_TO_STAGE, rt::bind(this, &LocationSound::init));
  if (stopOnRemoval)
    removed_ = rt::Subscription(object, rt::Event::REMOVED_FROM_STAGE, rt::bind(this, &LocationSound::destroy));
  volume = 0;
  // This comes last because init may end in kill, which must find the stage listeners in place to
  // clear them.
  if (object->get_stage()) init(nullptr);
}

void LocationSound::init(const rt::Ref<rt::Event>&) {
  // destroy leaves played set, so an object taken off the stage and put back does not start its
  // sound a second time.
  if (played) return;
  played = true;
  rt::Ref<LocationSound> keep(this);
  destroy(nullptr);
  const bool positional = scaleX > 0 || scaleY > 0;
  double v = peak;
  if (positional) {
    frame_ = rt::Subscription(platform::Lib::current()->get_stage(), rt::Event::ENTER_FRAME,
                              rt::bind(this, &LocationSound::enter_frame));
    v = getVol();
  }
  // A positional sound is not managed: only this object sets its volume and pan.
  if (v != 0 || loops) channel = SoundManager::playSFX(sound, loops, v, !positional);
  // A looping sound is started even at volume 0, since its point may come into range later.
  // Without a channel, kill also removes the frame listener added above.
  if (channel)
    complete_ = rt::Subscription(channel, rt::Event::SOUND_COMPLETE, rt::bind(this, &LocationSound::kill));
  else
    kill(nullptr);
}

double LocationSound::getVol() {
  rt::Ref<platform::display::Stage> stage = platform::Lib::current()->get_stage();
  const double hw = stage ? stage->get_stageWidth() * 0.5 : 0;
  const double hh = stage ? stage->get_stageHeight() * 0.5 : 0;
  if (hw <= 0 || hh <= 0) return peak;
  rt::Ref<platform::geom::Point> p = object->localToGlobal(center);
  // An axis whose range is off adds nothing (no offset, no dead zone).
  double x = 0, y = 0;
  // On a stage 800 wide with scaleX 1, a point at x 700 is 300 / 400 = 0.75 off centre, or 0.5
  // after the dead zone; with no vertical offset that gives half of peak. Silence is reached at x
  // 900, where 1.25 - 0.25 = 1.
  if (scaleX > 0) x = deadZone((p->x - hw) / (scaleX * hw), scaleX * 0.25);
  if (scaleY > 0) y = deadZone((p->y - hh) / (scaleY * hh), scaleY * 0.25);
  dx = x;
  return std::max(0.0, 1 - std::sqrt(x * x + y * y)) * peak;
}

void LocationSound::enter_frame(const rt::Ref<rt::Event>&) {
  if (!channel) return;
  rt::Ref<LocationSound> keep(this);
  // Each frame closes a fifth of the gap, so a volume of 0.5 heading for 1 goes to 0.6 and then
  // 0.68 instead of jumping when the object or the view moves.
  volume = volume * 0.8 + getVol() * 0.2;
  rt::Ref<platform::media::SoundTransform> now = channel->get_soundTransform();
  // dx can pass 1 for a point beyond the range, hence the clamp. Averaging with the channel's
  // present pan halves the remaining distance per frame.
  const double pan = (std::clamp(dx, -1.0, 1.0) + (now ? now->pan : 0.0)) * 0.5;
  // A looping sound is silent while a window is open (the world is paused then).
  const double gain = loops ? SoundManager::getLoopSFXVolume(volume) : SoundManager::getSFXVolume(volume);
  channel->set_soundTransform(rt::make<platform::media::SoundTransform>(gain, pan));
}

void LocationSound::destroy(const rt::Ref<rt::Event>&) {
  rt::Ref<LocationSound> keep(this);
  frame_.clear();
  if (channel) {
    // The completion listener goes first, so stopping the channel cannot lead into kill. The
    // member is emptied before the stop, so a nested call finds no channel to stop again.
    complete_.clear();
    rt::Ref<platform::media::SoundChannel> ch = std::move(channel);
    channel = nullptr;
    ch->stop();
  }
}

void LocationSound::kill(const rt::Ref<rt::Event>& event) {
  rt::Ref<LocationSound> keep(this);
  destroy(event);
  added_.clear();
  removed_.clear();
}

void LocationSound::stop() { kill(nullptr); }

}  // namespace orvexfl::adv::sound

RT_REGISTER(orvexfl::adv::sound::LocationSound, "com.tamsinvoll.orvexfl.adv.sound.LocationSound", rt::Object)
void orvexfl::adv::sound::LocationSound::__reflect(rt::ClassBuilder<LocationSound>& b) {
  b.ctor<rt::Ref<platform::display::DisplayObject>, rt::String, double, rt::Ref<platform::geom::Point>, bool, double,
         bool>(rt::opt(false), rt::opt(1.0), rt::opt(true))
      .field("object", &LocationSound::object)
      .field("center", &LocationSound::center)
      .field("sound", &LocationSound::sound)
      .field("loops", &LocationSound::loops)
      .field("played", &LocationSound::played)
      .field("channel", &LocationSound::channel)
      .field("scaleX", &LocationSound::scaleX)
      .field("scaleY", &LocationSound::scaleY)
      .field("volume", &LocationSound::volume)
      .field("peak", &LocationSound::peak)
      .field("dx", &LocationSound::dx)
      .method("init", &LocationSound::init)
      .method("enter_frame", &LocationSound::enter_frame)
      .method("getVol", &LocationSound::getVol)
      .method("destroy", &LocationSound::destroy)
      .method("kill", &LocationSound::kill)
      .method("stop", &LocationSound::stop);
}

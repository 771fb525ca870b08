#pragma once
// A sound effect attached to a point of a display object (`center`, in the
// object's own coordinates) whose volume and pan follow where that point is
// on the screen. It starts when the object is on the stage (at once when it
// is already), plays at most once, and ends when the effect completes, when
// stop/kill is called, or (with stop on removal) when the object leaves the
// stage.
//
// Range: `scaleX`, `scaleY` (the range argument, times the object's
// Soundable answers when it is one) in half stage widths / heights; 0 or
// less switches an axis off, and with both off the sound is not positional:
// it plays at `peak`, and nothing follows it.
//
// getVol(): with hw, hh half the stage size (either <= 0: `peak`), the
// point's stage position p gives the offsets (p.x - hw) / (scaleX hw) and
// (p.y - hh) / (scaleY hh) (0 on an axis that is off), each moved towards 0
// by a dead zone of scale / 4 without crossing it; dx keeps the horizontal
// one. Volume = max(0, 1 - |offset|) x peak.
//
// Each stage frame while it plays (positional sounds only): volume =
// 0.8 volume + 0.2 getVol(); pan = (dx clamped to -1..1 + the channel's pan)
// / 2; the channel gets SoundManager.getSFXVolume(volume) and that pan (a
// looping sound gets getLoopSFXVolume: 0 while a window is open, the world
// being paused then; its pan is kept).
//
// A looping positional sound has one owner: it is started as an unmanaged
// effect (SoundManager.playSFX with `managed` false), so the manager makes
// no loop handler for it and only this object sets its volume and pan. A looping sound that is not positional is followed by the
// manager's loop handler like any looping effect.
//
// A sound whose start volume is 0 and that does not loop is never played; a
// channel refused by the manager (cooldown, no file) ends it at once.

#include <cstdint>

#include "platform/display/DisplayObject.hpp"
#include "platform/geom/Point.hpp"
#include "platform/media/SoundChannel.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"

namespace orvexfl::adv::sound {

class LocationSound : public rt::Object {
 public:
  RT_CLASS(LocationSound)

  LocationSound(const rt::Ref<platform::display::DisplayObject>& object, const rt::String& sound, double peak,
                const rt::Ref<platform::geom::Point>& center, bool loops = false, double range = 1.0,
                bool stopOnRemoval = true);
  explicit LocationSound(rt::EmptyTag) {}

  rt::Ref<platform::display::DisplayObject> object;
  rt::Ref<platform::geom::Point> center;
  rt::String sound;
  bool loops = false;
  bool played = false;
  rt::Ref<platform::media::SoundChannel> channel;
  double scaleX = 1;
  double scaleY = 1;
  double volume = 0;
  double peak = 1;
  double dx = 0;

  void init(const rt::Ref<rt::Event>& event);
  void enter_frame(const rt::Ref<rt::Event>& event);
  double getVol();
  void destroy(const rt::Ref<rt::Event>& event);
  void kill(const rt::Ref<rt::Event>& event);
  void stop();

 private:
  rt::Subscription added_, removed_, frame_, complete_;
};

}  // namespace orvexfl::adv::sound

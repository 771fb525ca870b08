#pragma once
// Follows one looping effect started while no window was open: every stage
// frame, as long as the channel still plays, its gain is
// SoundManager::getLoopSFXVolume(vol) (the effects volume with mute, or 0
// while any window is open); a changed gain is applied as a new transform
// with pan 0. Once the channel has ended (or was stopped) the handler takes
// its frame listener off the stage and is no longer referenced.
//
// The stage's "enterFrame" listener holds the handler, so the one made by
// SoundManager::playSFX lives exactly as long as its effect plays.

#include "platform/display/Stage.hpp"
#include "platform/media/Sound.hpp"  // completes the channel's sound type
#include "platform/media/SoundChannel.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/WeakRef.hpp"

namespace orvexfl::adv::sound {

class LoopSfxHandler : public rt::Object {
 public:
  RT_CLASS(LoopSfxHandler)

  LoopSfxHandler(const rt::Ref<platform::media::SoundChannel>& channel, double vol);
  explicit LoopSfxHandler(rt::EmptyTag) {}

  // The looping effect followed.
  rt::Ref<platform::media::SoundChannel> channel;
  // The volume the effect was started with (before the effects volume).
  double vol = 1;
  // The gain last applied to the channel.
  double volume = 0;

  // One frame of following (see above).
  void enter_frame(const rt::Ref<rt::Event>& e);
  // Whether the handler still listens on the stage.
  bool isFollowing() const { return following_; }

 private:
  void unlisten();
  bool following_ = false;
  rt::WeakRef<platform::display::Stage> stage_;  // the stage listened on
};

}  // namespace orvexfl::adv::sound

#pragma once
// One playing named show of a scene: a full-screen keyframe sprite (stepped
// by the stage, so it plays while the world is paused) on layer 3 of the
// game's container, above the world it hides. It plays the show element's
// looping "sound", and runs the show's script (`SceneEventHandler`) from its
// constructor on.
//
// With a fade the show fades in over that many frames (1/50 s) and hides the
// world below layer 3 only once opaque; when its script ends the world comes
// back beneath it, the game clock moves on by one frame's worth (1/1500
// hour) and the show fades out before the completion gets it. Without a
// fade the world is hidden at once and the completion gets the show in the
// frame the script ends; the world stays hidden until the show leaves the
// stage. The completion gets the show exactly once; a show made without a
// completion takes itself off the stage instead.
//
// Leaving the stage shows the world again, moves the clock on by one frame's
// worth and stops the sound. A show taken off the stage before its script
// ends stops the script at its next command, and the completion is not
// called.

#include "lerp/Keyframe.hpp"
#include "lerp/LerpSprite.hpp"
#include "mining/effects/Scene.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/media/SoundChannel.hpp"
#include "runtime/Function.hpp"

namespace mining::effects {

class Show : public lerps::LerpSprite {
 public:
  RT_CLASS(Show)

  // A blank show, stepped by nothing (the screen shake's target in tests).
  Show() = default;
  // Starts the show at once (see the header comment).
  Show(const rt::String& id, const rt::Ref<rt::Object>& player, const rt::Ref<Scene>& scene,
       const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::Function>& onComplete, int32_t fade, bool showToAll);

  rt::String id;
  rt::Ref<Scene> scene;
  rt::Ref<platform::media::SoundChannel> channel;
  // Called once with the show when it has ended (null once called).
  rt::Ref<rt::Function> onComplete;
  int32_t fade = 0;

  // Runs one keyframe on the show inside a modal transition, then the callback.
  void _lerp(const rt::Ref<lerps::Keyframe>& keyframe, int32_t frames, const rt::Ref<rt::Function>& callback);
  // Hides the world beneath the show (and resets the ambient tint).
  void hideBelow();
  void destroy(const rt::Ref<rt::Event>& event) override;

  // The end of the fade-in: the world hidden, and an end that came meanwhile run.
  void fadedIn();
  // The end of the script with a fade: the world back, the fade out, then the
  // completion. A script that ends while the show still fades in ends when
  // the show is opaque.
  void endFading();
  // The end of the script without a fade: the completion at once.
  void endAtOnce();
  // Hands the show to its completion once; without one the show leaves the stage.
  void complete();

  // The game clock's step when a show ends or leaves: one frame, in hours.
  static constexpr double CLOCK_STEP = 1.0 / 1500;

 private:
  bool fadingIn_ = false;
  bool endWaits_ = false;
};

}  // namespace mining::effects

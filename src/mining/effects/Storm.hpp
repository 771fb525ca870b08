#pragma once
// The weather storm of the current game. At most one storm exists at a time;
// the live one is `instance`. While one exists the player's carrying limit
// drops and the music choice follows it.
//
// Interim: no rain, colour matrix, lightning or music, and no frames: a storm
// only becomes and stops being the live one, hides the sky's storm-sensitive
// layers when it starts (`Parallax.setStorm(0)`) and shows them again when it
// ends (`Parallax.setStorm(1)`), and tells the local player to recompute its
// carrying limit each time.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::effects {

class Storm : public rt::Object {
 public:
  RT_CLASS(Storm)

  Storm() = default;
  // A storm over the area `renderer` shows: rain of that power, angle and
  // speed, coming in over `frames` frames; `onComplete` runs once it has
  // come in (when `start` is given no continuation of its own).
  Storm(const rt::Ref<rt::Object>& renderer, double power, double theta, double velocity, int32_t frames,
        const rt::Ref<rt::Function>& onComplete)
      : renderer(renderer), power(power), theta(theta), velocity(velocity), frames(frames), onComplete(onComplete) {}

  rt::Ref<rt::Object> renderer;
  double power = 2;
  double theta = 0.4;
  double velocity = 30;
  int32_t frames = 0;
  rt::Ref<rt::Function> onComplete;

  // The live storm, or null when no storm is in progress.
  static rt::Ref<Storm> instance;

  // Makes this storm the live one (a storm live before is stopped at once);
  // then `then` runs (else `onComplete`, once). The fade-in frames are kept only.
  void start(int32_t frames = 0, const rt::Ref<rt::Function>& then = nullptr);
  // Ends this storm when it is the live one; then `then` runs.
  void stop(int32_t frames = 0, const rt::Ref<rt::Function>& then = nullptr);

  // Frames of the last fade asked for.
  int32_t fade = 0;

 private:
  static void updateLocalWeight();
};

}  // namespace mining::effects

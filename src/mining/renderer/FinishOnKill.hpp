#pragma once
// Completes a loot sprite's pending keyframes at once when the sprite leaves
// the stage (the area display goes away mid-hop), so a pending hand-over
// still runs. Nothing happens while `Main.temporary_remove` is set (the old
// area display torn down by `Main.setPlayer`), nor for a sprite whose tracks
// have all run.
//
// The guard is held by the sprite's own "removedFromStage" listener and
// holds the sprite weakly, so it lives exactly as long as the sprite.

#include "lerp/LerpSpriteBase.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::renderer {

class FinishOnKill : public rt::Object {
 public:
  RT_CLASS(FinishOnKill)

  explicit FinishOnKill(const rt::Ref<lerps::LerpSpriteBase>& sprite);
  explicit FinishOnKill(rt::EmptyTag) {}

  rt::WeakRef<lerps::LerpSpriteBase> sprite;
  rt::Ref<lerps::LerpSpriteBase> get_sprite() const { return sprite.lock(); }

  // The "removedFromStage" handler.
  void destroy(const rt::Ref<rt::Event>& event);

  // Steps a removed sprite may take to settle (a callback may start new
  // keyframes, which complete on the next step).
  static constexpr int MAX_STEPS = 16;
};

}  // namespace mining::renderer

#pragma once
// The sprite and the behaviour driver of one NPC while its area is shown:
// the attack engine specialised for an `NPC`. The NPC makes it
// (`NPC.createRenderer`), the area's object layer puts it on the stage, and
// it lives as long as it stays there (after `destroy` it is not reused).
//
// What it adds to the engine:
// - the job: `init` starts it (`NPCIdle.init`) and asks it for the first idle
//   step, every unpaused frame hands it the delta (`advanceFrame`), the end of
//   each idle animation asks it for the next step (`playIdle`), and `destroy`
//   releases it;
// - whether the job may act now (`isIdle`): a "pauseIdle" state flag, an open
//   window in a single-player game, the night, sleep, a wall behind the NPC
//   and the quest indicator decide;
// - the idle animation (once, then the next idle step), the walk (`moveTo`,
//   the short way round a looping area) and the talk loop, tinted with the
//   definition's colour;
// - paused frames (`handle_frame`, a stage listener): while a window pauses
//   the single-player world the talk loop and a running position animation
//   go on, everything else stands still;
// - the quest indicator: a mirrored icon one tile above the sprite that fades
//   in while talking to the NPC would offer or complete a quest, and pulses;
//   it is recomputed only when the local player's inventory, quests, state
//   or coins announce a change;
// - the engine's answers for an NPC: it attacks attackable enemies, its
//   attack events are dispatched by the NPC, and a miss shows a popup.
//
// Made with `rt::create<NPCRenderer>(npc)` (the engine's construction asks
// the overridden `getAnim`). Sources per concern: NPCRenderer.cpp
// (construction, stage, frame steps, animation ids and tint, the binding
// table), npcrenderer/Idle.cpp (idle steps, `isIdle`, walking),
// npcrenderer/Indicator.cpp (the quest indicator), npcrenderer/Combat.cpp (the
// engine's answers).
//
// The listeners on the local player are kept in subscriptions taken at
// `init`: `destroy` removes exactly those, also when the local player has
// changed in between, and makes nothing (no storage is looked up).

#include "mining/enemy/AttackRenderer.hpp"
#include "mining/npc/NPC.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"

namespace lerps {
class Keyframe;
class LerpSpriteFL;
}

namespace platform::geom {
class ColorTransform;
}

namespace mining::npc {

class NPCRenderer : public enemy::AttackRenderer {
 public:
  RT_CLASS(NPCRenderer)

  static constexpr double DEFAULT_FPS = 10;
  // Frames of the indicator's fades and of one half of its pulse.
  static constexpr int32_t INDICATOR_FADE = 10;
  static constexpr int32_t INDICATOR_PULSE = 20;
  static constexpr double INDICATOR_DIM = 0.75;

  NPCRenderer();
  explicit NPCRenderer(rt::EmptyTag) : NPCRenderer() {}
  // Builds the sprite of the NPC from its definition (an `NPCInfo`).
  void construct(const rt::Ref<NPC>& npc);

  // ---- state (readable and writable by name) ----
  rt::Ref<NPC> npc;
  rt::Ref<lerps::LerpSpriteFL> quest_indicator;
  bool __was_owner = true;

  // ---- replaced operations, in the order of their slots ----
  void init(const rt::Ref<rt::Event>& e) override;
  void destroy(const rt::Ref<rt::Event>& e) override;
  void advanceFrame(double delta) override;
  // An enemy that can be attacked (flag false).
  bool shouldAttack(const rt::Ref<world::Object>& target) override;
  // Dispatched by the NPC instead of the sprite.
  void fireEvent(const rt::Ref<rt::Event>& e) override;
  rt::Ref<world::Object> getAttackTarget(const rt::Ref<enemy::Attack>& attack) override;
  // The engine's rule; when it ends the attack the NPC dispatches "end_attack".
  bool repeatAttack(const rt::Ref<world::Object>& target) override;
  // The engine's operation, then the definition's colour tint.
  void _setAnimation(const rt::String& name, double ax = 0, double ay = 0) override;
  rt::Ref<rt::Object> getElement() override;
  rt::Ref<world::Object> getAttacker() override;
  void onMiss(const rt::Ref<world::Object>& target) override;
  // A fresh copy of the NPC's bounds each call: callers may change it.
  rt::Ref<platform::geom::Rectangle> getRectangle() override;
  rt::String getAnim(const rt::String& name) override;
  bool isOwner() override;
  // The next idle step, counting open windows (the argument is not read).
  void playIdle(const rt::Dynamic& sprite = rt::Dynamic()) override;
  bool canEnterFrame() override;

  // ---- operations of its own ----
  // The next idle step, ignoring open windows.
  void playIdlePaused();
  // Runs the definition's "onIdle" event, then `doPlayIdle`.
  void _playIdle();
  // Plays the idle animation once; its end asks for the next idle step.
  void doPlayIdle();
  // Whether the job may act now.
  bool isIdle(bool checkTiles = true, bool ignoreWindows = false);
  // Walks the NPC to pixel (x, y) at its speed; nothing (and no callback)
  // when it is there already.
  void moveTo(int32_t x, int32_t y, const rt::Ref<rt::Function>& onComplete = nullptr);
  // Refreshes the quest indicator (the event is not read).
  void update(const rt::Ref<rt::Event>& e = nullptr);
  // The end of the indicator's fade-out.
  void hide();
  // The two halves of the indicator's pulse; each starts the other at its end.
  void brighten();
  void darken();
  // The stage's frame listener: the steps of paused frames.
  void handle_frame(const rt::Ref<rt::Event>& e);

 private:
  // The job's idle step unless the job may not act; then the idle animation.
  void idleStep(bool ignoreWindows);
  // The talk animation shows, looping.
  bool talkLooping();
  // Listeners taken at init, on the player and the stage of that time.
  rt::Subscription inventorySub_;
  rt::Subscription addQuestSub_;
  rt::Subscription completeQuestSub_;
  rt::Subscription stateSub_;
  rt::Subscription coinsSub_;
  rt::Subscription frameSub_;
  // Callbacks bound once (weakly), so the idle loop makes no functions.
  rt::Ref<rt::Function> playIdleFn_;
  rt::Ref<rt::Function> doPlayIdleFn_;
  rt::Ref<rt::Function> hideFn_;
  rt::Ref<rt::Function> brightenFn_;
  rt::Ref<rt::Function> darkenFn_;
  rt::Ref<rt::Function> canAttackFn_;
  // The keyframes the indicator reuses.
  rt::Ref<lerps::Keyframe> fadeIn_, fadeOut_, bright_, dim_;
  // The completions of a paused position step (made once).
  rt::Ref<rt::Array<rt::Ref<rt::Function>>> pausedDone_;
  // The colour transform the tint writes (made once).
  rt::Ref<platform::geom::ColorTransform> tint_;
  // Animation ids by name, for the tile `animTile_`, the definition and the
  // state of the animation registry they were found with (see getAnim).
  rt::Ref<rt::StringMap<rt::String>> animIds_;
  rt::String animTile_;
  const void* animInfo_ = nullptr;
  const void* animRegistry_ = nullptr;
  uint64_t animGeneration_ = 0;
  // The job was started by init and not yet released.
  bool jobStarted_ = false;
};

}  // namespace mining::npc

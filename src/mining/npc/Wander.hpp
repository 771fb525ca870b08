#pragma once
// The job that walks an NPC to and fro, tile by tile, inside a span of tile
// columns, and that may make it run from enemies with a scared indicator
// above its head.
//
// The job element's attributes, read once: "fromX" and "toX" (the span
// [fromX, toX) of columns; unbounded in practice without them; equal values
// make a one-column post), "facing" ("right": the post's facing is mirrored),
// "flee" ("true": the NPC runs from enemies) and "range" (how many tiles ahead
// it looks for them, default 7; fractions allowed).
//
// Every frame the shown NPC stands or walks (not in the middle of a step),
// a fleeing NPC looks ahead for an `Enemy` (at night only with the
// definition's "night" "true"); one more than a tile ahead makes it turn
// its back and take a step, or the other way when that is blocked. The
// flight shows the "expressions.scared" indicator for 50 frames (fade in,
// hold, fade out); a flight while it shows does not restart it.
//
// `runFrom(o)` is the flight by request: on the game that runs the NPC's
// area it flees at once; elsewhere the NPC dispatches "run_from" with o, and
// the running game's copy flees when the network event reaches it.
//
// Everything else (paths, sleep, away time, storage, death) is the job
// base's. The renderer is held weakly (the renderer holds the NPC, which
// holds the job); it is set between `init` and `destroy`.

#include <cstdint>

#include "mining/npc/DefaultNPCIdle.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world {
class Object;
}

namespace mining::npc {

class Wander : public DefaultNPCIdle {
 public:
  RT_CLASS(Wander)

  static constexpr int32_t NO_LEFT = -1000000;
  static constexpr int32_t NO_RIGHT = 1000000;
  static constexpr int32_t DEFAULT_RANGE_TILES = 7;
  // The scared indicator's fade in, hold and fade out, in frames.
  static constexpr int32_t INDICATOR_FADE = 10;
  static constexpr int32_t INDICATOR_HOLD = 30;

  Wander(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml);
  explicit Wander(rt::EmptyTag) : DefaultNPCIdle(rt::EmptyTag{}) {}

  // ---- fields, in declaration order (readable and writable by name) ----
  rt::WeakRef<NPCRenderer> renderer;
  int32_t left = NO_LEFT;
  int32_t right = NO_RIGHT;
  bool flee = false;
  int32_t range = DEFAULT_RANGE_TILES * 16;
  int32_t facing = 1;
  rt::Ref<tiles::render::PlayAnimation> run_indicator;

  rt::Ref<NPCRenderer> get_renderer() const;
  void set_renderer(const rt::Ref<NPCRenderer>& r);

  // ---- replaced operations ----
  void init(const rt::Ref<NPCRenderer>& r) override;
  void destroy() override;
  // One step along the span (the base's `wander`).
  bool _playIdle(const rt::Ref<NPCRenderer>& r) override;
  // The enemy check of a fleeing NPC (the delta is not used).
  void advanceFrame(const rt::Ref<NPCRenderer>& r, double delta) override;

  // ---- its own ----
  // Run from o here, or ask the game that runs the area to.
  void runFrom(const rt::Ref<world::Object>& o);
  // The flight from o on this game, with the scared indicator.
  void __runFrom(const rt::Ref<world::Object>& o);
  // Keeps the indicator fully shown for a while, then hides it.
  void holdIndicator();
  // Fades the indicator out and takes it off the sprite.
  void hideIndicator();
  // The filter of the enemy search: o is an `Enemy`.
  static bool isEnemy(const rt::Dynamic& o);

 private:
  // isEnemy as a function value, made once.
  static const rt::Dynamic& enemyFilter();
};

}  // namespace mining::npc

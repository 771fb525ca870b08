#pragma once
// The dragon's behaviour sprite. The game that runs the dragon decides
// everything in `playIdle` (the completion of every one-shot animation):
// a woken dragon breathes at what stands in front of it or takes off; a
// flying dragon makes its next move (to the hover point, between the fixed
// top of flight MAX_HEIGHT and its home row MIN_HEIGHT, or home after the
// last); a standing dragon counts its idle cycles down and falls asleep,
// healed, after 30. While it rests or hovers in place it breathes as soon as
// a target stands in front (`advanceFrame`). The other games only show idle
// or hover by where the dragon stands, and follow `Dragon.__setAttacks`.
//
// Made with `rt::create<DragonRenderer>(dragon)`.

#include "mining/enemy/EnemyRenderer.hpp"
#include "orvexfl/adv/sound/Soundable.hpp"

namespace mining::enemy {

class Dragon;

class DragonRenderer : public EnemyRenderer, public orvexfl::adv::sound::Soundable {
 public:
  RT_CLASS(DragonRenderer)

  static constexpr int32_t SLEEP_CYCLES = 30;
  static constexpr int32_t FLIGHT_MOVES = 4;
  static constexpr int32_t HOVER_DX = 9 * 16;  // pixels right of home
  // The highest point of flight, an area row in pixels (-8 tiles).
  static int32_t MAX_HEIGHT;

  DragonRenderer() = default;
  explicit DragonRenderer(rt::EmptyTag) : DragonRenderer() {}
  void construct(const rt::Ref<Dragon>& dragon);

  int32_t MIN_HEIGHT = 0;
  int32_t sleep_ct = SLEEP_CYCLES;
  double speed = 1.0;
  bool awakened = false;

  // ---- overrides, in slot order ----
  void destroy(const rt::Ref<rt::Event>& e) override;
  void advanceFrame(double dt) override;
  void attackComplete(const rt::Ref<Attack>& attack, const rt::Dynamic& sprite) override;
  bool afterAttack(const rt::Ref<Attack>& attack, const rt::Dynamic& sprite) override;
  void playIdle(const rt::Dynamic& sprite = rt::Dynamic()) override;
  void moveTo(int32_t x, int32_t y, double framesPerPixel, const rt::Ref<rt::Function>& done) override;
  void onBlocked(const rt::Ref<world::Object>& attacker, bool behind) override;
  void damage(const rt::Ref<world::HealthEvent>& e) override;

  // ---- the dragon's own operations ----
  // Sounds it plays carry twice as far.
  double getSoundRange(int32_t axis) override;
  // "sleep", "hover" or "idle" by the state, once, then playIdle.
  void innerIdle(const rt::Dynamic& sprite = rt::Dynamic());
  // The breath attack of the state ("flying" or "standing"), or null.
  rt::Ref<Attack> getAttack();
  // The nearest target within the attack's reach (any attack's without one)
  // on a side (1 the side it faces, -1 behind), or null.
  rt::Ref<world::Object> getClosest(const rt::Ref<Attack>& attack, int32_t facing = 1);
  // Breathes at a target in front; a target behind moves it on. True only
  // when a breath started.
  bool tryAttack();
  // One flight move.
  void nextAttack();
  // Hovers, looping (shaped as a completion: the argument is ignored).
  void playHover(const rt::Dynamic& anim = rt::Dynamic());

  rt::Ref<Dragon> dragon() const;

 private:
  // Plays a state once, then playIdle.
  void playOnce(const char* state);
  void heal();
  rt::Ref<rt::Function> idleFn_;
  rt::Ref<rt::Function> innerIdleFn_;
  rt::Ref<rt::Function> hoverFn_;
  rt::Ref<rt::Function> canAttackFn_;
};

}  // namespace mining::enemy

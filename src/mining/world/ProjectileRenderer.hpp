#pragma once
// The live sprite of one shot. The `Projectile` says what the shot is; this
// sprite shows it, waits out its start delay, flies it every frame with
// whole-pixel steps (the fractions carry over), steers a homing shot, scales
// it over its range, tints it under water, lets it glow and carries its
// light. Every step runs under the projectile's own local-action flag
// (`Projectile::wrap`).
//
// The impact half (ProjectileRendererImpact.cpp) tests each step against
// the area's tiles and objects: a solid tile stops the shot and may crack
// or dig it, water stops it unless it flies under water, and an object the
// shot may hurt takes the hit (damage, critical, knockback, health steal,
// loot of a kill), once per object for a piercing shot.
//
// Only one game applies a hit on an object: the one whose local-action flag
// is raised while the hit runs; a hit on this game's own player is always
// applied here, a hit on another player never.
//
// Positions are pixels; the shot's centre is (xPos + 8, yPos + 8), which is
// the sprite's own position; its tile is (floor(xPos / 16 + 0.5),
// floor(yPos / 16 + 0.5)).

#include <cstdint>
#include <limits>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/Projectile.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace platform::geom {
class ColorTransform;
class Rectangle;
}  // namespace platform::geom
namespace platform::display {
class DisplayObject;
}  // namespace platform::display

namespace mining::world {

class Object;

class ProjectileRenderer : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(ProjectileRenderer)

  // Crack frames past a tile's end that still count as its end.
  static constexpr double CRACK_EPSILON = 0.001;
  // The tile test's answers besides a palette index.
  static constexpr int32_t NO_TILE = -1;
  static constexpr int32_t WATER = 999999;

  // `area` is the projectile's area (an Area; anything else counts as none).
  ProjectileRenderer(const rt::Ref<Projectile>& projectile, const rt::Ref<rt::Object>& area);
  explicit ProjectileRenderer(rt::EmptyTag) {}
  ~ProjectileRenderer() override;

  // The shot (the area's list holds it too; the projectile keeps this sprite
  // only as a cache).
  rt::Ref<Projectile> projectile;
  // The area the sprite was made for (held weakly: the area outlives its
  // sprites through its renderer).
  rt::WeakRef<Area> area;
  rt::Ref<Area> get_area() const { return area.lock(); }
  void set_area(const rt::Ref<Area>& a) { area = a; }
  // Set once the shot ended on a tile or an object; nothing moves after.
  bool stopped = false;
  // The light the shot carries, or null.
  rt::Ref<Light> light;
  bool homing = false;
  // The shooting player (or the vehicle it rides) when the sprite was made:
  // its position and facing, which the shot follows until it fires.
  int32_t spawner_x = 0;
  int32_t spawner_y = 0;
  int32_t spawner_facing = 1;
  // Sub-pixel remainders of the movement, each in [0, 1).
  double partialX = 0;
  double partialY = 0;
  // Scale reached at the end of the range; NaN: no scaling over the flight.
  double scaleTo = std::numeric_limits<double>::quiet_NaN();
  bool glow = false;
  // Overlap margin of every object test.
  double overlap = 0.5;
  // The tile the shot started in (it never stops on it).
  int32_t start_x = 0;
  int32_t start_y = 0;
  // Size of the hit rectangle in pixels.
  int32_t _width = 16;
  int32_t _height = 16;
  // The objects a piercing shot has hit, in order; null until the first.
  rt::Ref<rt::Array<rt::Ref<world::Object>>> hitObjects;
  // The animated picture when the projectile names an animation.
  rt::Ref<tiles::render::PlayAnimation> play;

  // Picks the variant of a tile with several frames: a function answering a
  // number in [0, 1) (null: Math.random). Tests script it.
  static rt::Ref<rt::Function> random;

  // ---- stage and frame hub ----
  void __renderGL(platform::render::RenderSession& rs) override;
  void superRenderGL(platform::render::RenderSession& rs);
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  bool canAdvanceModal() override;
  // One step inside the projectile's local-action flag.
  void advanceFrame(double delta) override;
  void enter_frame(double delta) override;
  // The stage's "enterFrame" while the world is paused (a modal window in a
  // single-player game): steps the shot of a non-player so it keeps flying.
  void handle_frame(const rt::Dynamic& event);

  // ---- firing ----
  void spawn();
  void show();
  void onFire();
  void preFire();

  // ---- flight ----
  void __advanceFrame(double delta);
  // The under-water tint of the sprite.
  void updateTint();

  // ---- impact ----
  // The hit rectangle centred on the shot, one shared rectangle rewritten by
  // every call.
  rt::Ref<platform::geom::Rectangle> getRectangle();
  // Whether the shot may hit the object (the layer is not used).
  bool isEnemy(const rt::Ref<world::Object>& object, int32_t layer);
  // A hit under the right local-action flag; true when the shot ends.
  bool hit(const rt::Ref<world::Object>& object);
  bool __hit(const rt::Ref<world::Object>& object);

  // The multipliers the under-water tint gives at a depth of `rows` tiles
  // below the water level (none at or above it): a blend toward the colour
  // (40, 159, 238), not capped, so deep water drives red below 0.
  static void waterTint(double rows, double& red, double& green, double& blue);
  // The size of a w x h box turned by `degrees`: its bounding box.
  static void rotatedSize(double degrees, int32_t& w, int32_t& h);

 private:
  // The tile and object tests of one step; true when the shot ended.
  bool testStep(const rt::Ref<Area>& a);
  // The object test alone, at the shot's place now; true when the shot ended.
  bool testObjects(const rt::Ref<Area>& a);
  // The longest move between two object tests: a step longer than this (a
  // fast shot, the four frames a shot moves as it is fired, a long frame)
  // is tested along its way, so it cannot pass over a creature narrower
  // than the step.
  static constexpr int32_t kLongestUntestedMove = 8;
  // The front tile of the shot's cell, water or nothing.
  int32_t tileAt(const rt::Ref<Area>& a, int32_t tx, int32_t ty);
  // The shot stops on tile index h of cell (tx, ty).
  void tileHit(const rt::Ref<Area>& a, int32_t tx, int32_t ty, int32_t h);
  // Turns the velocity half-way toward the nearest enemy in reach.
  void steer();
  // The shooter whose movement the shot follows before it fires.
  rt::Ref<world::Object> shooter() const;
  static int32_t facingOf(const rt::Ref<world::Object>& o);
  void applyWaterTint(double red, double green, double blue);

  rt::Ref<rt::Function> frameListener_;
  // The colour transform the under-water tint writes (reused, so a step
  // allocates nothing), and the multipliers last written.
  rt::Ref<platform::geom::ColorTransform> tint_;
  double tintRed_ = 1, tintGreen_ = 1, tintBlue_ = 1;
  // Whether init has started the firing sequence.
  bool started_ = false;
};

}  // namespace mining::world

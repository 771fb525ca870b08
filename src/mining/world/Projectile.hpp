#pragma once
// A projectile flying through an area. Its flight, hits and script events
// come with the projectile code; what an area needs is here: the area it
// flies in, the hooks the area calls and the wrapper that runs code with the
// projectile's own local-action flag.

#include "lerp/LerpSpriteFL.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Xml.hpp"

namespace mining::world {

class Projectile : public rt::EventDispatcher {
 public:
  RT_CLASS(Projectile)
  Projectile() = default;
  explicit Projectile(rt::EmptyTag) {}

  // The area it flies in, or null; read and cleared by the area.
  rt::WeakRef<rt::Object> area;
  // The local-action flag of the game that fired it.
  bool __is_action_key = false;
  // Tint of the projectile's sprite (0xRRGGBB) and its strength.
  int32_t color = 0xFFFFFF;
  double colorScale = 1.0;

  rt::Ref<rt::Object> get_area() const { return area.lock(); }
  void set_area(const rt::Ref<rt::Object>& a) { area = a; }

  // Hooks the area calls when the projectile enters / leaves it.
  virtual void addedToArea();
  virtual void removedFromArea(const rt::Ref<rt::Object>& area);
  // Runs the definition's script event `name` (none without a definition).
  virtual void __runEvent(const rt::String& name, const rt::Dynamic& a, const rt::Dynamic& b, const rt::Dynamic& c);
  // Calls f with the local-action flag set to the projectile's own, putting
  // the previous value back afterwards (also when f throws).
  void wrap(const std::function<void()>& f);

  // The sprite the area renderer's projectile layer shows. Interim: the
  // projectile's flight sprite comes with the projectile code; until then
  // createRenderer makes a plain keyframe sprite (stepped by the frame hub).
  rt::Ref<lerps::LerpSpriteFL> renderer;
  virtual rt::Ref<lerps::LerpSpriteFL> createRenderer();

  // ---- the shot as its firer builds it (used by the player's equipment
  // use; the flight that consumes these values comes with the projectile
  // code) ----
  // The element's own "speed" is added to `speed` and the aim (aimX, aimY)
  // scaled by the sum gives the velocity; the element's "delay" becomes
  // frames through fpsScale; "offsetX", "offsetY", "flags" and "fire_sfx"
  // are read from the element. The shot starts at its owner's position
  // (when the owner is a world object: its left edge and base row) plus the
  // offsets. The relative-to
  // sprite is kept as `firer`, the attack scripts' variables (ref2) as
  // `attackVars`; ref1 is kept unread.
  Projectile(const rt::Ref<rt::Object>& owner, const rt::Ref<rt::Xml>& xml, int32_t attack, int32_t cut,
             int32_t spirit, double range, const rt::Ref<rt::Object>& element, double aimX, double aimY,
             double fpsScale, const rt::Ref<rt::Object>& firer, const rt::Dynamic& fireCallback,
             const rt::Dynamic& ref1, const rt::Dynamic& expCallback, const rt::Dynamic& ref2,
             const rt::Dynamic& speed);
  rt::WeakRef<rt::Object> owner;
  rt::Ref<rt::Xml> xml;
  int32_t attack = 0;
  int32_t cut = 0;
  int32_t spirit = 0;
  // Reach in pixels.
  double range = 0;
  rt::Ref<rt::Object> element;
  double fpsScale = 1;
  rt::WeakRef<rt::Object> firer;
  rt::Dynamic fireCallback;
  rt::Dynamic expCallback;
  // Frames to wait before it fires, launch offsets in pixels, velocity in
  // pixels per frame, flags (2: flies under water) and the firing sound.
  int32_t delay = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  double vx = 0;
  double vy = 0;
  int32_t flags = 0;
  rt::String fire_sfx;
  // Position in area pixels.
  int32_t xPos = 0;
  int32_t yPos = 0;
  rt::Dynamic attackVars;
  // False once the owner has left the projectile's area; otherwise the fire
  // callback's answer (true without one).
  bool canFire();
  rt::Ref<rt::Object> get_owner() const { return owner.lock(); }
};

}  // namespace mining::world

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
};

}  // namespace mining::world

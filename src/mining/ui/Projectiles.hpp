#pragma once
// The HUD display of the projectile that the item in one equipment slot of
// its owner fires, at x = (Tile.SIZE + 14) * index + Tile.SIZE + 32, y = 2.
// Displays of one HUD are chained by `next` and `prev`; `link` (other) puts
// this one after other.
//
// Interim: shows nothing; keeps its owner, slot and links.

#include <cstdint>

#include "lerp/LerpSprite.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class Projectiles : public lerps::LerpSprite {
 public:
  RT_CLASS(Projectiles)

  Projectiles(const rt::Ref<rt::Object>& owner, int32_t index, const rt::String& slot);

  rt::WeakRef<rt::Object> object;
  rt::String slot;
  rt::Ref<Projectiles> next;
  rt::WeakRef<Projectiles> prev;
  double flashing = 0;

  rt::Ref<Projectiles> getPrev() { return prev.lock(); }
  void link(const rt::Ref<Projectiles>& other);
};

}  // namespace mining::ui

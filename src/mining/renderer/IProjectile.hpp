#pragma once
// What a player sprite needs of a projectile to draw it in the held item
// while a tool is in use: its art, whether it glows, and its tint (colour
// 0xRRGGBB divided channel by channel by `getWhite`). Implemented by the
// world projectile and by the stand-in the tool-use network event rebuilds;
// implementers name its class record in `.implements(...)`.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"

namespace mining::renderer {

class IProjectile {
 public:
  virtual ~IProjectile() = default;

  // The tile set of the projectile's art (a `Tile`), or null.
  virtual rt::Ref<rt::Object> getTile() = 0;
  virtual bool isGlow() = 0;
  virtual int32_t getColor() = 0;
  virtual double getWhite() = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<IProjectile>& b);
};

}  // namespace mining::renderer

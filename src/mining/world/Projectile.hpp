#pragma once
// A projectile flying through an area.

#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"

namespace mining::world {

class Projectile : public rt::EventDispatcher {
 public:
  RT_CLASS(Projectile)
  Projectile() = default;
  explicit Projectile(rt::EmptyTag) {}
};

}  // namespace mining::world

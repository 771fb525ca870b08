#pragma once
#include "lerp/LerpSpriteFL.hpp"
#include "runtime/ClassBuilder.hpp"
namespace mining::world {
class CaptureEnemy : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(CaptureEnemy)
  CaptureEnemy() = default;
  explicit CaptureEnemy(rt::EmptyTag) {}
};
}  // namespace mining::world

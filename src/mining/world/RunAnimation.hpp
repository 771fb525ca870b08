#pragma once
// Sprites that play animations by name for event scripts (the "play"
// command): `runAnimation` shows the named animation and calls `callback`
// (may be null) once when it ends; `getSprite` is the display sprite that
// shows it.
#include "lerp/LerpSpriteBase.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::world {

class RunAnimation {
 public:
  virtual ~RunAnimation() = default;
  virtual void runAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback) = 0;
  virtual rt::Ref<lerps::LerpSpriteBase> getSprite() = 0;
  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<RunAnimation>& b);
};

}  // namespace mining::world

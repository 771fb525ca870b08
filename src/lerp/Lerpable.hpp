#pragma once
// Marker interface of the keyframe-animated sprites (LerpSpriteBase
// implements it); it has no operations. Its class record is
// "com.tamsinvoll.lerp.Lerpable".

#include "runtime/ClassBuilder.hpp"

namespace lerps {

class Lerpable {
 public:
  virtual ~Lerpable() = default;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<Lerpable>& b);

 protected:
  Lerpable() = default;
};

}  // namespace lerps

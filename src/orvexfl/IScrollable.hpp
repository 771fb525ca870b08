#pragma once
// An object that can re-centre the game view on itself: the player and
// vehicle renderers. A modal transition that follows such an object calls
// updateScroll(true) on every frame it runs. An interface; its class record
// is "com.tamsinvoll.orvexfl.IScrollable".

#include "runtime/ClassBuilder.hpp"

namespace orvexfl {

class IScrollable {
 public:
  virtual ~IScrollable() = default;

  virtual void updateScroll(bool flag) = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<IScrollable>& b);
};

}  // namespace orvexfl

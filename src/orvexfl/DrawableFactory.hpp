#pragma once
// The maker of a drawable for a requested width and height (interface; class
// record "com.tamsinvoll.orvexfl.DrawableFactory").

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"

namespace orvexfl {

class DrawableFactory {
 public:
  virtual ~DrawableFactory() = default;

  // A drawable (an object implementing Drawable) of w x h.
  virtual rt::Ref<rt::Object> create(double w, double h) = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<DrawableFactory>& b);
};

}  // namespace orvexfl

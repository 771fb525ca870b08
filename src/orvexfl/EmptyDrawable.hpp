#pragma once
// A drawable that takes room and shows nothing: `create` gives null.

#include "orvexfl/Drawable.hpp"
#include "runtime/Object.hpp"

namespace orvexfl {

class EmptyDrawable : public rt::Object, public Drawable {
 public:
  RT_CLASS(EmptyDrawable)

  EmptyDrawable(double w, double h) : w(w), h(h) {}
  explicit EmptyDrawable(rt::EmptyTag) {}

  double w = 0;
  double h = 0;

  double getWidth() override { return w; }
  double getHeight() override { return h; }
  rt::Ref<platform::display::DisplayObject> create(double x, double y) override;
};

}  // namespace orvexfl

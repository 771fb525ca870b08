#pragma once
// A drawable made of parts: `drawables[i]` is drawn at `points[i]` inside one
// sprite, the first part at the bottom. The owner fills both arrays in step
// and sets `width` and `height` itself (the size is not computed from the
// parts). `create` walks the parts present at the start of the call; a part
// that creates null adds nothing; a missing point throws
// "Null Object Reference".

#include "orvexfl/Drawable.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Array.hpp"
#include "runtime/Object.hpp"

namespace orvexfl {

class CompoundDrawable : public rt::Object, public Drawable {
 public:
  RT_CLASS(CompoundDrawable)

  CompoundDrawable();
  explicit CompoundDrawable(rt::EmptyTag) {}

  rt::Ref<rt::Array<rt::Ref<rt::Object>>> drawables;  // each a drawable
  rt::Ref<rt::Array<rt::Ref<platform::geom::Point>>> points;
  double width = 0;
  double height = 0;

  double getWidth() override { return width; }
  double getHeight() override { return height; }
  rt::Ref<platform::display::DisplayObject> create(double x, double y) override;
};

}  // namespace orvexfl

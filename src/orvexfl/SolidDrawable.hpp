#pragma once
// A filled and/or outlined rectangle of w x h. `create` makes a sprite; with
// both `thickness` and `alpha` 0 it is left empty at (0, 0) whatever position
// was asked for. Otherwise an outline of `thickness` in `lineColor` is drawn
// when thickness > 0, a fill of `color` when alpha > 0 (the fill itself is
// opaque and the sprite's own alpha becomes `alpha`, so the outline is equally
// translucent), and the sprite is moved to (x, y). A negative thickness or
// alpha draws no outline or no fill but still positions the sprite.

#include <cstdint>

#include "orvexfl/Drawable.hpp"
#include "runtime/Object.hpp"

namespace orvexfl {

class SolidDrawable : public rt::Object, public Drawable {
 public:
  RT_CLASS(SolidDrawable)

  SolidDrawable(int32_t color, double w, double h, double thickness = 0, int32_t lineColor = 0, double alpha = 1)
      : color(color), w(w), h(h), thickness(thickness), lineColor(lineColor), alpha(alpha) {}
  explicit SolidDrawable(rt::EmptyTag) {}

  int32_t color = 0;
  double w = 0;
  double h = 0;
  double thickness = 0;
  int32_t lineColor = 0;
  double alpha = 1;

  double getWidth() override { return w; }
  double getHeight() override { return h; }
  rt::Ref<platform::display::DisplayObject> create(double x, double y) override;
};

}  // namespace orvexfl

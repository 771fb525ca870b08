#pragma once
// A drawable of a bitmap at a scale. The size is the bitmap's size at
// construction times `scale`. `create` makes a Bitmap sharing `bmp` (not a
// copy), smoothed when the text sprite's global SMOOTH flag is set at the time
// of the call, at (x, y) and scaled by `scale` in both directions. A null
// bitmap throws "Null Object Reference" at construction.

#include <cstdint>

#include "orvexfl/Drawable.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/Object.hpp"

namespace orvexfl {

class BitmapDrawable : public rt::Object, public Drawable {
 public:
  RT_CLASS(BitmapDrawable)

  explicit BitmapDrawable(const rt::Ref<platform::display::BitmapData>& bmp, double scale = 1);
  explicit BitmapDrawable(rt::EmptyTag) {}

  rt::Ref<platform::display::BitmapData> bmp;
  int32_t _width = 0;
  int32_t _height = 0;
  double scale = 1;

  double getWidth() override { return _width * scale; }
  double getHeight() override { return _height * scale; }
  rt::Ref<platform::display::DisplayObject> create(double x, double y) override;

  // The global smoothing flag (TextSprite.SMOOTH).
  static bool smoothing();
};

}  // namespace orvexfl

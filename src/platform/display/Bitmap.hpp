#pragma once
// Shows a BitmapData at its own origin, one image pixel per unit. The image
// is shared, not copied: changes to it show on the next frame. `smoothing`
// asks for bilinear sampling when the bitmap is scaled; `pixelSnapping`
// ("never", "always", "auto") is kept for the renderer.

#include "platform/display/BitmapData.hpp"
#include "platform/display/DisplayObject.hpp"

namespace platform::display {

class Bitmap : public DisplayObject {
 public:
  RT_CLASS(Bitmap)

  explicit Bitmap(rt::Ref<BitmapData> bitmapData = nullptr, rt::String pixelSnapping = "auto",
                  bool smoothing = false);

  rt::Ref<BitmapData> bitmapData;
  rt::String pixelSnapping;
  bool smoothing = false;

  void __getOwnBounds(Bounds& out) override;
  bool __hitTestOwn(double localX, double localY, bool shapeFlag) override;
};

}  // namespace platform::display

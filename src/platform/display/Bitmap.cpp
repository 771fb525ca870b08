#include "platform/display/Bitmap.hpp"

#include <utility>

namespace platform::display {

Bitmap::Bitmap(rt::Ref<BitmapData> bitmapData, rt::String pixelSnapping, bool smoothing)
    : bitmapData(std::move(bitmapData)), pixelSnapping(std::move(pixelSnapping)), smoothing(smoothing) {}

void Bitmap::__getOwnBounds(Bounds& out) {
  if (bitmapData && bitmapData->get_width() > 0 && bitmapData->get_height() > 0) {
    out.add(0, 0);
    out.add(bitmapData->get_width(), bitmapData->get_height());
  }
}

bool Bitmap::__hitTestOwn(double localX, double localY, bool) {
  return bitmapData && localX >= 0 && localY >= 0 && localX < bitmapData->get_width() &&
         localY < bitmapData->get_height();
}

}  // namespace platform::display

namespace {
// The constructor by name: (bitmapData = null, pixelSnapping = "auto", smoothing = false).
rt::Ref<rt::Object> newBitmap(rt::Args a) {
  const rt::Dynamic& snap = rt::arg(a, 1);
  return rt::make<platform::display::Bitmap>(
      rt::fromDynamic<rt::Ref<platform::display::BitmapData>>(rt::arg(a, 0)),
      snap.isNull() ? rt::String("auto") : snap.toString(), rt::arg(a, 2).toBool());
}
}  // namespace

RT_REGISTER(platform::display::Bitmap, "platform.display.Bitmap", platform::display::DisplayObject)
void platform::display::Bitmap::__reflect(rt::ClassBuilder<Bitmap>& b) {
  b.ctorRaw(&newBitmap)
      .field("bitmapData", &Bitmap::bitmapData)
      .field("pixelSnapping", &Bitmap::pixelSnapping)
      .field("smoothing", &Bitmap::smoothing);
}

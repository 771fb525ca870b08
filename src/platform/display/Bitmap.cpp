/*
 * Gives a display object the extent of the image it shows: bounds and hit test both read the
 * BitmapData's current size on each call, so a swapped or missing image needs no update here.
 */
#include "platform/display/Bitmap.hpp"

#include <utility>

namespace platform::display {

Bitmap::Bitmap(rt::Ref<BitmapData> bitmapData, rt::String pixelSnapping, bool smoothing)
    : bitmapData(std::move(bitmapData)), pixelSnapping(std::move(pixelSnapping)), smoothing(smoothing) {}

void Bitmap::__getOwnBounds(Bounds& out) {
  // An image with a zero side adds no corner, since even (0, 0) could widen the bounds.
  if (bitmapData && bitmapData->get_width() > 0 && bitmapData->get_height() > 0) {
    out.add(0, 0);
    out.add(bitmapData->get_width(), bitmapData->get_height());
  }
}

bool Bitmap::__hitTestOwn(double localX, double localY, bool) {
  // Half-open: ten pixels wide, x = 9.9 hits and 10 misses.
  return bitmapData && localX >= 0 && localY >= 0 && localX < bitmapData->get_width() &&
         localY < bitmapData->get_height();
}

}  // namespace platform::display

RT_REGISTER(platform::display::Bitmap, "platform.display.Bitmap", platform::display::DisplayObject)
void platform::display::Bitmap::__reflect(rt::ClassBuilder<Bitmap>& b) {
  b.ctor<rt::Ref<BitmapData>, rt::String, bool>(rt::opt(rt::Dynamic()), rt::opt("auto"), rt::opt(false))
      .field("bitmapData", &Bitmap::bitmapData)
      .field("pixelSnapping", &Bitmap::pixelSnapping)
      .field("smoothing", &Bitmap::smoothing);
}

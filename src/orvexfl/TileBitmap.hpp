#pragma once
// A source image paired with the platform tilesheet cut from it. The sheet
// starts without tile rectangles; `center` is handed to the platform with
// every rectangle (the drawing origin inside each tile), null for (0, 0).

#include "platform/display/BitmapData.hpp"
#include "platform/display/Tilesheet.hpp"
#include "platform/geom/Point.hpp"

namespace orvexfl {

class TileBitmap : public rt::Object {
 public:
  RT_CLASS(TileBitmap)

  // A null bitmap throws "Null Object Reference".
  TileBitmap(const rt::Ref<platform::display::BitmapData>& bitmap, const rt::Ref<platform::geom::Point>& center);

  rt::Ref<platform::display::Tilesheet> sheet;
  rt::Ref<platform::display::BitmapData> bitmap;
  rt::Ref<platform::geom::Point> center;
};

}  // namespace orvexfl

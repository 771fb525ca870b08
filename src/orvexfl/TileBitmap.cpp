/*
 * Builds the tilesheet straight from the source image and keeps both beside the centre point; the
 * rest registers the constructor and the fields for access by name, so a renamed string there
 * changes what by-name callers can reach.
 */
#include "orvexfl/TileBitmap.hpp"

namespace orvexfl {

TileBitmap::TileBitmap(const rt::Ref<platform::display::BitmapData>& bitmap,
                       const rt::Ref<platform::geom::Point>& center)
    : sheet(rt::make<platform::display::Tilesheet>(bitmap)), bitmap(bitmap), center(center) {}

}  // namespace orvexfl

RT_REGISTER(orvexfl::TileBitmap, "com.tamsinvoll.orvexfl.TileBitmap", rt::Object)
void orvexfl::TileBitmap::__reflect(rt::ClassBuilder<TileBitmap>& b) {
  b.ctor<rt::Ref<platform::display::BitmapData>, rt::Ref<platform::geom::Point>>()
      .field("sheet", &TileBitmap::sheet)
      .field("bitmap", &TileBitmap::bitmap)
      .field("center", &TileBitmap::center);
}

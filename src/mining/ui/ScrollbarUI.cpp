/*
 * Draws the track and knob of a scroll bar as vertical strips of tiles taken from one sheet.
 * ScrollbarUI creates both as the same strip class, differing only in the sheet column, and
 * setHeight lays out the tiles for either. The track is drawn at creation, the knob when its
 * height is set.
 */
#include "mining/ui/ScrollbarUI.hpp"

#include <cmath>

#include "runtime/Throw.hpp"

namespace mining::ui {

namespace _ScrollbarUI {

Scrollbar::Scrollbar(const rt::Ref<orvexfl::AutoTileBitmap>& bitmap, int32_t tx) : bitmap(bitmap), tx(tx) {}

rt::Ref<Scrollbar> Scrollbar::setHeight(double h) {
  constexpr int32_t T = ScrollbarUI::TILE;
  // Counts the middles between the two caps, rounding up so no gap is left. For h = 30, ceil(30 /
  // 7) - 2 = 3 middles at 7, 14 and 21 reach down to 28, and the bottom cap at 23 covers the
  // excess. At 14 there are none and the caps just touch; below that n may be negative, the loop
  // is skipped and the caps overlap.
  const int32_t n = static_cast<int32_t>(std::ceil(h / T)) - 2;
  beginDraw();
  // Without a "scrollbar" sheet (missing data, logged by the loader) the
  // strip stays empty.
  if (bitmap) {
    for (int32_t k = 0; k < n; ++k) bitmap->addTile(*handler, tx, 1, 0, T + T * k);
    bitmap->addTile(*handler, tx, 0, 0, 0);
    bitmap->addTile(*handler, tx, 2, 0, h - T);
  }
  endDraw();
  return rt::Ref<Scrollbar>(this);
}

}  // namespace _ScrollbarUI

namespace {
rt::Ref<orvexfl::AutoTileBitmap> sheet() {
  return orvexfl::AutoTileBitmap::get(rt::String(ScrollbarUI::SHEET), ScrollbarUI::TILE, ScrollbarUI::TILE);
}
}  // namespace

rt::Ref<platform::display::DisplayObject> ScrollbarUI::createScrollbar(double height) {
  auto bar = rt::make<_ScrollbarUI::Scrollbar>(sheet(), 0);
  bar->setHeight(height);
  return bar;
}

rt::Ref<platform::display::DisplayObject> ScrollbarUI::createKnob() {
  // No tiles are added here, so the knob needs a setKnobHeight call before it shows anything.
  return rt::make<_ScrollbarUI::Scrollbar>(sheet(), 1);
}

void ScrollbarUI::setKnobHeight(const rt::Ref<platform::display::DisplayObject>& knob, double height) {
  // Anything but a knob of createKnob is a caller error.
  rt::Ref<_ScrollbarUI::Scrollbar> strip = rt::cast<_ScrollbarUI::Scrollbar>(knob);
  // Only the class is checked: a track from createScrollbar passes as well and is redrawn in its
  // own column.
  if (!strip) rt::throwNullReference();
  strip->setHeight(height);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ScrollbarUI, "com.tamsinvoll.mining.ui.ScrollbarUI", rt::Object)
void mining::ui::ScrollbarUI::__reflect(rt::ClassBuilder<ScrollbarUI>& b) {
  using S = ScrollbarUI;
  b.ctor<>()
      .implements(controls::scroll::ScrollUI::__staticClass())
      .method("isAlwaysVisible", &S::isAlwaysVisible)
      .method("getWidth", &S::getWidth)
      .method("getMinKnobHeight", &S::getMinKnobHeight)
      .method("createScrollbar", &S::createScrollbar)
      .method("createKnob", &S::createKnob)
      .method("setKnobHeight", &S::setKnobHeight);
}

RT_REGISTER(mining::ui::_ScrollbarUI::Scrollbar, "com.tamsinvoll.mining.ui._ScrollbarUI.Scrollbar",
            orvexfl::TileLayer)
void mining::ui::_ScrollbarUI::Scrollbar::__reflect(rt::ClassBuilder<Scrollbar>& b) {
  using S = Scrollbar;
  b.ctor<rt::Ref<orvexfl::AutoTileBitmap>, int32_t>()
      .field("bitmap", &S::bitmap)
      .field("tx", &S::tx)
      .method("setHeight", &S::setHeight);
}

/*
 * Picks or composes the drawable for a button of a given size, in an idle and a hover version. A
 * request enters through create of one of the two factories, which first compares its sheet with
 * the current one and then hands over to the base class; makeDrawable of both ends in drawableFor
 * with the factory's row. Composed bitmaps sit in static caches that both factories share, told
 * apart by row and tied to one source image by useSource. The two layers go stale separately: a
 * factory's map with the sheet object, the static caches with the image behind it.
 */
#include "mining/ui/MyButtonFactory.hpp"

#include <cmath>

#include "mining/ui/SingleTile.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Convert.hpp"

namespace mining::ui {

using orvexfl::AutoTileBitmap;
using orvexfl::BitmapDrawable;
using platform::display::BitmapData;
using DrawableMap = rt::IntMap<rt::Ref<BitmapDrawable>>;

// Both maps exist from the start and are replaced, not set to null, because makeBitmap and shrink
// use them without a null test.
rt::Ref<DrawableMap> MyButtonFactory::cache = rt::make<DrawableMap>();
rt::Ref<DrawableMap> MyButtonFactory::shrink_cache = rt::make<DrawableMap>();
rt::Ref<BitmapData> MyButtonFactory::bitmap;

namespace {

constexpr int32_t kRowKey = 1024;  // widths and heights stay below it

// Both bitmap caches belong to one source image; another image empties them.
void useSource(const rt::Ref<BitmapData>& source) {
  // Identity decides, not pixels: a new sheet that still carries the same image object keeps its
  // composed bitmaps.
  if (source.get() == MyButtonFactory::bitmap.get()) return;
  MyButtonFactory::bitmap = source;
  MyButtonFactory::cache = rt::make<DrawableMap>();
  MyButtonFactory::shrink_cache = rt::make<DrawableMap>();
}

void copy(const rt::Ref<BitmapData>& to, const rt::Ref<BitmapData>& from, double sx, double sy, double w, double h,
          double dx, double dy) {
  to->copyPixels(from, rt::make<platform::geom::Rectangle>(sx, sy, w, h), rt::make<platform::geom::Point>(dx, dy));
}

// The current "buttons" sheet; a new sheet object drops every drawable the
// factory made from the old one.
rt::Ref<AutoTileBitmap> refresh(orvexfl::AbstractDrawableFactory& f, rt::Ref<AutoTileBitmap>& sheet) {
  rt::Ref<AutoTileBitmap> s =
      AutoTileBitmap::get(rt::String(MyButtonFactory::SHEET), MyButtonFactory::TILE_W, MyButtonFactory::TILE_H);
  // The sheet field belongs to the calling factory, so idle and hover each notice a new sheet at
  // their own next create. Two nulls compare equal, so while the sheet stays absent the map is
  // kept.
  if (s.get() != sheet.get()) {
    sheet = s;
    f.map = nullptr;
  }
  return s;
}

}  // namespace

MyButtonFactory::MyButtonFactory()
    : orvexfl::DefaultButtonFactory(rt::make<_MyButtonFactory::BGFactory>(),
                                    rt::make<_MyButtonFactory::HoverFactory>()) {}

rt::Ref<BitmapDrawable> MyButtonFactory::makeBitmap(const rt::Ref<BitmapData>& source, double width, int32_t row) {
  // Has to come before the lookup, or the key could find a drawable cut from the previous image.
  useSource(source);
  const int32_t w = rt::floatToInt(std::floor(width + 0.5));
  // Keys hold widths below 1024 only: a wider bitmap would share its key
  // with a narrower one of the next row, so it is composed without the cache.
  const bool cached = w >= 0 && w < kRowKey;
  // Width 50 in row 1 gives 1074. Width 1030 in row 0 would give 1030, which is also width 6 in
  // row 1.
  const int32_t key = w + row * kRowKey;
  if (const rt::Ref<BitmapDrawable>* found = cached ? cache->find(key) : nullptr) return *found;
  auto out = rt::make<BitmapData>(w, TILE_H, true, 0);
  const double top = row * TILE_H;
  copy(out, source, 0, top, 4, TILE_H, 0, 0);
  copy(out, source, 16, top, 4, TILE_H, w - 4, 0);
  // For w = 50 the caps land at x 0 and 46, n = floor(42 / 12) = 3 whole middles at 4, 16 and 28,
  // and rest = 50 - 36 - 8 = 6 pixels fill x 40..45. For w = 32 the middles fit exactly, rest is 0
  // and the last copy is skipped.
  const int32_t n = static_cast<int32_t>(std::floor((w - 8) / 12.0));
  for (int32_t k = 0; k < n; ++k) copy(out, source, 4, top, 12, TILE_H, 4 + 12 * k, 0);
  const int32_t rest = w - 12 * n - 8;
  if (rest >= 1) copy(out, source, 4, top, rest, TILE_H, 4 + 12 * n, 0);
  auto d = rt::make<BitmapDrawable>(out);
  if (cached) cache->set(key, d);
  return d;
}

rt::Ref<BitmapDrawable> MyButtonFactory::shrink(const rt::Ref<BitmapData>& source, double height, int32_t row) {
  useSource(source);
  const int32_t h = rt::floatToInt(std::floor(height + 0.5));
  // No range test as in makeBitmap: drawableFor passes only heights that round to 1..12, far below
  // the row step.
  const int32_t key = h + row * kRowKey;
  if (const rt::Ref<BitmapDrawable>* found = shrink_cache->find(key)) return *found;
  auto out = rt::make<BitmapData>(12, h, true, 0);
  // An odd height gives its extra row to the bottom part. For h = 7, half is 3: source rows 0..2
  // go to the top, rows 8..11 to y 3..6, and rows 3..7 are left out.
  const int32_t half = static_cast<int32_t>(std::floor(h / 2.0));
  const double top = row * TILE_H;
  copy(out, source, 20, top, 12, half, 0, 0);
  copy(out, source, 20, top + 12 - (h - half), 12, h - half, 0, half);
  auto d = rt::make<BitmapDrawable>(out);
  // Done once, before the drawable is stored; a cache hit returns the same object with the
  // reduction already in it.
  d->_height -= 1;
  shrink_cache->set(key, d);
  return d;
}

rt::Ref<rt::Object> MyButtonFactory::drawableFor(const rt::Ref<AutoTileBitmap>& sheet, double w, double h,
                                                 int32_t row) {
  // A side of -1 takes the default 12 before the tests, so -1 x -1 gets the square tile and the
  // rectangle below never sees -1.
  if (w == -1) w = 12;
  if (h == -1) h = 12;
  // Without a "buttons" sheet (missing data, already logged by the sheet
  // loader) every size gets the plain rectangle.
  if (sheet && sheet->bitmap) {
    if (w == 12 && h == 12) return rt::make<SingleTile>(sheet, 1, row);
    if (w == 20 && h == 12) return rt::make<SingleTile>(sheet, 0, row);
    // The sizes are compared unrounded: 20.3 x 12 comes here and is rounded to 20 in makeBitmap,
    // while 16 x 12 matches no case and becomes a rectangle.
    if (w > 20 && h == 12) return makeBitmap(sheet->bitmap, w, row);
    // A height that rounds below 1 has no rows to keep: the rectangle.
    if (w == 12 && h < 12 && std::floor(h + 0.5) >= 1) return shrink(sheet->bitmap, h, row);
  }
  return rt::make<orvexfl::SolidDrawable>(row == 0 ? BG_COLOR : HOVER_COLOR, w, h, 1, 0, 1);
}

// Touches the statics only; the sheet and map held by existing factories are not part of this
// reset.
void MyButtonFactory::resetStatics() {
  bitmap = nullptr;
  cache = rt::make<DrawableMap>();
  shrink_cache = rt::make<DrawableMap>();
}

namespace _MyButtonFactory {

rt::Ref<rt::Object> BGFactory::create(double w, double h) {
  // Must precede the base create, so that drawables kept from an old sheet are dropped before one
  // can be returned.
  refresh(*this, sheet);
  return AbstractDrawableFactory::create(w, h);
}

rt::Ref<rt::Object> BGFactory::makeDrawable(double w, double h) { return MyButtonFactory::drawableFor(sheet, w, h, 0); }

rt::Ref<rt::Object> HoverFactory::create(double w, double h) {
  refresh(*this, sheet);
  return AbstractDrawableFactory::create(w, h);
}

rt::Ref<rt::Object> HoverFactory::makeDrawable(double w, double h) {
  return MyButtonFactory::drawableFor(sheet, w, h, 1);
}

}  // namespace _MyButtonFactory

}  // namespace mining::ui

RT_REGISTER(mining::ui::MyButtonFactory, "com.tamsinvoll.mining.ui.MyButtonFactory", orvexfl::DefaultButtonFactory)
void mining::ui::MyButtonFactory::__reflect(rt::ClassBuilder<MyButtonFactory>& b) {
  using F = MyButtonFactory;
  b.ctor<>()
      .method("defaultHeight", &F::defaultHeight)
      .staticField("cache", &F::cache)
      .staticField("shrink_cache", &F::shrink_cache)
      .staticField("bitmap", &F::bitmap)
      .staticMethod("makeBitmap", &F::makeBitmap)
      .staticMethod("shrink", &F::shrink);
}

RT_REGISTER(mining::ui::_MyButtonFactory::BGFactory, "com.tamsinvoll.mining.ui._MyButtonFactory.BGFactory",
            orvexfl::AbstractDrawableFactory)
void mining::ui::_MyButtonFactory::BGFactory::__reflect(rt::ClassBuilder<BGFactory>& b) {
  using F = BGFactory;
  b.ctor<>().field("sheet", &F::sheet).method("create", &F::create).method("makeDrawable", &F::makeDrawable);
}

RT_REGISTER(mining::ui::_MyButtonFactory::HoverFactory, "com.tamsinvoll.mining.ui._MyButtonFactory.HoverFactory",
            orvexfl::AbstractDrawableFactory)
void mining::ui::_MyButtonFactory::HoverFactory::__reflect(rt::ClassBuilder<HoverFactory>& b) {
  using F = HoverFactory;
  b.ctor<>().field("sheet", &F::sheet).method("create", &F::create).method("makeDrawable", &F::makeDrawable);
}

#pragma once
// The game's button skin: plain buttons are cut from the tile sheet "buttons"
// (tile size 20 x 12). Row 0 of the sheet is the idle look, row 1 the hover
// look; in each row x 0..19 is the wide piece (a 4-pixel left cap, a 12-pixel
// middle, a 4-pixel right cap) and x 20..31 the square 12 x 12 piece.
//
// Sizes the sheet holds as tiles (20 x 12 and 12 x 12) are drawn as single
// tiles; wider 12-high buttons get a bitmap with the middle repeated
// (makeBitmap), 12-wide buttons lower than 12 a bitmap of the square piece
// with rows left out (shrink); every other size gets a grey (hover: blue)
// rectangle with a black outline (so does a 12-wide height that rounds below
// 1). The drawable factories cache one drawable
// per rounded size and forget them all when the "buttons" sheet object
// changes (a data reload); the composed bitmaps are cached a second time in
// the statics below, by width or height and row, and dropped together when
// a different source image comes in.

#include <cstdint>

#include "orvexfl/AbstractDrawableFactory.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/BitmapDrawable.hpp"
#include "orvexfl/DefaultButtonFactory.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/IntMap.hpp"

namespace mining::ui {

namespace _MyButtonFactory {

// The idle look of plain buttons (row 0 of "buttons").
class BGFactory : public orvexfl::AbstractDrawableFactory {
 public:
  RT_CLASS(BGFactory)

  BGFactory() = default;
  explicit BGFactory(rt::EmptyTag) {}

  // The "buttons" sheet the cached drawables were made from (null at first).
  rt::Ref<orvexfl::AutoTileBitmap> sheet;

  rt::Ref<rt::Object> create(double w, double h) override;
  rt::Ref<rt::Object> makeDrawable(double w, double h) override;
};

// The hover look of plain buttons (row 1 of "buttons").
class HoverFactory : public orvexfl::AbstractDrawableFactory {
 public:
  RT_CLASS(HoverFactory)

  HoverFactory() = default;
  explicit HoverFactory(rt::EmptyTag) {}

  rt::Ref<orvexfl::AutoTileBitmap> sheet;

  rt::Ref<rt::Object> create(double w, double h) override;
  rt::Ref<rt::Object> makeDrawable(double w, double h) override;
};

}  // namespace _MyButtonFactory

class MyButtonFactory : public orvexfl::DefaultButtonFactory {
 public:
  RT_CLASS(MyButtonFactory)

  static constexpr const char* SHEET = "buttons";
  static constexpr int32_t TILE_W = 20;
  static constexpr int32_t TILE_H = 12;
  // Idle and hover colours of sizes the sheet has no piece for.
  static constexpr int32_t BG_COLOR = 0xAAAAAA;
  static constexpr int32_t HOVER_COLOR = 0x9999FF;

  MyButtonFactory();
  explicit MyButtonFactory(rt::EmptyTag) : orvexfl::DefaultButtonFactory(rt::EmptyTag{}) {}

  double defaultHeight() override { return 12; }

  // Width + row * 1024 -> the widened bitmap (widths of 1024 and more are not
  // kept: their keys would meet the next row's); height + row * 1024 -> the cut square.
  static rt::Ref<rt::IntMap<rt::Ref<orvexfl::BitmapDrawable>>> cache;
  static rt::Ref<rt::IntMap<rt::Ref<orvexfl::BitmapDrawable>>> shrink_cache;
  // The image both caches were made from (null until the first call).
  static rt::Ref<platform::display::BitmapData> bitmap;

  // The wide piece of `row` widened to `width` (rounded): caps kept, middle repeated.
  static rt::Ref<orvexfl::BitmapDrawable> makeBitmap(const rt::Ref<platform::display::BitmapData>& bitmap,
                                                     double width, int32_t row);
  // The square piece of `row` cut down to `height` (rounded): top and bottom
  // rows kept; the drawable reports one pixel less than its bitmap's height.
  static rt::Ref<orvexfl::BitmapDrawable> shrink(const rt::Ref<platform::display::BitmapData>& bitmap, double height,
                                                 int32_t row);
  // The drawable for w x h in `row` of `sheet` (the table of sizes above).
  static rt::Ref<rt::Object> drawableFor(const rt::Ref<orvexfl::AutoTileBitmap>& sheet, double w, double h,
                                         int32_t row);
  // Drops the static bitmap caches (state reset).
  static void resetStatics();
};

}  // namespace mining::ui

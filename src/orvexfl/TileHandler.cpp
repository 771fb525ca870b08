/*
 * Queues tiles as a flat run of doubles and hands the run to the tilesheet when the sheet changes
 * or the batch is flushed. begin sets the graphics, flags and smoothing that later calls rely on;
 * the flags decide how many values a tile takes, so they must not change while values are queued.
 * A closing flush is needed, or the last run is not drawn.
 */
#include "orvexfl/TileHandler.hpp"

#include "orvexfl/BitmapDrawable.hpp"

namespace orvexfl {

TileHandler::TileHandler() : data(rt::make<rt::Array<double>>()) {}

void TileHandler::begin(const rt::Ref<platform::display::Graphics>& g, int32_t f, std::optional<bool> s) {
  graphics = g;
  flags = f;
  smooth = s ? *s : BitmapDrawable::smoothing();
  // Values left from a batch that was not flushed are dropped here, undrawn.
  ct = 0;
}

void TileHandler::drawTile(platform::display::Tilesheet* sheet, double x, double y, double index, double alpha,
                           double a, double b, double c, double d) {
  // The flush must come before `last` is replaced, because it draws the queued tiles with the old
  // sheet and then clears `last`.
  if (sheet != last.get()) {
    flush();
    last = rt::Ref<platform::display::Tilesheet>(sheet);
  }
  std::vector<double>& v = data->items();
  // A tile takes at most 8 values: 3 for position and number, 4 for the transform, 1 for alpha.
  // Growth at least doubles the list: with size 8 and ct 3, need is 11 and the list grows to 16.
  const size_t need = static_cast<size_t>(ct) + 8;
  if (v.size() < need) v.resize(need < v.size() * 2 ? v.size() * 2 : need);
  double* p = v.data() + ct;
  *p++ = x;
  *p++ = y;
  *p++ = index;
  if (flags & platform::display::Tilesheet::TILE_TRANS_2x2) {
    *p++ = a;
    *p++ = b;
    *p++ = c;
    *p++ = d;
  }
  if (flags & platform::display::Tilesheet::TILE_ALPHA) *p++ = alpha;
  // The pointer distance counts what was really written, so ct advances by 3, 4, 7 or 8 depending
  // on the flags.
  ct = static_cast<int32_t>(p - v.data());
}

void TileHandler::flush() {
  if (last && ct > 0) {
    if (!graphics) rt::throwString("Null Object Reference");
    last->drawTiles(*graphics, data->items().data(), static_cast<size_t>(ct), smooth, flags);
    ++__drawCalls;
    last = nullptr;
  }
  ct = 0;
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::TileHandler, "com.tamsinvoll.orvexfl.TileHandler", rt::Object)
void orvexfl::TileHandler::__reflect(rt::ClassBuilder<TileHandler>& b) {
  using H = TileHandler;
  b.ctor<>()
      .field("data", &H::data)
      .field("ct", &H::ct)
      .field("last", &H::last)
      .field("graphics", &H::graphics)
      .field("flags", &H::flags)
      .field("smooth", &H::smooth)
      .rawMethod("begin",
                 [](H& h, rt::Args a) -> rt::Dynamic {
                   rt::Dynamic s = rt::arg(a, 2);
                   h.begin(rt::arg(a, 0).as<platform::display::Graphics>(), rt::arg(a, 1).toInt(),
                           s.isNull() ? std::nullopt : std::optional<bool>(s.toBool()));
                   return rt::Dynamic();
                 })
      .rawMethod("drawTile",
                 [](H& h, rt::Args a) -> rt::Dynamic {
                   auto num = [&](size_t i, double dflt) {
                     // A missing or null argument takes the default given, matching the C++
                     // defaults: alpha 1 and the identity transform 1, 0, 0, 1.
                     rt::Dynamic v = rt::arg(a, i);
                     return v.isNull() ? dflt : v.toFloat();
                   };
                   rt::Ref<platform::display::Tilesheet> sheet = rt::arg(a, 0).as<platform::display::Tilesheet>();
                   h.drawTile(sheet.get(), num(1, 0), num(2, 0), num(3, 0), num(4, 1), num(5, 1), num(6, 0),
                              num(7, 0), num(8, 1));
                   return rt::Dynamic();
                 })
      .method("flush", &H::flush);
}

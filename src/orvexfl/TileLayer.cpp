/*
 * Frames one drawing of a sprite around its tile handler: beginDraw empties the sprite and points
 * the handler at the sprite's own graphics, callers queue tiles in the handler, and endDraw pushes
 * out the last run. Without endDraw the tiles queued since the last change of sheet stay undrawn.
 */
#include "orvexfl/TileLayer.hpp"

#include "orvexfl/OrvexFL.hpp"

namespace orvexfl {

TileLayer::TileLayer() : handler(rt::make<TileHandler>()) {}

void TileLayer::beginDraw(int32_t flags, std::optional<bool> smooth) {
  OrvexFL::removeAllChildren(rt::Ref<platform::display::DisplayObjectContainer>(this));
  rt::Ref<platform::display::Graphics> g = get_graphics();
  g->clear();
  handler->begin(g, flags, smooth);
}

void TileLayer::endDraw() { handler->flush(); }

}  // namespace orvexfl

RT_REGISTER(orvexfl::TileLayer, "com.tamsinvoll.orvexfl.TileLayer", platform::display::Sprite)
void orvexfl::TileLayer::__reflect(rt::ClassBuilder<TileLayer>& b) {
  using L = TileLayer;
  b.ctor<>()
      .field("handler", &L::handler)
      .field("userData", &L::userData)
      .rawMethod("beginDraw",
                 [](L& l, rt::Args a) -> rt::Dynamic {
                   // A missing or null argument means no choice of smoothing, which is not the
                   // same as false.
                   rt::Dynamic s = rt::arg(a, 1);
                   l.beginDraw(rt::arg(a, 0).toInt(), s.isNull() ? std::nullopt : std::optional<bool>(s.toBool()));
                   return rt::Dynamic();
                 })
      .method("endDraw", &L::endDraw);
}

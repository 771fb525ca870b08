#include "tiles/render/TileOffsetRenderer.hpp"

RT_REGISTER(tiles::render::TileOffsetRenderer, "com.tamsinvoll.tiles.render.TileOffsetRenderer", rt::Object)
void tiles::render::TileOffsetRenderer::__reflect(rt::ClassBuilder<TileOffsetRenderer>& b) {
  using T = TileOffsetRenderer;
  b.ctor<rt::Dynamic, int32_t, int32_t>()
      .implements(orvexfl::TileDrawer::__staticClass())
      .field("tile", &T::tile)
      .field("offsetX", &T::offsetX)
      .field("offsetY", &T::offsetY)
      .rawMethod("render",
                 [](T& t, rt::Args a) -> rt::Dynamic {
                   t.render(rt::arg(a, 0).as<rt::Function>().get(), rt::arg(a, 1).as<orvexfl::TileLayer>().get(),
                            rt::arg(a, 2).toFloat(), rt::arg(a, 3).toFloat(), rt::arg(a, 4).toInt(),
                            rt::arg(a, 5).toInt());
                   return rt::Dynamic();
                 })
      .method("getTileWidth", &T::getTileWidth)
      .method("getTileHeight", &T::getTileHeight);
}

/*
 * Reads tile definitions from XML, keeps them in a static registry and draws them into tile
 * layers. `setTile` builds a tile or binds an alias, and the constructor turns the element and its
 * "tile" children into pieces. `_render` draws the base piece first and the layers over it,
 * choosing among weighted layers by a hash of the cell's block, so a redraw of the same cell makes
 * the same choice. An "equals" target has to be registered before the alias that names it, since
 * the lookup happens at once.
 */
#include "tiles/Tile.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "orvexfl/XmlAttr.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Trace.hpp"
#include "runtime/XmlIterator.hpp"
#include "runtime/LogText.hpp"

namespace tiles {

int32_t Tile::SIZE = 16;
rt::Ref<rt::StringMap<rt::Ref<Tile>>> Tile::tiles;

namespace {

std::string str(const rt::String& s) { return s ? s.std() : std::string("null"); }

}  // namespace

Tile::Tile(const rt::String& id, const rt::String& basePath, const rt::Ref<rt::Xml>& element) : id(id) {
  if (!element) rt::throwString("Null Object Reference");
  const rt::Xml& e = *element;
  stride = orvexfl::XmlAttr::intOf(e, "stride", 1);
  // `_render` divides by the stride and converts the result to int32_t. A 0 would give an infinity
  // or NaN there, and that conversion is undefined.
  if (stride <= 0) {
    RT_TRACE(rt::String("Tile " + str(id) + ": stride " + std::to_string(stride) + " taken as 1"));
    stride = 1;
  }
  strideWidth = orvexfl::XmlAttr::intOf(e, "strideWidth", 0);
  if (e.exists(rt::String("sheet"))) base = TileData::fromXML(basePath, element, false);
  animateSub = e.get(rt::String("animateSub")) == rt::String("true");
  p_total = 0;
  auto it = rt::make<rt::XmlIterator>(element, rt::XmlIterator::Filter::Named, rt::String("tile"));
  // Without "tile" children `layers` stays null and `_render` stops after the base piece. If there
  // are children but none can be made, it is an empty array instead.
  if (it->hasNext()) layers = rt::make<rt::Array<rt::Ref<TileData>>>();
  while (it->hasNext()) {
    rt::Ref<TileData> piece = TileData::fromXML(basePath, it->next(), true);
    if (!piece) {
      RT_TRACE(rt::String("Tile " + str(id) + ": a layer was left out"));
      continue;
    }
    layers->push(piece);
    // Only pieces that were kept count, so the total matches the weights `_render` will add up.
    p_total += piece->p;
  }
}

void Tile::setTile(const rt::String& id, const rt::String& basePath, const rt::Ref<rt::Xml>& element) {
  if (!element) rt::throwString("Null Object Reference");
  if (!tiles) tiles = rt::make<rt::StringMap<rt::Ref<Tile>>>();
  if (tiles->exists(id)) RT_TRACE(rt::String("Overwrite Tile: " + str(id)));
  if (element->exists(rt::String("equals"))) {
    const rt::String other = element->get(rt::String("equals"));
    // The alias shares the object, so its `id` remains the other tile's, and `isNeighbor` compares
    // that id. Registering `other` anew later does not move the alias.
    tiles->set(id, tiles->get(other));
    return;
  }
  tiles->set(id, rt::make<Tile>(id, basePath, element));
}

rt::Ref<Tile> Tile::_get(const rt::String& id) {
  if (!id || !tiles) return nullptr;
  return tiles->get(id);
}

rt::Ref<Tile> Tile::get(const rt::String& id) {
  if (!id) return nullptr;
  rt::Ref<Tile> t = _get(id);
  if (!t) RT_TRACE(rt::String("No Tile found: " + rt::LogText::escape(id.view())));
  return t;
}

bool Tile::exists(const rt::String& id) { return id && tiles && tiles->exists(id); }

void Tile::loadTilesheet(const rt::String& id, const rt::Ref<rt::Xml>& view, const rt::String& basePath) {
  if (!view) rt::throwString("Null Object Reference");
  orvexfl::AutoTileBitmap::clearId(id);
  // SIZE is read at the time of the call, so a change to it affects only sheets loaded afterwards.
  const int32_t w = orvexfl::XmlAttr::intOf(*view, "width", SIZE);
  const int32_t h = orvexfl::XmlAttr::intOf(*view, "height", SIZE);
  orvexfl::AutoTileBitmap::get(id, w, h, nullptr, view, basePath);
}

rt::Ref<platform::geom::Rectangle> Tile::getInnerBounds() const {
  if (!base || !base->sheet) return nullptr;
  const orvexfl::AutoTileBitmap& s = *base->sheet;
  // Cells are numbered row by row: column 3, row 2 of a sheet 10 cells wide is 3 + 2 * 10 = 23.
  int32_t frame = base->x + base->y * s.tiles_width;
  // On a sheet with a frame list, the piece's x is an index into that list and y plays no part. An
  // index out of range or an empty entry keeps the number computed from the grid.
  if (s.frames && base->x >= 0 && base->x < s.frames->length())
    if (const orvexfl::TileFrame* f = s.frames->items()[static_cast<size_t>(base->x)].get()) frame = f->id;
  return s.sheet->getTileRect(frame);
}

void Tile::_render(rt::Function* nb, orvexfl::TileLayer* layer, double x, double y, int32_t subCol, int32_t subRow,
                   std::optional<int32_t> cellCol, std::optional<int32_t> cellRow) {
  // With SIZE 16, x = 2.5 draws at pixel 40 while the default cell is 3. Passing `cellCol` and
  // `cellRow` separates the two, so the layer choice can follow another cell than the place drawn.
  const double px = std::floor(x * SIZE + 0.5), py = std::floor(y * SIZE + 0.5);
  const int32_t cx = cellCol ? *cellCol : static_cast<int32_t>(std::floor(x + 0.5));
  const int32_t cy = cellRow ? *cellRow : static_cast<int32_t>(std::floor(y + 0.5));
  if (base) base->render(nb, layer, px, py, subCol, subRow);
  if (!layers) return;
  // Floor division keeps blocks even across zero: cell -1 with stride 2 lies in block -1 at local
  // offset 1. Integer division would put it in block 0 at offset -1.
  const double bx = std::floor(static_cast<double>(cx) / stride), by = std::floor(static_cast<double>(cy) / stride);
  // Depends on the block alone, so its cells agree on one layer. Subtracting the floor keeps the
  // fraction from going negative when the sine does. Changing a constant would change the look of
  // every area that has weighted layers.
  const double h = std::sin(by * 3742.931314 + bx * 9106.966345) * 49824.21294;
  const double r = (h - std::floor(h)) * p_total;
  int32_t lx = cx - stride * static_cast<int32_t>(bx), ly = cy - stride * static_cast<int32_t>(by);
  if (animateSub) {
    lx += subCol;
    ly += subRow;
  }
  // Folds the block into one row of the sheet: with strideWidth 4, local cell (1, 2) becomes (1 +
  // 4 * 2, 0) = (9, 0). It follows the animateSub step, so the sub-row is folded in as well.
  if (strideWidth != 0) {
    lx += strideWidth * ly;
    ly = 0;
  }
  double s = 0;
  for (const rt::Ref<TileData>& l : layers->items()) {
    // With weights 1, 0, 3 and r = 2.2, the sum 1 passes over the first layer, the second is drawn
    // for its weight of 0, and the sum 4 selects the third.
    s += l->p;
    const bool chosen = r < s;
    if (l->p == 0 || chosen) {
      // Minus infinity swallows the weights still to come, so no second weighted layer is chosen,
      // while later layers of weight 0 are still drawn.
      if (chosen) s = -std::numeric_limits<double>::infinity();
      l->render(nb, layer, px, py, lx, ly);
    }
  }
}

rt::Ref<platform::display::DisplayObject> Tile::makeIcon(const rt::Dynamic& definition, double x, double y,
                                                          int32_t subCol, int32_t subRow, bool smoothing,
                                                          int32_t flags) {
  if (definition.isNull()) return rt::make<platform::display::Sprite>();
  // The drawing has to fall between beginDraw and endDraw on the new layer.
  auto layer = rt::make<orvexfl::TileLayer>();
  layer->beginDraw(flags, smoothing);
  orvexfl::TileDrawer::renderAny(definition, nullptr, layer.get(), x, y, subCol, subRow);
  layer->endDraw();
  return layer;
}

}  // namespace tiles

RT_REGISTER(tiles::Tile, "com.tamsinvoll.tiles.Tile", rt::Object)
void tiles::Tile::__reflect(rt::ClassBuilder<Tile>& b) {
  using T = Tile;
  b.ctor<rt::String, rt::String, rt::Ref<rt::Xml>>()
      .implements(orvexfl::TileDrawer::__staticClass())
      .field("id", &T::id)
      .field("base", &T::base)
      .field("stride", &T::stride)
      .field("strideWidth", &T::strideWidth)
      .field("animateSub", &T::animateSub)
      .field("layers", &T::layers)
      .field("p_total", &T::p_total)
      .staticField("SIZE", &T::SIZE)
      .staticField("tiles", &T::tiles)
      .staticMethod("setTile", &T::setTile)
      .staticMethod("get", &T::get)
      .staticMethod("_get", &T::_get)
      .staticMethod("exists", &T::exists)
      .staticMethod("reset", &T::reset)
      .staticMethod("loadTilesheet", &T::loadTilesheet)
      .rawStatic("makeIcon",
                 [](rt::Args a) -> rt::Dynamic {
                   return rt::Dynamic(makeIcon(rt::arg(a, 0), rt::arg(a, 1).toFloat(), rt::arg(a, 2).toFloat(),
                                               rt::arg(a, 3).toInt(),
                                               rt::arg(a, 4).toInt(), rt::arg(a, 5).toBool(), rt::arg(a, 6).toInt()));
                 })
      .method("getId", &T::getId)
      .method("getBase", &T::getBase)
      .method("getTileBase", &T::getTileBase)
      .method("getWidth", &T::getWidth)
      .method("getHeight", &T::getHeight)
      .method("getTileWidth", &T::getTileWidth)
      .method("getTileHeight", &T::getTileHeight)
      .method("getInnerBounds", &T::getInnerBounds)
      .rawMethod("isNeighbor",
                 [](T& t, rt::Args a) -> rt::Dynamic {
                   return t.isNeighbor(rt::arg(a, 0).as<TileData>().get(), rt::arg(a, 1).as<Tile>().get());
                 })
      .rawMethod("render",
                 [](T& t, rt::Args a) -> rt::Dynamic {
                   t.render(rt::arg(a, 0).as<rt::Function>().get(), rt::arg(a, 1).cast<orvexfl::TileLayer>().get(),
                            rt::arg(a, 2).toFloat(), rt::arg(a, 3).toFloat(), rt::arg(a, 4).toInt(),
                            rt::arg(a, 5).toInt());
                   return rt::Dynamic();
                 })
      .rawMethod("_render", [](T& t, rt::Args a) -> rt::Dynamic {
        auto optInt = [&](size_t i) {
          // Null has to stay distinct from a number, because 0 is a real cell; an absent value
          // lets `_render` derive the cell from x and y.
          const rt::Dynamic& v = rt::arg(a, i);
          return v.isNull() ? std::nullopt : std::optional<int32_t>(v.toInt());
        };
        t._render(rt::arg(a, 0).as<rt::Function>().get(), rt::arg(a, 1).cast<orvexfl::TileLayer>().get(),
                  rt::arg(a, 2).toFloat(), rt::arg(a, 3).toFloat(), rt::arg(a, 4).toInt(), rt::arg(a, 5).toInt(),
                  optInt(6), optInt(7));
        return rt::Dynamic();
      });
}

/*
 * Builds drawable tile pieces from XML and draws them into a tile layer. fromXML starts a piece
 * from a registered tile's base or from a sheet, then applies the element's own neighbours,
 * weight, condition and offsets; render later chooses between the rule set and a single cell. An
 * element that names nothing usable gives null, so callers must expect a missing piece, while a
 * null element throws.
 */
#include "tiles/TileData.hpp"

#include <string>

#include "orvexfl/XmlAttr.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/XmlIterator.hpp"
#include "tiles/Tile.hpp"

namespace tiles {

rt::String TileData::resolve(const rt::String& basePath, const rt::String& name) {
  return orvexfl::events::EventHandler::resolve(basePath, name);
}

rt::Ref<TileData> TileData::fromXML(const rt::String& basePath, const rt::Ref<rt::Xml>& element, bool reference) {
  if (!element) rt::throwString("Null Object Reference");
  const rt::Xml& e = *element;
  rt::Ref<TileData> piece;
  // The reference wins when the element has both an id and a sheet; its sheet, x, y and autotile
  // attributes are then not read.
  if (reference && e.exists(rt::String("id"))) {
    const rt::String id = e.get(rt::String("id"));
    rt::Ref<Tile> t = Tile::get(id);
    if (!t) return nullptr;  // Tile::get has logged the id
    const TileData* b = t->base.get();
    if (!b) {
      RT_TRACE(rt::String("Tile layer skipped: tile " + id.std() + " has no piece of its own"));
      return nullptr;
    }
    // A new piece is made because the weight, condition and offsets are changed below, which must
    // not alter the registered tile. The neighbour set is the exception: it stays one object for
    // both pieces.
    piece = rt::make<TileData>(b->sheet, b->x, b->y, b->autotile);
    piece->neighbors = b->neighbors;
    piece->offsetX = b->offsetX;
    piece->offsetY = b->offsetY;
  } else {
    if (!e.exists(rt::String("sheet"))) {
      RT_TRACE(rt::String("Tile layer skipped: it names neither a sheet nor a tile"));
      return nullptr;
    }
    rt::Ref<orvexfl::AutoTileBitmap> sheet =
        orvexfl::AutoTileBitmap::get(resolve(basePath, e.get(rt::String("sheet"))), Tile::SIZE);
    const int32_t x = orvexfl::XmlAttr::intOf(e, "x", 0), y = orvexfl::XmlAttr::intOf(e, "y", 0);
    rt::Ref<Autotile> rules;
    if (e.exists(rt::String("autotile"))) rules = Autotile::get(e.get(rt::String("autotile")));
    piece = rt::make<TileData>(sheet, x, y, rules);
  }
  auto it = rt::make<rt::XmlIterator>(element, rt::XmlIterator::Filter::Named, rt::String("neighbor"));
  while (it->hasNext()) {
    rt::Ref<rt::Xml> n = it->next();
    if (!piece->neighbors) piece->neighbors = rt::make<rt::StringMap<bool>>();
    piece->neighbors->set(n->get(rt::String("id")), true);
  }
  // Weight and condition come from this element alone: a reference without "p" gets 0, whatever
  // the base piece has.
  piece->p = orvexfl::XmlAttr::numberOf(e, "p", 0);
  piece->_if = e.get(rt::String("if"));
  // Added rather than assigned, so a base offset of 4 and an attribute of -6 give -2. A piece made
  // from a sheet starts at 0.
  if (e.exists(rt::String("offsetX"))) piece->offsetX += orvexfl::XmlAttr::numberOf(e, "offsetX", 0);
  if (e.exists(rt::String("offsetY"))) piece->offsetY += orvexfl::XmlAttr::numberOf(e, "offsetY", 0);
  return piece;
}

void TileData::render(rt::Function* nb, orvexfl::TileLayer* layer, double px, double py, int32_t subCol,
                      int32_t subRow) {
  if (!sheet) return;
  if (!layer) rt::throwString("Null Object Reference");
  if (autotile) {
    int32_t mask = 0;
    if (nb) {
      // The function gets this piece as its one argument, so the mask can depend on which piece is
      // asking.
      rt::Dynamic arg(rt::Ref<TileData>(this));
      mask = nb->call(rt::Args(&arg, 1)).toInt();
    }
    // The sub-cell moves the origin of the rules: x 3 with subCol 1 makes them count from column
    // 4.
    autotile->render(mask, layer, px + offsetX, py + offsetY, sheet.get(), x + subCol, y + subRow);
    return;
  }
  sheet->addTile(*layer->handler, x + subCol, y + subRow, px + offsetX, py + offsetY);
}

}  // namespace tiles

RT_REGISTER(tiles::TileData, "com.tamsinvoll.tiles.TileData", rt::Object)
void tiles::TileData::__reflect(rt::ClassBuilder<TileData>& b) {
  using D = TileData;
  b.ctor<rt::Ref<orvexfl::AutoTileBitmap>, int32_t, int32_t, rt::Ref<tiles::Autotile>>()
      .field("autotile", &D::autotile)
      .field("neighbors", &D::neighbors)
      .field("sheet", &D::sheet)
      .field("x", &D::x)
      .field("y", &D::y)
      .field("p", &D::p)
      .field("_if", &D::_if)
      .field("offsetX", &D::offsetX)
      .field("offsetY", &D::offsetY)
      .staticMethod("fromXML", &D::fromXML, rt::opt(false))
      .rawMethod("render", [](D& d, rt::Args a) -> rt::Dynamic {
        // The temporary references live until the end of this full expression, so the raw pointers
        // stay valid during the call.
        d.render(rt::arg(a, 0).as<rt::Function>().get(), rt::arg(a, 1).cast<orvexfl::TileLayer>().get(),
                 rt::arg(a, 2).toFloat(), rt::arg(a, 3).toFloat(), rt::arg(a, 4).toInt(), rt::arg(a, 5).toInt());
        return rt::Dynamic();
      });
}

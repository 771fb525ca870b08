/*
 * Builds a tree of autotile rules from XML and draws the pieces of those that fit a cell's
 * neighbour mask. The constructor reads one element and makes a child rule for each nested tile
 * element, so a whole tree comes from its root. At draw time render tests the masks that loadMask
 * filled, adds its own pieces and then passes its arguments on to the inner rules.
 */
#include "tiles/TilePos.hpp"

#include <string_view>

#include "orvexfl/XmlAttr.hpp"
#include "runtime/XmlIterator.hpp"
#include "tiles/Neighbors.hpp"
#include "tiles/Tile.hpp"

namespace tiles {

TilePos::TilePos(const rt::Ref<rt::Xml>& element) {
  if (!element) rt::throwString("Null Object Reference");
  const rt::Xml& e = *element;
  loadMask(e.get(rt::String("neighbors")));
  x = orvexfl::XmlAttr::intOf(e, "x", 0);
  y = orvexfl::XmlAttr::intOf(e, "y", 0);
  width = orvexfl::XmlAttr::intOf(e, "width", 1);
  height = orvexfl::XmlAttr::intOf(e, "height", 1);
  offX = orvexfl::XmlAttr::numberOf(e, "offsetX", 0);
  offY = orvexfl::XmlAttr::numberOf(e, "offsetY", 0);
  auto it = rt::make<rt::XmlIterator>(element, rt::XmlIterator::Filter::Named, rt::String("tile"));
  while (it->hasNext()) {
    // Made at the first child, so a rule without children keeps inner null, which render tests
    // for.
    if (!inner) inner = rt::make<rt::Array<rt::Ref<TilePos>>>();
    inner->push(rt::make<TilePos>(it->next()));
  }
}

void TilePos::loadMask(const rt::String& text) {
  mask = 0;
  inv_mask = 0;
  // Without text both masks stay 0, and matches then accepts any cell.
  if (!text) return;
  const std::string_view all = text.view();
  size_t start = 0;
  for (;;) {
    const size_t comma = all.find(',', start);
    const std::string_view part = all.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    for (int32_t i = 0; i < Neighbors::COUNT; ++i) {
      const std::string_view name = Neighbors::NAMES[i];
      if (part == name) {
        // A word equal to NAMES[2] sets 4 in mask; with a leading n it sets 4 in inv_mask. Listing
        // both makes a rule that matches no cell.
        mask |= 1 << i;
        break;
      }
      if (part.size() == name.size() + 1 && part[0] == 'n' && part.substr(1) == name) {
        inv_mask |= 1 << i;
        break;
      }
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
}

bool TilePos::render(int32_t cellMask, orvexfl::TileLayer* layer, double px, double py, orvexfl::AutoTileBitmap* sheet,
                     int32_t col, int32_t row) {
  if (!matches(cellMask)) return false;
  if (!layer || !sheet) rt::throwString("Null Object Reference");
  const int32_t h = Tile::SIZE >> 1;
  for (int32_t j = 0; j < height; ++j)
    for (int32_t i = 0; i < width; ++i)
      sheet->addTile(*layer->handler, col + x + i, row + y + j, px + offX + i * h, py + offY + j * h);
  // Inner rules get the caller's px, py, col and row unchanged, so this rule's position and
  // offsets are not added to theirs.
  if (inner)
    for (const rt::Ref<TilePos>& r : inner->items())
      if (r && r->render(cellMask, layer, px, py, sheet, col, row)) break;
  // True even when no inner rule matched: the answer concerns this rule's own masks.
  return true;
}

}  // namespace tiles

RT_REGISTER(tiles::TilePos, "com.tamsinvoll.tiles._Autotile.TilePos", rt::Object)
void tiles::TilePos::__reflect(rt::ClassBuilder<TilePos>& b) {
  using P = TilePos;
  b.ctor<rt::Ref<rt::Xml>>()
      .field("mask", &P::mask)
      .field("inv_mask", &P::inv_mask)
      .field("x", &P::x)
      .field("y", &P::y)
      .field("width", &P::width)
      .field("height", &P::height)
      .field("offX", &P::offX)
      .field("offY", &P::offY)
      .field("inner", &P::inner)
      .method("loadMask", &P::loadMask)
      .rawMethod("render", [](P& p, rt::Args a) -> rt::Dynamic {
        return p.render(rt::arg(a, 0).toInt(), rt::arg(a, 1).cast<orvexfl::TileLayer>().get(), rt::arg(a, 2).toFloat(),
                        rt::arg(a, 3).toFloat(), rt::arg(a, 4).cast<orvexfl::AutoTileBitmap>().get(),
                        rt::arg(a, 5).toInt(), rt::arg(a, 6).toInt());
      });
}

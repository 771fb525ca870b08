#pragma once
// One autotile rule: the neighbour bits that must be set (`mask`) and clear
// (`inv_mask`), and the block of width x height half-size pieces drawn when
// the cell's mask matches, from sheet column x, row y (counted from the
// piece origin the caller passes) at the pixel offset (offX, offY). Its
// `inner` rules are tried in order after it matched, the first match drawn.
//
// Read from a "tile" rule element: "neighbors" (comma-separated mask names;
// "n" + name forbids the bit; exact, case-sensitive, spaces kept, unknown
// words ignored), "x", "y", "width", "height", "offsetX", "offsetY", and
// child "tile" elements as the inner rules.

#include <cstdint>

#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/TileLayer.hpp"
#include "runtime/Array.hpp"
#include "runtime/Xml.hpp"

namespace tiles {

class TilePos : public rt::Object {
 public:
  RT_CLASS(TilePos)

  explicit TilePos(const rt::Ref<rt::Xml>& element);
  // A rule of one name and bit (the static name and value tables).
  TilePos(int32_t mask, int32_t invMask) : mask(mask), inv_mask(invMask) {}

  int32_t mask = 0;
  int32_t inv_mask = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 1;
  int32_t height = 1;
  double offX = 0;
  double offY = 0;
  rt::Ref<rt::Array<rt::Ref<TilePos>>> inner;

  void loadMask(const rt::String& text);
  bool render(int32_t cellMask, orvexfl::TileLayer* layer, double px, double py, orvexfl::AutoTileBitmap* sheet,
              int32_t col, int32_t row);

  bool matches(int32_t cellMask) const { return (mask & ~cellMask) == 0 && (inv_mask & cellMask) == 0; }
};

}  // namespace tiles

#pragma once
// The palette of one tile map: palette number to tile definition. A number
// whose name had no registered tile stays absent. setTile stores a tile under
// a number and answers true only when that changed what the number holds (an
// absent number counts as holding null).

#include <cstdint>
#include <utility>

#include "runtime/ClassInfo.hpp"
#include "runtime/IntMap.hpp"

namespace tiles {

class Tile;

class TileIndex : public rt::Object {
 public:
  RT_CLASS(TileIndex)

  TileIndex();
  ~TileIndex() override;

  rt::Ref<rt::IntMap<rt::Ref<Tile>>> tiles;

  bool setTile(int32_t number, const rt::Ref<Tile>& tile);
  // The tile under a number, null when absent.
  Tile* find(int32_t number) const {
    const rt::Ref<Tile>* t = std::as_const(*tiles).find(number);
    return t ? t->get() : nullptr;
  }
};

}  // namespace tiles

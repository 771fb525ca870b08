/*
 * Turns the eight cells around a position into a bit mask by putting one yes-or-no question to
 * each. `get` asks a map and `getFunc` asks a function value; both walk the same offset tables, so
 * their masks have the same layout. The reflection code gives scripts both calls and the bit names
 * and values.
 */
#include "tiles/Neighbors.hpp"

#include "runtime/Array.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileMap.hpp"

namespace tiles {

int32_t Neighbors::get(Tile* tile, int32_t x, int32_t y, int32_t layer, TileMap* map, TileData* piece) {
  if (!map) rt::throwString("Null Object Reference");
  rt::Ref<Tile> t(tile);
  rt::Ref<TileData> d(piece);
  int32_t mask = 0;
  // Bit i belongs to entry i of DX, DY and NAMES, so the tables must be reordered together.
  // Neighbours only at left (i = 0) and bottom (i = 3) give 1 + 8 = 9.
  for (int32_t i = 0; i < COUNT; ++i)
    if (map->isNeighbor(t, d, x + DX[i], y + DY[i], layer)) mask |= 1 << i;
  return mask;
}

int32_t Neighbors::getFunc(Tile* tile, TileData* piece, int32_t x, int32_t y, int32_t layer, rt::Function* test) {
  if (!test) rt::throwString("Null Function Pointer");
  int32_t mask = 0;
  for (int32_t i = 0; i < COUNT; ++i) {
    rt::Dynamic args[] = {rt::Dynamic(rt::Ref<Tile>(tile)), rt::Dynamic(rt::Ref<TileData>(piece)),
                          rt::Dynamic(x + DX[i]), rt::Dynamic(y + DY[i]), rt::Dynamic(layer)};
    if (test->call(rt::Args(args, 5)).toBool()) mask |= 1 << i;
  }
  return mask;
}

const rt::Ref<rt::Function>& Neighbors::getFunction() {
  // Made on the first call and kept from then on. The piece comes last here, as in `get`, but
  // second in `getFunc`.
  static const rt::Ref<rt::Function> fn = rt::nativeFunction(
      [](rt::Args a) -> rt::Dynamic {
        return rt::Dynamic(get(rt::arg(a, 0).as<Tile>().get(), rt::arg(a, 1).toInt(), rt::arg(a, 2).toInt(),
                               rt::arg(a, 3).toInt(), rt::arg(a, 4).as<TileMap>().get(),
                               rt::arg(a, 5).as<TileData>().get()));
      },
      6);
  return fn;
}

}  // namespace tiles

RT_REGISTER(tiles::Neighbors, "com.tamsinvoll.tiles.Neighbors", rt::Object)
void tiles::Neighbors::__reflect(rt::ClassBuilder<Neighbors>& b) {
  auto names = rt::make<rt::Array<rt::String>>();
  auto values = rt::make<rt::Array<int32_t>>();
  for (int32_t i = 0; i < COUNT; ++i) {
    // Pushed in step: index 5 is "topright" here and 32 in `values`.
    names->push(rt::String(NAMES[i]));
    values->push(1 << i);
  }
  b.staticValue("neighbor_names", rt::Dynamic(names))
      .staticValue("neighbor_values", rt::Dynamic(values))
      .rawStatic("get", [](rt::Args a) -> rt::Dynamic { return getFunction()->call(a); }, 6)
      .rawStatic("getFunc", [](rt::Args a) -> rt::Dynamic {
        return rt::Dynamic(getFunc(rt::arg(a, 0).as<Tile>().get(), rt::arg(a, 1).as<TileData>().get(),
                                   rt::arg(a, 2).toInt(), rt::arg(a, 3).toInt(), rt::arg(a, 4).toInt(),
                                   rt::arg(a, 5).as<rt::Function>().get()));
      }, 6);
}

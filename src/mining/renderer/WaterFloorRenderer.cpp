/*
 * Builds the animated water floor and decides how water cells join up with their neighbours. The
 * constructor hands `isWaterFunction` to the base floor, and `createChunk` passes the floor's
 * neighbour function on to each chunk. That function leads to `isWater`, which asks `checkWater`
 * about each neighbour and packs the answers into a bit mask.
 */
#include "mining/renderer/WaterFloorRenderer.hpp"

#include "mining/renderer/WaterFloorWaterChunk.hpp"
#include "mining/world/Area.hpp"
#include "tiles/Neighbors.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileData.hpp"

namespace mining::renderer {

namespace {

// The neighbour test handed to Neighbors.getFunc: checkWater of one centre.
class WaterTest final : public rt::Function {
 public:
  WaterTest(const world::Area* area, bool centre) : area_(area), centre_(centre) {}
  int arity() const override { return 5; }
  rt::Dynamic call(rt::Args a) override {
    return rt::Dynamic(WaterFloorRenderer::checkWater(area_, centre_, rt::arg(a, 0).as<tiles::Tile>().get(),
                                                      rt::arg(a, 1).as<tiles::TileData>().get(),
                                                      rt::arg(a, 2).toInt(), rt::arg(a, 3).toInt(),
                                                      rt::arg(a, 4).toInt()));
  }

 private:
  const world::Area* area_;
  bool centre_;
};

}  // namespace

WaterFloorRenderer::WaterFloorRenderer(const rt::Ref<tiles::TileMap>& map,
                                       const rt::Ref<tiles::TileAnimation>& animation)
    : AnimatedFloorRenderer(map, world::Area::FLAG_LAYER, animation, isWaterFunction(), 1.0) {}

WaterFloorRenderer::~WaterFloorRenderer() = default;

rt::Ref<tiles::render::ChunkRenderer> WaterFloorRenderer::createChunk(int32_t cx, int32_t cy) {
  return rt::make<_WaterFloorRenderer::WaterChunk>(map, cx, cy, layer, getNeighbors, animation, scale);
}

bool WaterFloorRenderer::checkWater(const world::Area* area, bool centre, tiles::Tile*, tiles::TileData*, int32_t x,
                                    int32_t y, int32_t) {
  // Without an area the cell counts as not water, which matches only a centre that is not water
  // either.
  if (!area) return !centre;
  // The lowest and the highest byte must both be 0 for open water. With waterLevel 40, such a cell
  // at y 42 is water even with an empty water byte, while at y 39 it needs the water bit.
  const int32_t cell = area->cellAt(x, y);
  bool v;
  if (y >= area->waterLevel && (cell & 0xFF) == 0 && ((cell >> 24) & 0xFF) == 0)
    v = true;  // open water below the area's water level
  else
    v = ((cell >> 16) & world::Area::FLAG_WATER) != 0;
  // The result is agreement with the centre, not water as such: a dry neighbour of a dry centre
  // gives true.
  return v == centre;
}

int32_t WaterFloorRenderer::isWater(tiles::Tile* tile, int32_t x, int32_t y, int32_t layer, tiles::TileMap* map,
                                    tiles::TileData* data) {
  auto* area = dynamic_cast<world::Area*>(map);
  // `WaterChunk::getTile` gives a tile only to cells with this bit, so the centre is true for
  // every cell that chunk draws.
  if (!area) return 0;
  // The centre reads the water bit alone, not the open-water rule.
  const bool centre = ((area->cellAt(x, y) >> 16) & world::Area::FLAG_WATER) != 0;
  int32_t mask = 0;
  // Bit k stands for the neighbour at offset DX[k], DY[k]. If only neighbours 0 and 3 match, the
  // mask is 1 | 8 = 9.
  for (int32_t k = 0; k < tiles::Neighbors::COUNT; ++k)
    if (checkWater(area, centre, tile, data, x + tiles::Neighbors::DX[k], y + tiles::Neighbors::DY[k], layer))
      mask |= 1 << k;
  return mask;
}

// The static is built on the first call and then shared by all water floors. Arguments arrive as
// tile, x, y, layer, map, data, and this order must stay in step with the `isWater` parameters.
const rt::Ref<rt::Function>& WaterFloorRenderer::isWaterFunction() {
  static const rt::Ref<rt::Function> fn = rt::nativeFunction(
      [](rt::Args a) -> rt::Dynamic {
        return rt::Dynamic(isWater(rt::arg(a, 0).as<tiles::Tile>().get(), rt::arg(a, 1).toInt(),
                                   rt::arg(a, 2).toInt(), rt::arg(a, 3).toInt(),
                                   rt::arg(a, 4).as<tiles::TileMap>().get(),
                                   rt::arg(a, 5).as<tiles::TileData>().get()));
      },
      6);
  return fn;
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::WaterFloorRenderer, "com.tamsinvoll.mining.renderer.WaterFloorRenderer",
            mining::renderer::AnimatedFloorRenderer)
void mining::renderer::WaterFloorRenderer::__reflect(rt::ClassBuilder<WaterFloorRenderer>& b) {
  using F = WaterFloorRenderer;
  // Both statics unpack their arguments by position. `checkWater` takes seven, with the area and
  // the centre flag ahead of tile, data, x, y and layer.
  b.ctor<rt::Ref<tiles::TileMap>, rt::Ref<tiles::TileAnimation>>()
      .method("createChunk", &F::createChunk)
      .rawStatic("isWater", [](rt::Args a) -> rt::Dynamic { return isWaterFunction()->call(a); }, 6)
      .rawStatic("checkWater", [](rt::Args a) -> rt::Dynamic {
        return rt::Dynamic(checkWater(rt::arg(a, 0).as<world::Area>().get(), rt::arg(a, 1).toBool(),
                                      rt::arg(a, 2).as<tiles::Tile>().get(),
                                      rt::arg(a, 3).as<tiles::TileData>().get(), rt::arg(a, 4).toInt(),
                                      rt::arg(a, 5).toInt(), rt::arg(a, 6).toInt()));
      }, 7);
}

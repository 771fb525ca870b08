/*
 * Ties the floor renderer to the radar's area and supplies a RadarChunk for each chunk requested,
 * passing on its own map, layer and scale.
 */
#include "mining/ui/RadarFloorRenderer.hpp"

#include "mining/ui/Radar.hpp"
#include "mining/ui/RadarChunk.hpp"
#include "mining/world/Area.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

namespace {

// Runs before the base and the radar member are constructed, so it works on the constructor's
// argument.
rt::Ref<tiles::TileMap> areaOf(const rt::Ref<Radar>& radar) {
  if (!radar) rt::throwString(rt::kNullObjectReference);
  return radar->area;
}

}  // namespace

RadarFloorRenderer::RadarFloorRenderer(const rt::Ref<Radar>& radar)
    : FloorRenderer(areaOf(radar), -1, nullptr, false), radar(radar) {}

rt::Ref<tiles::render::ChunkRenderer> RadarFloorRenderer::createChunk(int32_t cx, int32_t cy) {
  // If the radar is already gone, lock gives null and the new chunk draws nothing.
  return rt::make<RadarChunk>(radar.lock(), map, cx, cy, layer, getNeighbors, scale);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::RadarFloorRenderer, "com.tamsinvoll.mining.ui.RadarFloorRenderer",
            tiles::render::FloorRenderer)
void mining::ui::RadarFloorRenderer::__reflect(rt::ClassBuilder<RadarFloorRenderer>& b) {
  using F = RadarFloorRenderer;
  b.ctor<rt::Ref<Radar>>()
      .property("radar", &F::get_radar, &F::set_radar)
      .method("createChunk", &F::createChunk);
}

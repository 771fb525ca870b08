#pragma once
// The radar's tile layer: the tile engine's floor renderer over the radar's
// area, all layers, with the owner setting the view (the radar's kind does it
// on every redraw), making RadarChunk renderers instead of ordinary chunk
// renderers. The radar gives it its scale (radar pixels per world pixel).
#include <cstdint>

#include "mining/ui/Radar.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/FloorRenderer.hpp"

namespace mining::ui {

class RadarFloorRenderer : public tiles::render::FloorRenderer {
 public:
  RT_CLASS(RadarFloorRenderer)

  // The radar must have an area ("Null Object Reference" otherwise).
  explicit RadarFloorRenderer(const rt::Ref<Radar>& radar);

  // The radar drawing it; held weakly, the radar holds this renderer.
  rt::WeakRef<Radar> radar;
  rt::Ref<Radar> get_radar() const { return radar.lock(); }
  rt::Ref<Radar> set_radar(const rt::Ref<Radar>& r) {
    radar = r;
    return r;
  }

  rt::Ref<tiles::render::ChunkRenderer> createChunk(int32_t cx, int32_t cy) override;
};

}  // namespace mining::ui

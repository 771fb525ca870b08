#pragma once
// One 16 x 16 chunk of the radar's tile layer: each cell one palette dot
// (Radar.dot) in the colour the radar's getTileId gives it (0..7; anything
// else leaves the cell empty), drawn when the chunk renderer redraws (its
// first showing and each "chunk_update" of its chunk), never per frame. Its
// own scale is Tile.SIZE, so a one-pixel dot covers one tile cell of the
// floor; the floor renderer carries the radar's scale. Nothing is drawn
// without a radar, an area or while that area has no renderer.
#include <cstdint>

#include "mining/ui/Radar.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/ChunkRenderer.hpp"

namespace mining::ui {

class RadarChunk : public tiles::render::ChunkRenderer {
 public:
  RT_CLASS(RadarChunk)

  RadarChunk(const rt::Ref<Radar>& radar, const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy,
             int32_t layer, const rt::Ref<rt::Function>& getNeighbors, double scale);

  // The radar whose colour rules it draws; held weakly (the radar's display
  // tree holds this chunk).
  rt::WeakRef<Radar> radar;
  rt::Ref<Radar> get_radar() const { return radar.lock(); }
  rt::Ref<Radar> set_radar(const rt::Ref<Radar>& r) {
    radar = r;
    return r;
  }

  void drawLayers(int32_t dx = 0, int32_t dy = 0) override;
};

}  // namespace mining::ui

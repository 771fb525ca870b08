#pragma once
// The glow of lit ores: a floor over the ore layer (1) of the area's tile map
// whose chunks (OreLightChunk) draw, for each lit cell holding an ore whose
// definition names a "light" tile, that tile. It is a child of the darkness
// pass, so the glow is added into the light factor. The view it finds from
// the stage is in screen coordinates; setView turns it into area coordinates.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/FloorRenderer.hpp"

namespace mining::renderer {

class AreaRenderer;

class OreLightFloorRenderer : public tiles::render::FloorRenderer {
 public:
  RT_CLASS(OreLightFloorRenderer)

  // Over the area renderer's Area, layer 1, autosetView, scale 1.
  explicit OreLightFloorRenderer(const rt::Ref<AreaRenderer>& area);

  // The area renderer whose area is shown; its position and scale shift the
  // view. Held weakly: the glow sits in the darkness pass, which the area
  // renderer holds.
  rt::Ref<AreaRenderer> get_area() const;
  void set_area(const rt::Ref<AreaRenderer>& a);

  rt::Ref<tiles::render::ChunkRenderer> createChunk(int32_t cx, int32_t cy) override;
  // The screen rectangle in area coordinates: the area renderer's position
  // subtracted, then divided by the darkness pass's scale.
  void setView(double x, double y, double width, double height) override;

 private:
  rt::WeakRef<AreaRenderer> area_;
};

}  // namespace mining::renderer

#pragma once
// A floor renderer whose chunks are AnimatedChunks: one layer of a tile map
// drawn through one tile animation. The floor's frame clock `frame` (frame-hub
// units) runs on the frame hub while the floor is on the stage and tells
// every chunk renderer which frame layer to show; a clock step costs at most
// two visibility switches per chunk and never redraws a tile.
//
// The period is the animation's total length / K. With a period that is not
// a finite number above 0 (an animation whose lengths add up to 0) the clock
// is not wrapped and every chunk stays on its last frame layer.

#include <cstdint>

#include "orvexfl/EnterFrameHandler.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/FloorRenderer.hpp"

namespace mining::renderer {

class AnimatedFloorRenderer : public tiles::render::FloorRenderer, public orvexfl::EnterFrameHandler {
 public:
  RT_CLASS(AnimatedFloorRenderer)

  AnimatedFloorRenderer(const rt::Ref<tiles::TileMap>& map, int32_t layer,
                        const rt::Ref<tiles::TileAnimation>& animation,
                        const rt::Ref<rt::Function>& getNeighbors = nullptr, double scale = 1.0);
  ~AnimatedFloorRenderer() override;

  rt::Ref<tiles::TileAnimation> animation;
  double frame = 0;

  // FloorRenderer.init, then joins the frame hub (at the end of its list).
  void init(const rt::Ref<rt::Event>& event) override;
  // FloorRenderer.destroy, then leaves the frame hub.
  void destroy(const rt::Ref<rt::Event>& event) override;
  rt::Ref<tiles::render::ChunkRenderer> createChunk(int32_t cx, int32_t cy) override;

  // The hub step: setFrame(frame + dt).
  void enter_frame(double dt) override;
  // Wraps f into the period (floored modulo) and, when it changed, hands it
  // to every chunk renderer made so far, shown or not.
  void setFrame(double f);

  // The clock's period in hub units (total length / K; 0 for an empty animation).
  double period() const;
};

}  // namespace mining::renderer

#pragma once
// A sprite drawn as batches of tilesheet pieces into its own graphics: map
// chunks, tile icons, animation frames, keys and interface bars. A drawing
// is beginDraw, any number of tile draws into `handler`, then endDraw;
// beginDraw removes the layer's children and clears its graphics, so each
// drawing replaces the previous one completely.

#include <cstdint>
#include <optional>

#include "orvexfl/TileHandler.hpp"
#include "platform/display/Sprite.hpp"

namespace orvexfl {

class TileLayer : public platform::display::Sprite {
 public:
  RT_CLASS(TileLayer)

  TileLayer();

  rt::Ref<TileHandler> handler;
  rt::Dynamic userData;  // the owner's slot; never read by the layer

  // Without a smoothing flag the handler takes the global text smoothing flag.
  void beginDraw(int32_t flags = 0, std::optional<bool> smooth = std::nullopt);
  void endDraw();
};

}  // namespace orvexfl

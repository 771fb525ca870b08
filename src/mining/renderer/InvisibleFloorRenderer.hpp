#pragma once
// The animated floor of an area's hidden blocks: layer 2 of the area, every
// cell whose water byte has bit value 2 drawn with the area's invisible-block
// tile. The floor is visible only while the local player's hidden view
// (`viewHidden`) is on: setting it visible shows it only then, and it follows
// every change of that value while it is on the stage. Without a local
// player (or without its hidden view) the floor stays hidden.

#include <cstdint>

#include "mining/renderer/AnimatedFloorRenderer.hpp"

namespace orvex::common::mutables {
class Mutable;
}

namespace mining::renderer {

class InvisibleFloorRenderer : public AnimatedFloorRenderer {
 public:
  RT_CLASS(InvisibleFloorRenderer)

  InvisibleFloorRenderer(const rt::Ref<tiles::TileMap>& map, const rt::Ref<tiles::TileAnimation>& animation);
  ~InvisibleFloorRenderer() override;

  // Shows the floor only when v is true and the hidden view is on; the
  // visibility now set.
  bool set_visible(bool v) override;
  // set_visible(true): the floor's visibility becomes the hidden view.
  void updateHidden(const rt::Ref<rt::Event>& event);
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  rt::Ref<tiles::render::ChunkRenderer> createChunk(int32_t cx, int32_t cy) override;

  // The local player's `viewHidden`, or null without a local player.
  static rt::Ref<orvex::common::mutables::Mutable> localViewHidden();

 private:
  // The observable listened to since init (released in destroy), so that a
  // player changed meanwhile does not keep a listener behind.
  rt::Ref<orvex::common::mutables::Mutable> watched_;
};

}  // namespace mining::renderer

#pragma once
// A player preview for menus (the save slots): draws the player's equipment
// and animation once, never listens to the player and runs on the stage's
// own "enterFrame", so it animates whether or not the world is paused.

#include "mining/renderer/SimplePlayerRenderer.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::renderer {

class StaticPlayerRenderer : public SimplePlayerRenderer {
 public:
  RT_CLASS(StaticPlayerRenderer)

  StaticPlayerRenderer() = default;
  StaticPlayerRenderer(const rt::Ref<Player>& player, double fps);

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  // Stage "enterFrame": one frame step at the hub's delta of this frame.
  void handle_frame(const rt::Dynamic& event = rt::Dynamic());

 private:
  rt::Ref<rt::Function> staticFrameListener_;
};

}  // namespace mining::renderer

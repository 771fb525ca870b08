#pragma once
// The sprite of a bush: a tile-animation player whose origin is the bottom
// centre of the plant. While it shows the grow animation its frame is the
// bush's growth, set by the bush, and never advances by time (only keyframe
// tracks run); any other animation (the harvest) plays on and calls its
// completion at the end.

#include "tiles/render/PlayAnimation.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {
class Bush;
}

namespace mining::world::_Bush {

class BushRenderer : public tiles::render::PlayAnimation {
 public:
  RT_CLASS(BushRenderer)

  explicit BushRenderer(const rt::Ref<Bush>& bush);

  // The bush shown (held weakly: the bush owns its renderer).
  rt::Ref<Bush> get_bush() const;
  void set_bush(const rt::Ref<Bush>& b);

  // Always drawn with origin (-0.5, -1): the position is the bottom centre.
  void setAnimation(const rt::String& name, double anchorX = 0, double anchorY = 0) override;
  void advanceFrame(double delta) override;

 private:
  rt::WeakRef<Bush> bush_;
  rt::String growAnim_;
};

}  // namespace mining::world::_Bush

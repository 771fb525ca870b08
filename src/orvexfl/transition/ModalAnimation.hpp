#pragma once
// Holds the game while a tile animation of its own plays on the transition
// layer (the faster-than-light jump, "ftl.engage" and "ftl.disengage"): every
// stage frame it moves the animation on by OrvexFL.frameTime without looping,
// steps `other` alongside when its canAdvanceModal() holds, and closes
// (doClose: off the layer, then `onClose` once) when the animation reaches its
// length (1 without a definition, also without a tile). A confirm or cancel
// closes it at once.

#include "lerp/LerpSpriteBase.hpp"
#include "orvexfl/transition/Transition.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace orvexfl::transition {

class ModalAnimation : public Transition {
 public:
  RT_CLASS(ModalAnimation)

  ModalAnimation(const rt::Ref<rt::Object>& tile, const rt::String& name, double speed,
                 const rt::Ref<rt::Function>& onClose, const rt::Ref<lerps::LerpSpriteBase>& other = nullptr);

  rt::Ref<tiles::render::TileAnimationRenderer> anim;
  rt::Ref<lerps::LerpSpriteBase> other;
  // How far the animation has been played, in frames. Without a tile the
  // renderer shows nothing and keeps its frame at 0, so the close counts
  // this instead (a missing tile must not hold the game for ever).
  double played = 0;

  void handle_frame(const rt::Ref<rt::Event>& event) override;
};

}  // namespace orvexfl::transition

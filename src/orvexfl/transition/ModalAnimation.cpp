/*
 * Plays a child animation of its own and closes the window when that has run its length. The
 * constructor builds the renderer and joins the layer; after that handle_frame drives the
 * animation, the played counter and the companion sprite with the same delta.
 */
#include "orvexfl/transition/ModalAnimation.hpp"

#include <algorithm>

#include "orvexfl/OrvexFL.hpp"

namespace orvexfl::transition {

ModalAnimation::ModalAnimation(const rt::Ref<rt::Object>& tile, const rt::String& name, double speed,
                               const rt::Ref<rt::Function>& onClose, const rt::Ref<lerps::LerpSpriteBase>& other) {
  this->onClose = onClose;
  anim = rt::make<tiles::render::TileAnimationRenderer>(tile, speed);
  anim->setAnimation(name);
  // The renderer is ready before add(), since handle_frame uses anim without a null check.
  addChild(anim);
  this->other = other;
  add();
}

void ModalAnimation::handle_frame(const rt::Ref<rt::Event>& event) {
  rt::Ref<ModalAnimation> hold(this);
  LerpSprite::handle_frame(event);
  double d = OrvexFL::frameTime;
  anim->setFrame(anim->frame + d, false);
  played += d;
  if (rt::Ref<lerps::LerpSpriteBase> o = other; o && o->canAdvanceModal()) o->advanceFrame(d);
  // The 0.001 absorbs rounding in the summed deltas: ten steps of 0.1 add up to
  // 0.9999999999999999, which still ends a length of 1. The parent test skips doClose if a
  // callback above has already closed the window.
  if (std::max(anim->frame, played) >= anim->getMaxFrame() - 0.001 && parentRaw()) doClose();
}

}  // namespace orvexfl::transition

RT_REGISTER(orvexfl::transition::ModalAnimation, "com.tamsinvoll.orvexfl.transition.ModalAnimation",
            orvexfl::transition::Transition)
void orvexfl::transition::ModalAnimation::__reflect(rt::ClassBuilder<ModalAnimation>& b) {
  using M = ModalAnimation;
  b.ctor<rt::Ref<rt::Object>, rt::String, double, rt::Ref<rt::Function>, rt::Ref<lerps::LerpSpriteBase>>()
      .field("anim", &M::anim)
      .field("other", &M::other)
      .field("played", &M::played)
      .method("handle_frame", &M::handle_frame);
}

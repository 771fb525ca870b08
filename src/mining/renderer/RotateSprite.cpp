/*
 * Accumulates an angle on every hub step and publishes it in the static lastRot, from which the
 * next constructed sprite takes its start. The hub is joined in init and left in destroy.
 */
#include "mining/renderer/RotateSprite.hpp"

#include "orvexfl/OrvexFL.hpp"

namespace mining::renderer {

double RotateSprite::lastRot = 0;

RotateSprite::RotateSprite(double s) : speed(s), rot(lastRot) { set_rotation(lastRot); }

void RotateSprite::init(const rt::Ref<rt::Event>&) {
  // Leaving the hub first keeps a repeated init from registering the sprite twice.
  destroy(nullptr);
  orvexfl::OrvexFL::addEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
}

void RotateSprite::destroy(const rt::Ref<rt::Event>&) {
  orvexfl::OrvexFL::removeEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
}

void RotateSprite::enter_frame(double delta) {
  // Scaling by delta makes the turn follow elapsed time: speed 2 with delta 1.5 adds 3 degrees.
  rot = speed * delta + rot;
  set_rotation(rot);
  lastRot = rot;
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::RotateSprite, "com.tamsinvoll.mining.renderer.RotateSprite", orvexfl::InitSprite)
void mining::renderer::RotateSprite::__reflect(rt::ClassBuilder<RotateSprite>& b) {
  using T = RotateSprite;
  b.ctor<double>()
      .implements(orvexfl::EnterFrameHandler::__staticClass())
      .field("speed", &T::speed)
      .field("rot", &T::rot)
      .staticField("lastRot", &T::lastRot)
      .method("init", &T::init)
      .method("destroy", &T::destroy)
      .method("enter_frame", &T::enter_frame);
}

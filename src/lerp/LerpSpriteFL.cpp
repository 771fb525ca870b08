/*
 * Ties a keyframe sprite to the frame hub: init registers it, enter_frame steps its tracks, and
 * destroy removes it. Resting is set after a step or on arrival and cleared by tracksStarted.
 */
#include "lerp/LerpSpriteFL.hpp"

#include <typeinfo>

#include "lerp/ApplicationLink.hpp"
#include "orvexfl/OrvexFL.hpp"

namespace lerps {

void LerpSpriteFL::init(const rt::Ref<rt::Event>&) {
  destroy(nullptr);
  // Add and remove pass the same base pointer, so both name one listener.
  orvexfl::OrvexFL::addEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
  restIfIdle();
}

void LerpSpriteFL::destroy(const rt::Ref<rt::Event>&) {
  orvexfl::OrvexFL::removeEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
}

void LerpSpriteFL::enter_frame(double delta) {
  if (frameSpeed > 0) advanceFrame(frameSpeed * delta);
  // Checked after the step, since a completion callback may have started a new lerp.
  restIfIdle();
}

void LerpSpriteFL::restIfIdle() {
  // typeid rules out C++ subclasses, the class record those made in scripts.
  if (!tracks && typeid(*this) == typeid(LerpSpriteFL) && restsWithoutTracks(__staticClass())) setFrameResting(true);
}

void LerpSpriteFL::tracksStarted() { setFrameResting(false); }

bool LerpSpriteFL::canAdvanceModal() { return ApplicationLink::isPaused(); }

}  // namespace lerps

RT_REGISTER(lerps::LerpSpriteFL, "com.tamsinvoll.lerp.LerpSpriteFL", lerps::LerpSpriteBase)
void lerps::LerpSpriteFL::__reflect(rt::ClassBuilder<LerpSpriteFL>& b) {
  b.ctor<>()
      .implements(orvexfl::EnterFrameHandler::__staticClass())
      .method("init", &LerpSpriteFL::init)
      .method("destroy", &LerpSpriteFL::destroy)
      .method("enter_frame", &LerpSpriteFL::enter_frame)
      .method("canAdvanceModal", &LerpSpriteFL::canAdvanceModal);
}

#include "lerp/LerpSprite.hpp"

#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "platform/Lib.hpp"

namespace lerp {

int32_t LerpSprite::priority = 0;

void LerpSprite::init(const rt::Ref<rt::Event>&) {
  destroy(nullptr);
  myPriority = priority;
  platform::Lib::stage()->addEventListener(rt::String(rt::Event::ENTER_FRAME), rt::self(this, &LerpSprite::handle_frame),
                                           false, orvexfl::PriorityManager::priority + 1);
}

void LerpSprite::destroy(const rt::Ref<rt::Event>&) {
  platform::Lib::stage()->removeEventListener(rt::String(rt::Event::ENTER_FRAME),
                                              rt::self(this, &LerpSprite::handle_frame));
}

void LerpSprite::handle_frame(const rt::Ref<rt::Event>&) {
  if (myPriority >= priority && frameSpeed > 0) advanceFrame(frameSpeed * orvexfl::OrvexFL::frameTime);
}

bool LerpSprite::canAdvanceModal() { return false; }

}  // namespace lerp

RT_REGISTER(lerp::LerpSprite, "com.tamsinvoll.lerp.LerpSprite", lerp::LerpSpriteBase)
void lerp::LerpSprite::__reflect(rt::ClassBuilder<LerpSprite>& b) {
  b.ctor<>()
      .field("myPriority", &LerpSprite::myPriority)
      .staticField("priority", &LerpSprite::priority)
      .method("init", &LerpSprite::init)
      .method("destroy", &LerpSprite::destroy)
      .method("handle_frame", &LerpSprite::handle_frame)
      .method("canAdvanceModal", &LerpSprite::canAdvanceModal);
}

#include "lerp/LerpSprite.hpp"

#include <typeinfo>

#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "platform/Lib.hpp"

namespace lerps {

namespace {

// The sprite's stage listener: calls its handle_frame with the event, without
// holding the sprite (which removes it in destroy). Two hooks of one sprite
// are equal, so a fresh one removes the registered one. Every sprite on the
// stage has one, so it passes the event on without converting it.
class FrameHook final : public rt::Function {
 public:
  explicit FrameHook(LerpSprite* sprite) : sprite_(sprite) { identity_ = sprite; }
  int arity() const override { return 1; }
  rt::Dynamic call(rt::Args args) override {
    if (sprite_->resting() && !sprite_->tracks) return rt::Dynamic();  // nothing to step: not even held
    rt::Object* o = args.empty() ? nullptr : args[0].object();
    // Events reach Object by single inheritance: the class record check makes the cast exact.
    rt::Event* e = o && rt::Event::__staticClass().isInstance(o) ? static_cast<rt::Event*>(o) : nullptr;
    rt::Ref<LerpSprite> hold(sprite_);  // the step may drop the sprite's last owner
    hold->handle_frame(rt::Ref<rt::Event>(e));
    return rt::Dynamic();
  }
  bool equals(const rt::Function& other) const override {
    // The class is final and local to this file: its type record alone
    // tells a hook, with no walk of the other's class hierarchy (asked of
    // every stage listener whenever a sprite joins or leaves the stage).
    if (typeid(other) != typeid(FrameHook)) return false;
    return static_cast<const FrameHook&>(other).sprite_ == sprite_;
  }

 private:
  LerpSprite* sprite_;
};

}  // namespace

int32_t LerpSprite::priority = 0;

void LerpSprite::init(const rt::Ref<rt::Event>&) {
  destroy(nullptr);
  myPriority = priority;
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, rt::make<FrameHook>(this), false,
                                           orvexfl::PriorityManager::priority + 1);
  restIfIdle();
}

void LerpSprite::destroy(const rt::Ref<rt::Event>&) {
  platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME, rt::make<FrameHook>(this));
}

void LerpSprite::handle_frame(const rt::Ref<rt::Event>&) {
  if (myPriority >= priority && frameSpeed > 0) advanceFrame(frameSpeed * orvexfl::OrvexFL::frameTime);
  restIfIdle();
}

void LerpSprite::restIfIdle() {
  if (!tracks && typeid(*this) == typeid(LerpSprite) && restsWithoutTracks(__staticClass())) resting_ = true;
}

void LerpSprite::tracksStarted() { resting_ = false; }

bool LerpSprite::canAdvanceModal() { return false; }

}  // namespace lerps

RT_REGISTER(lerps::LerpSprite, "com.tamsinvoll.lerp.LerpSprite", lerps::LerpSpriteBase)
void lerps::LerpSprite::__reflect(rt::ClassBuilder<LerpSprite>& b) {
  b.ctor<>()
      .field("myPriority", &LerpSprite::myPriority)
      .staticField("priority", &LerpSprite::priority)
      .method("init", &LerpSprite::init)
      .method("destroy", &LerpSprite::destroy)
      .method("handle_frame", &LerpSprite::handle_frame)
      .method("canAdvanceModal", &LerpSprite::canAdvanceModal);
}

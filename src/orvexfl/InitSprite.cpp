#include "orvexfl/InitSprite.hpp"

#include "runtime/Throw.hpp"

namespace orvexfl {

InitSprite::InitSprite() {
  // Bindings of the virtual hooks that do not hold the sprite (it owns its own
  // listener table); they run the overrides of the actual class.
  addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &InitSprite::init));
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &InitSprite::destroy));
}

void InitSprite::init(const rt::Ref<rt::Event>&) { rt::throwString("This should never be called."); }

void InitSprite::destroy(const rt::Ref<rt::Event>&) { rt::throwString("This should never be called."); }

}  // namespace orvexfl

RT_REGISTER(orvexfl::InitSprite, "com.tamsinvoll.orvexfl.InitSprite", platform::display::Sprite)
void orvexfl::InitSprite::__reflect(rt::ClassBuilder<InitSprite>& b) {
  b.ctor<>().method("init", &InitSprite::init).method("destroy", &InitSprite::destroy);
}

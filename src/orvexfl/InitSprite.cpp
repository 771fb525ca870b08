#include "orvexfl/InitSprite.hpp"

#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl {

namespace {

// The sprite whose listener runs: a display object's events name it as their
// current target while its own listeners run.
InitSprite* hooked(const rt::Ref<rt::Event>& e) {
  return e ? dynamic_cast<InitSprite*>(e->currentTarget.get()) : nullptr;
}

// The two hooks are one function each, shared by every sprite: they run the
// override of the sprite the event is being delivered to (its current
// target). A sprite of many (every object of an area has several) then costs
// no binding of its own.
const rt::Ref<rt::Function>& initHook() {
  static const rt::Ref<rt::Function> fn = rt::nativeFunction(
      [](rt::Args a) -> rt::Dynamic {
        rt::Ref<rt::Event> e = rt::arg(a, 0).as<rt::Event>();
        if (InitSprite* s = hooked(e)) s->init(e);
        return rt::Dynamic();
      },
      1);
  return fn;
}

const rt::Ref<rt::Function>& destroyHook() {
  static const rt::Ref<rt::Function> fn = rt::nativeFunction(
      [](rt::Args a) -> rt::Dynamic {
        rt::Ref<rt::Event> e = rt::arg(a, 0).as<rt::Event>();
        if (InitSprite* s = hooked(e)) s->destroy(e);
        return rt::Dynamic();
      },
      1);
  return fn;
}

}  // namespace

InitSprite::InitSprite() {
  addEventListener(rt::Event::ADDED_TO_STAGE, initHook());
  addEventListener(rt::Event::REMOVED_FROM_STAGE, destroyHook());
}

void InitSprite::init(const rt::Ref<rt::Event>&) { rt::throwString("This should never be called."); }

void InitSprite::destroy(const rt::Ref<rt::Event>&) { rt::throwString("This should never be called."); }

}  // namespace orvexfl

RT_REGISTER(orvexfl::InitSprite, "com.tamsinvoll.orvexfl.InitSprite", platform::display::Sprite)
void orvexfl::InitSprite::__reflect(rt::ClassBuilder<InitSprite>& b) {
  b.ctor<>().method("init", &InitSprite::init).method("destroy", &InitSprite::destroy);
}

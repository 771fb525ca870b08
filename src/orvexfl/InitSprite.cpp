#include "orvexfl/InitSprite.hpp"

#include <cstddef>
#include <typeinfo>
#include <vector>

#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl {

namespace {

// Whether objects of the class of `o` are InitSprites, asked once per class:
// the hooks run for every sprite of an area, and a cast from the root class
// walks the whole hierarchy of a deep class (with a name comparison at each
// step). Main thread only, as the display list is; a program has a few dozen
// sprite classes, and past kKnown more the cast is simply made each time.
bool isInitSprite(rt::Object& o) {
  struct Known {
    const std::type_info* type;
    bool is;
  };
  constexpr size_t kKnown = 64;
  thread_local std::vector<Known> known;
  const std::type_info* type = &typeid(o);
  for (const Known& k : known)
    if (k.type == type) return k.is;
  const bool is = dynamic_cast<InitSprite*>(&o) != nullptr;
  if (known.size() < kKnown) known.push_back({type, is});
  return is;
}

// The sprite whose listener runs: a display object's events name it as their
// current target while its own listeners run.
InitSprite* hooked(const rt::Ref<rt::Event>& e) {
  rt::Object* target = e ? e->currentTarget.get() : nullptr;
  return target && isInitSprite(*target) ? static_cast<InitSprite*>(target) : nullptr;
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

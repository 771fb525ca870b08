#include "controls/Clickable.hpp"

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace controls {

namespace {
void requireObject(const rt::Ref<rt::Object>& c) {
  if (!c) rt::throwString("Null Object Reference");
}
}  // namespace

Clickable* Clickable::of(const rt::Ref<rt::Object>& c) {
  rt::Object* o = c.get();
  if (!o) return nullptr;
  // A cross-cast walks the class hierarchy comparing names, and lists ask
  // it of thousands of rows of one class: the place of the Clickable part
  // within the last class asked is kept (it is the same in every object of
  // that class).
  constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
  thread_local const std::type_info* lastType = nullptr;
  thread_local std::ptrdiff_t lastOffset = kNone;
  const std::type_info* t = &typeid(*o);
  char* whole = static_cast<char*>(dynamic_cast<void*>(o));
  if (t != lastType) {
    Clickable* k = dynamic_cast<Clickable*>(o);
    lastType = t;
    lastOffset = k ? reinterpret_cast<char*>(k) - whole : kNone;
    return k;
  }
  return lastOffset == kNone ? nullptr : reinterpret_cast<Clickable*>(whole + lastOffset);
}

rt::Ref<platform::geom::Rectangle> Clickable::posOf(const rt::Ref<rt::Object>& c) {
  requireObject(c);
  if (Clickable* k = of(c)) return k->getPos();
  return rt::Reflect::callField(rt::Dynamic(c), "getPos", {}).as<platform::geom::Rectangle>();
}

void Clickable::hoverOf(const rt::Ref<rt::Object>& c, bool hovered) {
  requireObject(c);
  if (Clickable* k = of(c)) return k->onHover(hovered);
  rt::Reflect::callField(rt::Dynamic(c), "onHover", {rt::Dynamic(hovered)});
}

bool Clickable::clickOf(const rt::Ref<rt::Object>& c) {
  requireObject(c);
  if (Clickable* k = of(c)) return k->onClick();
  return rt::Reflect::callField(rt::Dynamic(c), "onClick", {}).toBool();
}

bool Clickable::canSelectOf(const rt::Ref<rt::Object>& c) {
  requireObject(c);
  if (Clickable* k = of(c)) return k->canSelect();
  return rt::Reflect::callField(rt::Dynamic(c), "canSelect", {}).toBool();
}

}  // namespace controls

RT_REGISTER(controls::Clickable, "com.tamsinvoll.controls.Clickable", rt::Object)
void controls::Clickable::__reflect(rt::ClassBuilder<Clickable>&) {}

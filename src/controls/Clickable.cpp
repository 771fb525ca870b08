#include "controls/Clickable.hpp"

#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace controls {

namespace {
void requireObject(const rt::Ref<rt::Object>& c) {
  if (!c) rt::throwString("Null Object Reference");
}
}  // namespace

Clickable* Clickable::of(const rt::Ref<rt::Object>& c) { return dynamic_cast<Clickable*>(c.get()); }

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

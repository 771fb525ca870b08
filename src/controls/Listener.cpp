/*
 * Passes a selection grid's three requests to its owner, directly when that is a C++ listener and
 * by name otherwise.
 */
#include "controls/Listener.hpp"

#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace controls {

namespace {
// of() gives null for a missing owner as well as for a script one; this check separates them, so a
// missing owner throws instead of being called by name.
void listenerRequireObject(const rt::Ref<rt::Object>& o) {
  if (!o) rt::throwString("Null Object Reference");
}
}  // namespace

Listener* Listener::of(const rt::Ref<rt::Object>& o) { return dynamic_cast<Listener*>(o.get()); }

void Listener::emptySelectOf(const rt::Ref<rt::Object>& o) {
  listenerRequireObject(o);
  if (Listener* l = of(o)) return l->onEmptySelect();
  rt::Reflect::callField(rt::Dynamic(o), "onEmptySelect", {});
}

void Listener::cancelOf(const rt::Ref<rt::Object>& o) {
  listenerRequireObject(o);
  if (Listener* l = of(o)) return l->onCancel();
  rt::Reflect::callField(rt::Dynamic(o), "onCancel", {});
}

// Only the owner has to exist; a null `clickable` is handed on unchanged.
bool Listener::canSelectOf(const rt::Ref<rt::Object>& o, const rt::Ref<rt::Object>& clickable) {
  listenerRequireObject(o);
  if (Listener* l = of(o)) return l->canSelect(clickable);
  return rt::Reflect::callField(rt::Dynamic(o), "canSelect", {rt::Dynamic(clickable)}).toBool();
}

}  // namespace controls

RT_REGISTER(controls::Listener, "com.tamsinvoll.controls.Listener", rt::Object)
void controls::Listener::__reflect(rt::ClassBuilder<Listener>&) {}

/*
 * Lets lists use a renderer without knowing its kind: each helper on an arbitrary object refuses
 * null, tries the cast in of(), and otherwise calls the operation by name. createHidden has no
 * such helper, so callers need the C++ renderer itself to use it.
 */
#include "controls/ListItemRenderer.hpp"

#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace controls {

namespace {
// of() answers null for a null reference and for a script renderer alike, so null must be caught
// before the call by name.
void listItemRendererRequireObject(const rt::Ref<rt::Object>& r) {
  if (!r) rt::throwString("Null Object Reference");
}
}  // namespace

ListItemRenderer* ListItemRenderer::of(const rt::Ref<rt::Object>& r) {
  return dynamic_cast<ListItemRenderer*>(r.get());
}

rt::Ref<platform::display::DisplayObject> ListItemRenderer::createOf(const rt::Ref<rt::Object>& r,
                                                                    const rt::Dynamic& data, double x, double y) {
  listItemRendererRequireObject(r);
  if (ListItemRenderer* c = of(r)) return c->create(data, x, y);
  rt::Dynamic made = rt::Reflect::callField(rt::Dynamic(r), "create", {data, rt::Dynamic(x), rt::Dynamic(y)});
  // A result that is not a display object turns into null here, which the lists treat as an empty
  // cell.
  return rt::Ref<platform::display::DisplayObject>(dynamic_cast<platform::display::DisplayObject*>(made.object()));
}

void ListItemRenderer::updateOf(const rt::Ref<rt::Object>& r, const rt::Ref<platform::display::DisplayObject>& item,
                                const rt::Dynamic& data) {
  listItemRendererRequireObject(r);
  if (ListItemRenderer* c = of(r)) return c->update(item, data);
  rt::Reflect::callField(rt::Dynamic(r), "update", {rt::Dynamic(item), data});
}

double ListItemRenderer::widthOf(const rt::Ref<rt::Object>& r) {
  listItemRendererRequireObject(r);
  if (ListItemRenderer* c = of(r)) return c->getWidth();
  return rt::Reflect::callField(rt::Dynamic(r), "getWidth", {}).toFloat();
}

double ListItemRenderer::heightOf(const rt::Ref<rt::Object>& r, const rt::Dynamic& data) {
  listItemRendererRequireObject(r);
  if (ListItemRenderer* c = of(r)) return c->getHeight(data);
  return rt::Reflect::callField(rt::Dynamic(r), "getHeight", {data}).toFloat();
}

}  // namespace controls

// Nothing is bound on the interface's own record; reflectOn binds the operations on each C++
// renderer class that calls it.
RT_REGISTER(controls::ListItemRenderer, "com.tamsinvoll.controls.ListItemRenderer", rt::Object)
void controls::ListItemRenderer::__reflect(rt::ClassBuilder<ListItemRenderer>&) {}

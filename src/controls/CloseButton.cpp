/*
 * Keeps the target to close in one of two slots, weak for display objects and strong for anything
 * else, behind a single property. The constructor fills it through the setter; a click reads it
 * back through the getter and calls the target by name.
 */
#include "controls/CloseButton.hpp"

#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Reflect.hpp"

namespace controls {

namespace {
rt::Ref<rt::Object> look(const char* op) {
  return rt::Reflect::callField(rt::Dynamic(orvexfl::Application::button_factory), op,
                                {rt::Dynamic(-1.0), rt::Dynamic(-1.0)})
      .as<rt::Object>();
}
}  // namespace

CloseButton::CloseButton(const rt::Dynamic& closeable, double x, double y)
    : Button(x, y, look("createBG"), look("createHover"),
             rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("X")))),
      other_() {
  set_closeable(closeable);
}

rt::Dynamic CloseButton::get_closeable() const {
  if (rt::Ref<rt::Object> w = window_.lock()) return rt::Dynamic(w);
  return other_;
}

rt::Dynamic CloseButton::set_closeable(const rt::Dynamic& value) {
  // Both slots are emptied first, so that at most one is set afterwards; a stale window_ would
  // otherwise win over a new other_ in get_closeable.
  window_ = nullptr;
  other_ = rt::Dynamic();
  if (rt::Ref<platform::display::DisplayObject> d = value.as<platform::display::DisplayObject>())
    window_ = rt::WeakRef<rt::Object>(rt::Ref<rt::Object>(d));
  else
    other_ = value;
  return value;
}

bool CloseButton::onClick() {
  // The local holds a strong reference, so the window outlives its own close call.
  rt::Dynamic target = get_closeable();
  if (!target.isNull()) rt::Reflect::callField(target, "close", {});
  return true;
}

}  // namespace controls

RT_REGISTER(controls::CloseButton, "com.tamsinvoll.controls.CloseButton", controls::Button)
void controls::CloseButton::__reflect(rt::ClassBuilder<CloseButton>& b) {
  using B = CloseButton;
  b.ctor<rt::Dynamic, double, double>()
      .property("closeable", &B::other_, &B::get_closeable, &B::set_closeable)  // other_ is traced
      .method("onClick", &B::onClick);
}

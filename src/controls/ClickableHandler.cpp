#include "controls/ClickableHandler.hpp"

#include "controls/ClickableWindow.hpp"
#include "runtime/Reflect.hpp"

namespace controls {

rt::Ref<rt::Function> ClickableHandler::onGlobalCancel;
rt::Ref<rt::Function> ClickableHandler::globalOnSelect;
rt::Ref<rt::Function> ClickableHandler::globalOnCancel;
rt::Ref<rt::Function> ClickableHandler::globalOnMove;

ClickableHandler::ClickableHandler(ClickableWindow* window) : window_(window) {}

rt::Ref<ClickableWindow> ClickableHandler::window() const { return window_.lock(); }

void ClickableHandler::checkSelect(const rt::Ref<rt::Event>& event) {
  if (!event) return;
  rt::Ref<ClickableHandler> hold(this);
  rt::Ref<ClickableWindow> w = window();
  if (event->type == CANCEL) {
    if (rt::Ref<rt::Function> hook = onGlobalCancel) hook->call(rt::Args());
    if (w) w->onCancel();
  } else if (event->type == SELECT) {
    if (selected) {
      rt::Reflect::callField(rt::Dynamic(selected), "select", {});
    } else if (w && w->canSelect()) {
      w->onEmptySelect();
    }
  }
}

void ClickableHandler::press(const rt::Ref<rt::Event>& event) {
  if (!selected && !autoAdvance) checkSelect(event);
}

void ClickableHandler::tap(const rt::Ref<rt::Event>& event) {
  if (selected || !event) return;
  static const rt::Atom up("up"), down("down"), left("left"), right("right");
  const rt::Atom t = event->type;
  bool direction = t == up || t == down || t == left || t == right;
  if (!direction && autoAdvance) checkSelect(event);
}

void ClickableHandler::init() { active_ = true; }

void ClickableHandler::destroy() { active_ = false; }

}  // namespace controls

RT_REGISTER(controls::ClickableHandler, "com.tamsinvoll.controls.ClickableHandler", rt::Object)
void controls::ClickableHandler::__reflect(rt::ClassBuilder<ClickableHandler>& b) {
  using H = ClickableHandler;
  b.field("autoAdvance", &H::autoAdvance)
      .field("selected", &H::selected)
      .staticField("onGlobalCancel", &H::onGlobalCancel)
      .staticField("globalOnSelect", &H::globalOnSelect)
      .staticField("globalOnCancel", &H::globalOnCancel)
      .staticField("globalOnMove", &H::globalOnMove)
      .property("active", &H::get_active, nullptr)
      .method("checkSelect", &H::checkSelect)
      .method("press", &H::press)
      .method("tap", &H::tap)
      .method("init", &H::init)
      .method("destroy", &H::destroy);
}

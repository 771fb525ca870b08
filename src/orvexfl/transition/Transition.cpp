/*
 * Base for windows that sequence the screen: it joins and leaves the application's layer and gives
 * confirm and cancel a common way out. onCancel calls onEmptySelect, which calls remove, which
 * calls doClose, so overriding one step changes all that lead to it. Two helpers let subclasses
 * run completion callbacks in a fixed order.
 */
#include "orvexfl/transition/Transition.hpp"

#include <exception>

#include "lerp/ApplicationLink.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"

namespace orvexfl::transition {

Transition::Transition() : controls::ClickableWindow(lerps::ApplicationLink::containerObject(), nullptr, true, false, false) {
  clickables->autoAdvance = true;
}

void Transition::add() {
  int32_t layer = lerps::ApplicationLink::transitionLayer();
  rt::Ref<rt::Object> holder;
  lerps::ApplicationLink::container(holder)->addDisplay(rt::Ref<platform::display::DisplayObject>(this), layer);
}

void Transition::remove() {
  // Without a parent the window is already closed or was not shown, so a repeated remove does
  // nothing.
  if (parentRaw()) doClose();
}

bool Transition::canSelect(const rt::Ref<rt::Object>&) { return true; }

void Transition::onCancel() { onEmptySelect(); }

void Transition::onEmptySelect() { remove(); }

void Transition::runOnce(rt::Ref<rt::Function>& func, bool actionKey) {
  if (!func) return;
  // `func` refers to the caller's own field. The local keeps the function alive if its owner goes
  // away during the call, and a nested runOnce on that field finds null and returns.
  rt::Ref<rt::Function> cb = std::move(func);
  func = nullptr;
  ActionKeyScope scope(actionKey);
  cb->call(rt::Args());
}

void Transition::completeThenClose(const std::function<void()>& complete) {
  if (!parentRaw()) return;
  rt::Ref<Transition> hold(this);
  std::exception_ptr error;
  try {
    complete();
  } catch (...) {
    error = std::current_exception();
  }
  // `complete` may have closed the window itself, hence the second parent test. Its exception
  // waits until after this point, so a failing completion does not leave the window open.
  if (parentRaw()) doClose();
  if (error) std::rethrow_exception(error);
}

}  // namespace orvexfl::transition

RT_REGISTER(orvexfl::transition::Transition, "com.tamsinvoll.orvexfl.transition.Transition",
            controls::ClickableWindow)
void orvexfl::transition::Transition::__reflect(rt::ClassBuilder<Transition>& b) {
  b.ctor<>()
      .method("add", &Transition::add)
      .method("remove", &Transition::remove)
      .method("canSelect", &Transition::canSelect)
      .method("onCancel", &Transition::onCancel)
      .method("onEmptySelect", &Transition::onEmptySelect);
}

/*
 * Tracks the open windows and hands each one's closing value to its callback. The constructor adds
 * the window to the shared list and subscribes it to the controller's taps; a "cancel" tap goes
 * through onTap to close, which undoes both before the callback runs.
 */
#include "mining/npc/EventWindow.hpp"

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"

namespace mining::npc {

rt::Ref<rt::Array<rt::Ref<EventWindow>>> EventWindow::open;

EventWindow::EventWindow(const rt::String& type, const rt::Ref<rt::Xml>& element, const rt::Ref<rt::Function>& onClose)
    : type(type), element(element), onClose(onClose) {
  if (!open) open = rt::make<rt::Array<rt::Ref<EventWindow>>>();
  open->push(rt::Ref<EventWindow>(this));
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP, rt::self(this, &EventWindow::onTap));
}

void EventWindow::onTap(const rt::Ref<rt::Event>& e) {
  auto ce = rt::as<controls::CEvent>(e);
  if (ce && ce->key == rt::String("cancel")) close(rt::Dynamic());
}

void EventWindow::close(const rt::Dynamic& value) {
  // Leaving the list may drop the window's last reference, so this one keeps the object alive
  // until the callback has returned.
  rt::Ref<EventWindow> hold(this);
  tap_.clear();
  if (open) open->remove(hold);
  // onClose is emptied before the call, so a second close, even from inside the callback, runs
  // nothing.
  if (rt::Ref<rt::Function> f = std::exchange(onClose, nullptr)) rt::callFunction(rt::Dynamic(f), {value});
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::EventWindow, "com.tamsinvoll.mining.npc.EventWindow", rt::Object)
void mining::npc::EventWindow::__reflect(rt::ClassBuilder<EventWindow>& b) {
  using C = EventWindow;
  b.ctor<rt::String, rt::Ref<rt::Xml>, rt::Ref<rt::Function>>()
      .field("type", &C::type)
      .field("element", &C::element)
      .field("onClose", &C::onClose)
      .method("close", &C::close, rt::opt(rt::Dynamic()))
      .staticField("open", &C::open);
}

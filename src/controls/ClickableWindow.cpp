#include "controls/ClickableWindow.hpp"

namespace controls {

ClickableWindow::ClickableWindow(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& bg, bool isModal,
                                 bool darken, bool slide, double xAlign, double yAlign, int32_t yOffset)
    : orvexfl::Window(container, bg, isModal, darken, slide, xAlign, yAlign, yOffset) {
  clickables = rt::make<ClickableHandler>(this);
}

void ClickableWindow::createClickables() {}

void ClickableWindow::onEmptySelect() {}

void ClickableWindow::onCancel() {
  if (closeable) close();
}

bool ClickableWindow::canSelect() { return false; }

void ClickableWindow::init(const rt::Ref<rt::Event>& event) {
  orvexfl::Window::init(event);
  if (clickables) clickables->init();
}

void ClickableWindow::destroy(const rt::Ref<rt::Event>& event) {
  orvexfl::Window::destroy(event);
  if (clickables) clickables->destroy();
}

}  // namespace controls

RT_REGISTER(controls::ClickableWindow, "com.tamsinvoll.controls.ClickableWindow", orvexfl::Window)
void controls::ClickableWindow::__reflect(rt::ClassBuilder<ClickableWindow>& b) {
  using C = ClickableWindow;
  b.field("clickables", &C::clickables)
      .field("closeable", &C::closeable)
      .method("createClickables", &C::createClickables)
      .method("onEmptySelect", &C::onEmptySelect)
      .method("onCancel", &C::onCancel)
      .method("canSelect", &C::canSelect)
      .method("init", &C::init)
      .method("destroy", &C::destroy);
}

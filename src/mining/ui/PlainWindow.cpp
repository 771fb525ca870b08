/*
 * Hands ClickableWindow a fixed set of flags and routes close() directly to doClose(), so the
 * base's own close() is not run.
 */
#include "mining/ui/PlainWindow.hpp"

namespace mining::ui {

PlainWindow::PlainWindow(const rt::Ref<rt::Object>& container)
    : controls::ClickableWindow(container, nullptr, true, true, false) {}

void PlainWindow::close() { doClose(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::PlainWindow, "com.tamsinvoll.mining.ui.PlainWindow", controls::ClickableWindow)
void mining::ui::PlainWindow::__reflect(rt::ClassBuilder<PlainWindow>& b) {
  b.ctor<rt::Ref<rt::Object>>();
}

#include "mining/network/ChatWindow.hpp"

#include "runtime/Trace.hpp"

namespace mining::network {

rt::Ref<rt::StringMap<rt::String>> ChatWindow::replace;
rt::Ref<rt::Array<rt::String>> ChatWindow::lines;
rt::Ref<rt::Object> ChatWindow::instance;

void ChatWindow::toggle() { RT_TRACE(rt::Dynamic(rt::String("The chat window is not available yet."))); }

rt::String ChatWindow::input;

void ChatWindow::open(const rt::String& text) {
  input = text;
  toggle();
}

void ChatWindow::__clear() {}

}  // namespace mining::network

RT_REGISTER(mining::network::ChatWindow, "com.tamsinvoll.mining.network.ChatWindow", rt::Object)
void mining::network::ChatWindow::__reflect(rt::ClassBuilder<ChatWindow>& b) {
  using C = ChatWindow;
  b
      .staticField("replace", &C::replace)
      .staticField("lines", &C::lines)
      .staticField("instance", &C::instance)
      .staticMethod("toggle", &C::toggle)
      .staticField("input", &C::input)
      .staticMethod("open", &C::open)
      .staticMethod("__clear", &C::__clear);
  (void)sizeof(C);
}

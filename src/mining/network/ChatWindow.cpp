#include "mining/network/ChatWindow.hpp"

#include "orvex/common/Lang.hpp"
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

void ChatWindow::receiveMessage(const rt::String& name, const rt::String& message, bool whisper) {
  const rt::String sender = name.isNull() ? rt::String("") : name;
  rt::String from = name;
  if (whisper) {
    auto text = orvex::common::Lang::getText(rt::String("multiplayer"), rt::String("whisper"));
    const rt::String mark = text ? text->get().toStringOrNull() : rt::String();
    from = mark.isNull() || mark.empty() ? sender : mark.replace(rt::String("{name}"), sender);
  }
  const rt::String body = message.isNull() ? rt::String("") : message;
  const rt::String line = from.isNull() || from.empty() ? body : from + rt::String(": ") + body;
  if (!lines) lines = rt::make<rt::Array<rt::String>>();
  lines->push(line);
  while (lines->length() > BACKLOG) lines->shift();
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
      .staticMethod("receiveMessage", &C::receiveMessage, rt::opt(false))
      .staticMethod("__clear", &C::__clear);
  (void)sizeof(C);
}

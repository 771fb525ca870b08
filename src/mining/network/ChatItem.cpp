/*
 * Builds a chat line once, in its constructor, and strips markup for plain reading. The sender's
 * head is composed first and joined to the message as innerText; that markup is then laid out in
 * falling order of fidelity, and the height is measured from whichever layout succeeded. The
 * head's colour comes from ChatWindow and its picture index from the player name list, so both are
 * fixed as they stood when the line was built.
 */
#include "mining/network/ChatItem.hpp"

#include <cstdio>
#include <string>

#include "mining/Main.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Trace.hpp"

namespace mining::network::_ChatWindow {

namespace {

// Every "[" doubled: the markup's own escape, so the text shows as typed.
rt::String escaped(const rt::String& s) { return s.replace(rt::String("["), rt::String("[[")); }

}  // namespace

ChatItem::ChatItem(const rt::String& from, const rt::String& message, int32_t color, bool whisper) : from(from) {
  const rt::String body = message.isNull() ? rt::String("") : message;
  std::string head;
  if (!from.isNull()) {
    int32_t index = -1;
    if (from == rt::String("Localhost")) {
      // -2 differs from the "not found" value -1, so this sender still gets a tag, [player=-2],
      // while an unknown name gets none.
      index = -2;
    } else if (rt::Ref<rt::Array<rt::String>> names = Main::getPlayerNames()) {
      index = names->indexOf(from);
    }
    if (whisper) head += "*";
    if (index != -1) head += "[player=" + std::to_string(index) + "]";
    char hex[8];
    // The mask keeps the number to six digits, which with the closing zero fit the 8 bytes.
    std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(ChatWindow::getColor(from)) & 0xFFFFFFu);
    const std::string name = std::string("[color=") + hex + "]" + from.std() + "[/color]";
    if (whisper) {
      const rt::String mark = ChatWindow::langText("multiplayer", "whisper");
      head += mark.replace(rt::String("{name}"), rt::String(name)).std();
    } else {
      head += name;
    }
    head += ": ";
  }
  // innerText keeps the unescaped markup even when the fallback below is what gets shown.
  innerText = rt::String(head) + body;

  // Markup the layout refuses (a font that does not exist, a text without
  // any font) must not lose the line nor raise: the text is tried as given,
  // then with the message as plain text, and last left empty.
  const rt::String attempts[] = {innerText, rt::String(head) + escaped(body)};
  rt::Ref<ui::MyFormattedText> shown;
  for (const rt::String& attempt : attempts) {
    try {
      // A new object for each attempt, so nothing of a failed layout is left in the next one.
      auto t = rt::make<ui::MyFormattedText>(WRAP_WIDTH);
      t->default_color = color;
      t->setText(attempt);
      shown = t;
      break;
    } catch (...) {
      RT_TRACE(rt::Dynamic(rt::String("Chat line not shown as given: " + attempt.std())));
    }
  }
  if (!shown) {
    try {
      shown = rt::make<ui::MyFormattedText>(WRAP_WIDTH);
    } catch (...) {
      shown = nullptr;
    }
  }
  if (shown) {
    shown->set_scaleX(0.5);
    shown->set_scaleY(0.5);
  }
  text = shown;
  // A layout 20 high gives 11; without a layout the row still takes 1.
  height = (shown ? shown->textHeight() : 0) * 0.5 + 1;
}

rt::String ChatItem::plain(const rt::String& markup) {
  if (markup.isNull()) return markup;
  const std::string s = markup.std();
  std::string out;
  // "[color=FF0000]a[[b[/color]" gives "a[b": both tags are skipped and the doubled bracket
  // becomes one.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '[') {
      out += s[i];
      continue;
    }
    if (i + 1 < s.size() && s[i + 1] == '[') {
      out += '[';
      ++i;
      continue;
    }
    const size_t close = s.find(']', i);
    // A bracket that never closes is no tag, so the rest is kept as typed.
    if (close == std::string::npos) {
      out += s.substr(i);
      break;
    }
    i = close;
  }
  return rt::String(out);
}

}  // namespace mining::network::_ChatWindow

RT_REGISTER(mining::network::_ChatWindow::ChatItem, "com.tamsinvoll.mining.network._ChatWindow.ChatItem", rt::Object)
void mining::network::_ChatWindow::ChatItem::__reflect(rt::ClassBuilder<ChatItem>& b) {
  using C = ChatItem;
  b.ctor<rt::String, rt::String, int32_t, bool>(rt::opt(0xCCCCCC), rt::opt(false))
      .field("from", &C::from)
      .field("text", &C::text)
      .field("innerText", &C::innerText)
      .field("height", &C::height);
}

#pragma once
// One line of the chat: a message from a player, a private message or a
// notice of the game. Built once: the constructor composes the markup (the
// sender's picture tag, its coloured name, the whisper mark, then the text
// as given, so colours and icons players type are honoured), lays it out as
// formatted text 256 units wide drawn at half scale, and measures its height
// (the wrapped layout's height x 0.5 + 1). A line never changes afterwards;
// the window, the backlog and the list's rows share it.
//
// Markup comes from other players, so a text the formatted text cannot lay
// out is shown with every "[" escaped (as plain text) instead of raising.

#include <cstdint>

#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::network::_ChatWindow {

class ChatItem : public rt::Object {
 public:
  RT_CLASS(ChatItem)

  static constexpr double WRAP_WIDTH = 256;

  ChatItem(const rt::String& from, const rt::String& text, int32_t color = 0xCCCCCC, bool whisper = false);
  explicit ChatItem(rt::EmptyTag) {}

  rt::String from;  // the sender's user name; null for notices
  rt::Ref<platform::display::DisplayObject> text;  // the formatted text, at half scale
  rt::String innerText;  // the whole markup of the line
  double height = 0;

  // The markup with its tags taken out and "[[" shown as "[": what a reader sees.
  static rt::String plain(const rt::String& markup);
};

}  // namespace mining::network::_ChatWindow

#pragma once
// The chat lines waiting in the chat's backlog (no window built yet), as a
// reader sees them: the tags taken out, "[[" shown as "[".
#include <string>
#include <vector>

#include "mining/network/ChatWindow.hpp"

namespace nettest {

inline std::vector<std::string> chatLines() {
  using mining::network::ChatWindow;
  using mining::network::_ChatWindow::ChatItem;
  std::vector<std::string> out;
  if (ChatWindow::items)
    for (int32_t i = 0; i < ChatWindow::items->length(); ++i)
      out.push_back(ChatItem::plain(ChatWindow::items->get(i)->innerText).std());
  return out;
}

}  // namespace nettest

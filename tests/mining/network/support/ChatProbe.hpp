#pragma once
// Reading and driving the chat window in tests: the lines its list shows (as
// a reader sees them), typing a line and pressing Enter, and the windows of a
// kind that stand on the layers of the game's container (the prompts and item
// windows the commands open).
#include <string>
#include <vector>

#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "mining/Main.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "orvexfl/ContainerSprite.hpp"

namespace nettest {

inline std::vector<std::string> shownLines(const rt::Ref<mining::network::ChatWindow>& w) {
  std::vector<std::string> out;
  if (!w) return out;
  rt::Ref<controls::ListGrid> grid = w->list->list;
  for (int32_t i = 0; i < grid->get_numChildren(); ++i) {
    auto row = rt::as<platform::display::DisplayObjectContainer>(grid->getChildAt(i));
    if (!row || row->get_numChildren() == 0) continue;
    if (auto t = rt::as<mining::ui::MyFormattedText>(row->getChildAt(0)))
      out.push_back(mining::network::_ChatWindow::ChatItem::plain(t->markup).std());
  }
  return out;
}

// The lines the window gained since it showed `before` lines.
inline std::vector<std::string> linesAfter(const rt::Ref<mining::network::ChatWindow>& w, size_t before) {
  std::vector<std::string> all = shownLines(w);
  return before < all.size() ? std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end())
                             : std::vector<std::string>{};
}

// Types `line` into the field and presses Enter.
inline void typeLine(const rt::Ref<mining::network::ChatWindow>& w, const std::string& line) {
  w->setInput(rt::String(line));
  w->text->dispatchEvent(rt::make<rt::Event>(orvexfl::ui::TextField::ACTION));
}

// The windows of class T on the layers of the game's container, oldest first.
template <class T>
std::vector<rt::Ref<T>> windowsShown() {
  std::vector<rt::Ref<T>> out;
  rt::Ref<orvexfl::ContainerSprite> box = mining::Main::getContainer();
  for (int32_t l = 0; box && l < box->get_numChildren(); ++l) {
    auto layer = rt::as<platform::display::DisplayObjectContainer>(box->getChildAt(l));
    for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
      if (auto w = rt::as<T>(layer->getChildAt(i))) out.push_back(w);
  }
  return out;
}

}  // namespace nettest

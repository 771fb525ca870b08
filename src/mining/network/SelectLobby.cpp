/*
 * Shows the lobbies as rows of a scrolling list, after a first row that holds no lobby. A
 * selection stores the follow-up in `onClose` and then closes the window, so joining a lobby or
 * calling `selectOther` is left to the close.
 */
#include "mining/network/SelectLobby.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/network/SelectLobbyLobbyRenderer.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"

namespace mining::network {

namespace {

// Rows that fit only in part are not counted; a height of zero or less gives one row instead of a
// division by zero.
int32_t visibleRows() {
  const double h = SelectLobby::rowHeight();
  return h > 0 ? static_cast<int32_t>(std::floor(SelectLobby::VISIBLE_HEIGHT / h)) : 1;
}

}  // namespace

double SelectLobby::rowHeight() { return ui::Prompt::lineHeight(); }

// The renderer is made with a null handler because the window is still under construction at that
// point; the handler is set in the body, before any row is added.
SelectLobby::SelectLobby(const rt::Ref<rt::Object>& container, const rt::String& username,
                         const rt::Ref<rt::Array<rt::Ref<::gog::Lobby>>>& lobbies,
                         const rt::Ref<rt::Function>& selectOther)
    : controls::scroll::ScrollWindow(container, Main::window_factory,
                                     rt::make<_SelectLobby::LobbyRenderer>(nullptr), visibleRows(), 1),
      username(username),
      selectOther(selectOther) {
  // The rows report to this window; the renderer holds it weakly.
  if (auto r = rt::as<_SelectLobby::LobbyRenderer>(list->renderer)) r->set_handler(rt::Ref<rt::Object>(this));
  // The null item is the row for `selectOther`. It is added even when `lobbies` is null, so the
  // list is not left empty.
  addItem(rt::Dynamic());
  if (lobbies)
    for (const rt::Ref<::gog::Lobby>& lobby : lobbies->items()) addItem(rt::Dynamic(lobby));
  ui::InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this),
                                orvex::common::Lang::getText(rt::String("multiplayer"), rt::String("join")),
                                getWidth(), 0, LABEL_WIDTH);
}

void SelectLobby::onSelect(const rt::Dynamic& item) {
  // Ignores a second choice, and any choice while the window has no parent.
  if (chosen_ || !parentRaw()) return;
  chosen_ = true;
  // The null row fails this cast and so takes the other branch.
  if (auto lobby = item.as<::gog::Lobby>()) {
    // The name is copied so that the closure holds the lobby and the name but not the window,
    // which itself owns the closure.
    const rt::String name = username;
    onClose = rt::fn([lobby, name] { lobby->connect(name); });
  } else {
    onClose = selectOther;
  }
  // Comes last, since `onClose` has to be in place before the window closes.
  close();
}

void SelectLobby::onHover(const rt::Dynamic&) {}

bool SelectLobby::isEnabled(const rt::Dynamic&) { return true; }

}  // namespace mining::network

RT_REGISTER(mining::network::SelectLobby, "com.tamsinvoll.mining.network.SelectLobby",
            controls::scroll::ScrollWindow)
void mining::network::SelectLobby::__reflect(rt::ClassBuilder<SelectLobby>& b) {
  using S = SelectLobby;
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::Ref<rt::Array<rt::Ref<::gog::Lobby>>>, rt::Ref<rt::Function>>()
      .implements(controls::ItemHandler::__staticClass())
      .field("username", &S::username)
      .field("selectOther", &S::selectOther)
      .method("onSelect", &S::onSelect)
      .method("onHover", &S::onHover)
      .method("isEnabled", &S::isEnabled)
      .staticMethod("rowHeight", &S::rowHeight);
}

/*
 * Supplies the list with its rows and their measurements. The size methods answer with the same
 * width and row height that create gives each button, so the list's layout and the rows agree; a
 * change to one must reach the other.
 */
#include "mining/network/SelectLobbyLobbyRenderer.hpp"

#include "mining/network/SelectLobby.hpp"
#include "mining/network/SelectLobbyLobbyButton.hpp"

namespace mining::network::_SelectLobby {

LobbyRenderer::LobbyRenderer(const rt::Ref<rt::Object>& handler) : handler_(handler) {}

rt::Ref<platform::display::DisplayObject> LobbyRenderer::create(const rt::Dynamic& lobby, double x, double y) {
  // The handler is locked just long enough to hand it over, and the button stores it weakly again,
  // so no row keeps the window alive.
  return rt::make<LobbyButton>(handler_.lock(), lobby.as<::gog::Lobby>(), x, y, WIDTH, SelectLobby::rowHeight());
}

// A row stays as create built it. A different lobby passed here would not reach the button, so
// showing another one takes a new row.
void LobbyRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double LobbyRenderer::getWidth() { return WIDTH; }

double LobbyRenderer::getHeight(const rt::Dynamic&) { return SelectLobby::rowHeight(); }

}  // namespace mining::network::_SelectLobby

RT_REGISTER(mining::network::_SelectLobby::LobbyRenderer, "com.tamsinvoll.mining.network._SelectLobby.LobbyRenderer",
            rt::Object)
void mining::network::_SelectLobby::LobbyRenderer::__reflect(rt::ClassBuilder<LobbyRenderer>& b) {
  using R = LobbyRenderer;
  b.ctor<rt::Ref<rt::Object>>().property("handler", &R::get_handler, &R::set_handler);
  controls::ListItemRenderer::reflectOn(b);
}

/*
 * Builds one clickable row of the lobby list and passes its hovers and clicks on to a handler it
 * does not own. The constructor lays out background, optional icon and label once; from then on
 * both callbacks hand over the stored lobby as it is, null included. The registration at the end
 * exposes the row to the runtime by name.
 */
#include "mining/network/SelectLobbyLobbyButton.hpp"

#include <cmath>

#include "controls/ItemHandler.hpp"
#include "gog/ILobbies.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "tiles/Tile.hpp"

namespace mining::network::_SelectLobby {

namespace {

// A null lobby, or one without a flagged list, counts as not flagged, so the constructor can ask
// without checking first.
bool flagged(const rt::Ref<::gog::Lobby>& lobby) {
  return lobby && lobby->friends && lobby->friends->indexOf(lobby->lobby) >= 0;
}

rt::Ref<orvex::common::mutables::Mutable> nameOf(const rt::Ref<::gog::Lobby>& lobby) {
  // dynamic_cast of a null pointer gives null, so a lobby without a service ends at the fallback
  // text just as a nameless one does.
  if (lobby)
    if (auto* service = dynamic_cast<::gog::ILobbies*>(lobby->lobbies.get()))
      if (auto name = service->lobbyName(lobby->lobby)) return name;
  return orvex::common::Lang::getText(rt::String("multiplayer"), rt::String("other"));
}

}  // namespace

LobbyButton::LobbyButton(const rt::Ref<rt::Object>& handler, const rt::Ref<::gog::Lobby>& lobby, double x, double y,
                         double width, double height)
    : controls::Button(x, y, ui::LabelFactory::skin().createBG(width, height),
                       ui::LabelFactory::skin().createHover(width, height)),
      info(lobby),
      handler_(handler) {
  if (flagged(lobby)) {
    if (rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String("sticky"))) {
      icon = tiles::Tile::makeIcon(rt::Dynamic(tile));
      if (icon) {
        const double scale = tile->getWidth() > 8 ? 0.5 : 1;
        icon->set_scaleX(scale);
        icon->set_scaleY(scale);
        icon->set_x(1);
        // Centres the scaled icon on a whole pixel, halves rounding up: a 21-pixel row and a
        // 16-pixel tile at half scale give (21 - 8) * 0.5 = 6.5, so y is 7.
        icon->set_y(std::floor((height - tile->getHeight() * scale) * 0.5 + 0.5));
        addChild(icon);
      }
    }
  }
  label = rt::make<orvexfl::TextSprite>(nameOf(lobby), rt::make<orvex::text::CharacterPlacer>(0, 0), 0, 1.0, nullptr);
  // The same start with or without an icon keeps the names aligned; an icon drawn 8 pixels wide
  // from x 1 ends at 9, just short of it.
  label->set_x(10);
  label->set_y(std::floor((height - ui::Prompt::lineHeight()) * 0.5 + 0.5));
  addChild(label);
}

void LobbyButton::onHover(bool over) {
  controls::Button::onHover(over);
  controls::ItemHandler::hoverWeakly(handler_, over, rt::Dynamic(info));
}

bool LobbyButton::onClick() {
  controls::ItemHandler::selectWeakly(handler_, rt::Dynamic(info));
  return true;
}

}  // namespace mining::network::_SelectLobby

RT_REGISTER(mining::network::_SelectLobby::LobbyButton, "com.tamsinvoll.mining.network._SelectLobby.LobbyButton",
            controls::Button)
void mining::network::_SelectLobby::LobbyButton::__reflect(rt::ClassBuilder<LobbyButton>& b) {
  using B = LobbyButton;
  // The handler is a property, not a field, because the member is a weak reference: reading it
  // locks it and gives null once the handler is gone.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<::gog::Lobby>, double, double, double, double>()
      .property("handler", &B::get_handler, &B::set_handler)
      .field("info", &B::info)
      .field("label", &B::label)
      .field("icon", &B::icon)
      .method("onHover", &B::onHover)
      .method("onClick", &B::onClick);
}

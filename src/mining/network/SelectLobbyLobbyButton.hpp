#pragma once
// One row of the lobby list: a label-skinned button showing the lobby's
// name as the lobby service gives it (an observable text the service fills
// in when the lobby's data arrives, so the row follows it without being
// rebuilt), or "other" (of "multiplayer") for the "other" row and for a
// lobby the service names nothing for. A lobby the service flagged (its id
// in the lobby's flagged list) shows the "sticky" tile at the row's left,
// at half size when the tile is larger than 8 pixels.
//
// A click reports onSelect(info) to the handler; hovering changes the look,
// then reports onHover(info), and leaving onHover(null). The handler (the
// window that lists the row) is held weakly.

#include "controls/Button.hpp"
#include "gog/Lobby.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::network::_SelectLobby {

class LobbyButton : public controls::Button {
 public:
  RT_CLASS(LobbyButton)

  LobbyButton(const rt::Ref<rt::Object>& handler, const rt::Ref<::gog::Lobby>& info, double x, double y,
              double width, double height);
  explicit LobbyButton(rt::EmptyTag) {}

  rt::Ref<::gog::Lobby> info;
  rt::Ref<orvexfl::TextSprite> label;
  // The "sticky" icon of a flagged lobby, or null.
  rt::Ref<platform::display::DisplayObject> icon;

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  void onHover(bool over) override;
  bool onClick() override;

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::network::_SelectLobby

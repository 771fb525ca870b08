#pragma once
// The host-or-join dialog the title screen's multiplayer entry opens on
// layer 2 of the UI container. 180 pixels wide, from top to bottom: the
// title ("login" of "multiplayer"); the name label ("username" of "cloud",
// right-aligned to x 51) beside a white box holding the name field `text`
// (120 wide, at most 24 characters, starting with `getDefaultName()`); the
// check box `_public` ("public", checked); the buttons "join", "host" (80
// wide) and "cancel" ("common") on the right edge. The check box and the
// three buttons are the selection grid (no wrap-around), so the keys and the
// gamepad move over them; the name field takes the keyboard while it has
// the focus. The dialog opens with the focus in the name field, its offered
// name selected so that typing replaces it, and no control selected; Enter
// there (or a click elsewhere, then a move) gives the focus to the grid, on
// the check box (`loseFocus`); a click on the field takes it back.
//
// - `getDefaultName()`: the settings value "multiplayer" when one is stored
//   (an empty one too), else the cloud-save user name, else the GOG Galaxy
//   user name, else the computer's host name, else "".
// - `upateName()`: a non-empty name is stored under "multiplayer" and the
//   settings store flushed; an empty field gets the default name back, the
//   caret after its last character.
// - `join()`: stores the name, shows the search notice ("search", a tooltip
//   fading in, modal: the cancel key runs `stopSearch` once) and asks the
//   GOG Galaxy lobby service for its lobbies under the name now in the
//   field. No lobby (or no service): the typed-address prompt. Lobbies: the
//   lobby list (`SelectLobby`, its first row "other" leading to the prompt).
// - `stopSearch()`: drops the pending lobby answer, removes the notice and
//   opens the typed-address prompt.
// - `doJoin()`: the prompt ("enter_ip"), offering the address last joined
//   (settings "mp_host"). Only its confirmation joins, once the prompt has
//   closed: the address is stored under "mp_host" and a `Client` joins it
//   under the field's name on the session's port (`Server::PORT`).
//   A join that ends before the login, other than by the player giving up,
//   opens an information box over the dialog with the reason (`watchJoin`).
// - `host()`: stores the name and opens the save list (`ContinueList`,
//   titled "save" of "multiplayer"); the slot chosen is loaded and
//   `onHost(player)` hosts it: a `Server` under the name on the session's
//   port, public as the check box says (a GOG Galaxy public lobby, else a
//   friends-only one). Loading may take this dialog away: the name and the
//   flag are then those of the moment "host" was pressed.
// - cancel closes the window; nothing else does (the windows it opens stay
//   above it).

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "mining/network/Client.hpp"
#include "mining/ui/Checkbox.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/ui/TextField.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::network {

class MultiplayerLogin : public controls::ClickableWindow {
 public:
  RT_CLASS(MultiplayerLogin)

  static constexpr double WIDTH = 180;
  static constexpr int32_t MAX_NAME = 24;

  explicit MultiplayerLogin(const rt::Ref<rt::Object>& container);
  explicit MultiplayerLogin(rt::EmptyTag) : ClickableWindow(nullptr) {}

  rt::Ref<orvexfl::ui::TextField> text;
  rt::Ref<ui::Checkbox> _public;
  // The search notice, while a lobby search runs.
  rt::Ref<orvexfl::ui::Tooltip> tooltip;

  rt::Ref<ui::MyFormattedText> label;
  // join, host, cancel
  rt::Ref<rt::Array<rt::Ref<ui::TextButton>>> buttons;
  // What the dialog opened last: the address prompt, the lobby list, the
  // save list (each on layer 2 of the container).
  rt::Ref<rt::Object> prompt;
  rt::Ref<rt::Object> lobbyList;
  rt::Ref<rt::Object> saveList;

  static rt::String getDefaultName();
  // The name field's text ("" without a field).
  rt::String name() const;
  bool isPublic() const;
  void upateName();
  void loseFocus();
  // The slide-in has ended: the name field takes the focus.
  void onOpened() override;
  void join();
  void stopSearch();
  void killTooltip();
  void doJoin();
  void onJoin(const rt::Ref<rt::Object>& input, const rt::String& address);
  // Follows a joining session until it logs in: a session that ends before
  // that, other than by the player giving up, opens an information box over
  // this dialog saying why ("no_host" when the host could not be reached,
  // else "error" with the reason: refused, full, timeout, ...).
  void watchJoin(const rt::Ref<Client>& client);
  // What the last failed join told the player, or null.
  rt::Ref<orvex::common::mutables::Mutable> joinFailure;
  void host();
  void onHost(const rt::Dynamic& player);

  // Hosts the loaded game of `player` under `name` on the session's port:
  // true when the session runs (`Server::instance`).
  static bool startHosting(const rt::String& name, const rt::Dynamic& player, bool isPublic);

 private:
  void _enter(const rt::Ref<rt::Event>& e);
  void joinEnded(const rt::Ref<Client>& client);
  rt::WeakRef<rt::Object> container_;
  rt::Subscription joinConnected_, joinDisconnected_;
};

}  // namespace mining::network

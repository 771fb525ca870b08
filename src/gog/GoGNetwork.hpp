#pragma once
// The game's GOG Galaxy lobbies: hosting a lobby while the game hosts a
// session, joining a friend's or a listed lobby, the lobby list, lobby
// names, join requests from the Galaxy client and "-connect" on the command
// line, invitations and the public / friends-only switch. All static; one
// native listener (made by `init`, only after GoGAPI started) stands for the
// six lobby callbacks, and its presence is the test of Galaxy being there:
// without it every operation takes its "unavailable" path (no lobby, an
// empty list at once, the "no_host" notice on a join).
//
// Lobby state: -1 none (or hosting stopped), 0 creation requested, 1 in a
// lobby; `gogLobby` the lobby this game is in or hosts (0: none). A creation
// reported after hosting stopped is ignored; an entry of our own lobby after
// hosting stopped leaves it at once.
//
// The connection text of a lobby is "-connect " followed by its id in
// decimal; it is the rich presence "connect" and the text of invitations.
//
// Interim: the joining session has no network thread yet (see
// mining::network::Client); a lobby entry hands the owner's address
// ("gogid:" + id) to `connectTo` (by default: Client.start with the name and
// the address kept in `lastConnect`). The peer-to-peer packets are not
// carried yet.

#include <cstdint>

#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace gog {

class LobbyListener;

class GoGNetwork : public rt::Object {
 public:
  RT_CLASS(GoGNetwork)
  GoGNetwork() = default;

  static constexpr const char* CONNECT_PREFIX = "-connect ";
  static constexpr const char* ADDRESS_PREFIX = "gogid:";

  // The lobby this game is in or hosts; 0 = none.
  static int64_t gogLobby;
  // -1 none, 0 creation requested, 1 in a lobby.
  static int32_t state;
  // The "connecting" box while a lobby is being joined.
  static rt::Ref<orvexfl::ui::Tooltip> tooltip;
  // The player name a join was asked with, used when the lobby is entered.
  static rt::String __lobby_connect_name;
  // Lobby display names by the lobby id in decimal; never removed.
  static rt::Ref<rt::StringMap<rt::Ref<orvex::common::mutables::Mutable>>> lobby_names;
  // (lobbies, ids, friends): the pending lobby-list answer.
  static rt::Ref<rt::Function> findLobbiesCallback;
  // "connect" and "disconnect" (ObjectEvent with the member's id as text).
  static rt::Ref<rt::EventDispatcher> dispatcher;
  // (name, address): starts the joining session toward a lobby's owner.
  static rt::Ref<rt::Function> connectTo;
  // The last (name, address) the default connectTo was given.
  static rt::String lastConnectName;
  static rt::String lastConnectAddress;

  // Makes the native listener (once); nothing else.
  static void init();
  // Whether the listener exists (Galaxy started).
  static bool available();
  // Deletes the listener (GoGAPI.shutdown, before the service stops).
  static void shutdown();

  // Hosting.
  static void startServer(bool isPublic);
  static void stopServer();
  static void leaveLobby();
  // Joining.
  static void handleLobbyConnect(const rt::String& name, int64_t lobby, bool now = false);
  static void lobbyConnect(const rt::String& name, int64_t lobby);
  static void handleConnect(const rt::String& name, int64_t owner, const rt::String& ownerText, bool now = false);
  // A connection text from the Galaxy client or the command line: one that
  // begins with "-connect " joins that lobby under the default name.
  static void OnGameJoinRequested(const rt::String& text);
  // The lobby list: callback(lobbies, ids, friends), or three nulls at once
  // without Galaxy or when the request failed.
  static void findLobbies(const rt::Ref<rt::Function>& callback);
  static rt::Ref<orvex::common::mutables::Mutable> getLobbyName(int64_t lobby);
  static int32_t getLobbyCount();
  static rt::String getFriendUsername(int64_t user);
  static rt::String getLobbyUsername(int64_t user);
  static bool canInvite();
  static void inviteFriends();
  static bool setPublic(bool isPublic);
  static void killTooltip();

  // The listener's notifications.
  static void OnLobbyCreated(int64_t lobby);
  static void OnLobbyEntered(int64_t lobby);
  static void OnLobbyEnterFail();
  static void OnLobbyDataRetrieveSuccess(int64_t lobby);
  static void OnLobbyList(int32_t count);
  static void OnJoin(int64_t member);
  static void OnLeave(int64_t member);

  // The lobby list's entry operations (`ILobbies`): the display name and a join.
  rt::Ref<orvex::common::mutables::Mutable> lobbyName(const rt::String& lobby);
  void connectLobby(const rt::String& name, const rt::String& lobby);

 private:
  static LobbyListener* listener_;
};

}  // namespace gog

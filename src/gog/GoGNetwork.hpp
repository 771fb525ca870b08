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
// lobby; `gogLobby` the lobby this game is in or hosts (0: none). A lobby
// whose creation is reported after hosting stopped is left at once and its
// entry report ignored (it is this game's own lobby, not one to join); an
// entry of our own lobby after hosting stopped leaves it at once.
//
// The connection text of a lobby is "-connect " followed by its id in
// decimal; it is the rich presence "connect" and the text of invitations.
//
// Peer-to-peer packets (`send`, `read`, `readFromUser`, `close`) carry the
// session's bytes to and from one remote user: reliable ones on channel 0,
// unreliable ones on channel 1, and only between users that exchanged the
// marker, the two bytes FF FF sent reliably before the first reliable data
// to a user. `connected` holds the handshake per user (its id in decimal):
// 0 this side sent its marker, 1 complete. A reliable data packet of exactly
// the marker's two bytes goes as two one-byte packets (the stream does not
// care), so no data packet is ever taken for a marker. Packets are read only
// while in a lobby (`state` 1, `gogLobby` set).
//
// Threads: the lobby operations and notifications run on the main thread;
// the packet operations on the session's network thread (and `close` on
// either). The handshake map and the SDK packet calls are serialised by one
// mutex; `state`, `gogLobby` and `__readFromUser` are read and written
// atomically (std::atomic_ref on the first two, whose plain names the
// tests and bindings use); the marker is a constant.
//
// A lobby entry hands the owner's address ("gogid:" + id) to `connectTo`
// (by default: a new joining session, mining::network::Client, with the name
// and the address, which are also kept in `lastConnect`).

#include <atomic>
#include <functional>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "gog/ILobbies.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace gog {

class LobbyListener;

class GoGNetwork : public rt::Object, public ILobbies {
 public:
  RT_CLASS(GoGNetwork)
  GoGNetwork() = default;

  static constexpr const char* CONNECT_PREFIX = "-connect ";
  static constexpr const char* ADDRESS_PREFIX = "gogid:";
  // The handshake packet: exactly these two bytes, reliable, channel 0.
  static constexpr uint8_t MARKER[2] = {0xFF, 0xFF};
  static constexpr uint8_t RELIABLE_CHANNEL = 0;
  static constexpr uint8_t UNRELIABLE_CHANNEL = 1;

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
  // Sender of the last packet `read` took.
  static std::atomic<int64_t> __readFromUser;
  // Handshake per remote user (id in decimal): 0 marker sent, 1 complete.
  // Guarded by the packet mutex: use handshake() to look.
  static std::map<std::string, int32_t> connected;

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

  // Peer-to-peer packets (any thread). `send` takes len bytes of bytes from
  // pos (a range outside them throws); false when the packet was not sent
  // (an unreliable one before the handshake completed, a refused send).
  static bool send(int64_t user, std::span<const uint8_t> bytes, int32_t pos, int32_t len, bool reliable);
  static bool __send(int64_t user, std::span<const uint8_t> bytes, int32_t pos, int32_t len, bool reliable);
  // One packet of the session into buffer (from 0): its length, or 0 when
  // none came for the session (none waiting, not in a lobby, a marker, a
  // packet from a user whose handshake is not complete).
  static int32_t read(std::span<uint8_t> buffer, bool reliable);
  static int64_t readFromUser() { return __readFromUser.load(); }
  // Forgets the user's handshake: the next reliable send starts a new one.
  static void close(int64_t user);
  // The user's handshake state; empty when there is none.
  static std::optional<int32_t> handshake(int64_t user);
  // Whether packets are read now (in a lobby); safe from any thread.
  static bool inLobby();
  // Watchers of members leaving (left, disconnected, kicked), told with the
  // member's id on the main thread before "disconnect" is dispatched. Safe
  // to add and remove from any thread (the peer-to-peer sockets of the
  // network thread watch here); a watcher removed returns only once no
  // call of it runs. `owner` names the watcher for its removal.
  static void watchLeaves(const void* owner, std::function<void(int64_t)> watcher);
  static void unwatchLeaves(const void* owner);

  // The listener's notifications.
  static void OnLobbyCreated(int64_t lobby);
  static void OnLobbyEntered(int64_t lobby);
  static void OnLobbyEnterFail();
  static void OnLobbyDataRetrieveSuccess(int64_t lobby);
  static void OnLobbyList(int32_t count);
  static void OnJoin(int64_t member);
  static void OnLeave(int64_t member);

  // The lobby list's entry operations (`ILobbies`): the display name and a join.
  rt::Ref<orvex::common::mutables::Mutable> lobbyName(const rt::String& lobby) override;
  void connectLobby(const rt::String& name, const rt::String& lobby) override;

 private:
  static LobbyListener* listener_;
  // Lobbies created after hosting stopped, left at once; their entry
  // reports are ignored.
  static std::set<int64_t> abandoned_;
  static std::mutex packetMutex_;
  // Recursive: a watcher may remove itself (a socket closing) while told.
  static std::recursive_mutex leaveMutex_;
  static std::map<const void*, std::function<void(int64_t)>> leaveWatchers_;
};

}  // namespace gog

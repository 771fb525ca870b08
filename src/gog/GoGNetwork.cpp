/*
 * Runs multiplayer over Galaxy lobbies: it hosts, joins, lists and names them, and moves packets
 * between users behind a two-byte marker handshake. LobbyListener passes the service's reports to
 * the static On... handlers. These share state (-1 idle, 0 creation requested, 1 lobby entered)
 * and gogLobby (0 for none). A join runs from handleLobbyConnect through lobbyConnect and
 * OnLobbyEntered to handleConnect, which starts the client. packetMutex_ guards the handshake
 * table and leaveMutex_ the leave watchers. init has to run before hosting, joining or listing can
 * reach the service.
 */
#include "gog/GoGNetwork.hpp"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "gog/GoGAPI.hpp"
#include "mining/Main.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/MultiplayerLogin.hpp"
#include "mining/network/Server.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/Modal.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "platform/galaxy/Galaxy.hpp"
#include "platform/galaxy/IFriends.hpp"
#include "platform/galaxy/IGameJoinRequestedListener.hpp"
#include "platform/galaxy/IListenerRegistrar.hpp"
#include "platform/galaxy/ILobbyCreatedListener.hpp"
#include "platform/galaxy/ILobbyDataRetrieveListener.hpp"
#include "platform/galaxy/ILobbyEnteredListener.hpp"
#include "platform/galaxy/ILobbyListListener.hpp"
#include "platform/galaxy/ILobbyMemberStateListener.hpp"
#include "platform/galaxy/IMatchmaking.hpp"
#include "platform/galaxy/INetworking.hpp"
#include "platform/galaxy/IUtils.hpp"
#include "runtime/Array.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/Trace.hpp"

namespace gog {

using platform::galaxy::Galaxy;
using platform::galaxy::GalaxyId;
using platform::galaxy::ListenerType;
using rt::Dynamic;
using rt::String;
using Mutable = orvex::common::mutables::Mutable;

// The one native listener: the six lobby callbacks, registered on creation
// and unregistered (in reverse order) on deletion.
class LobbyListener : public platform::galaxy::IGameJoinRequestedListener,
                      public platform::galaxy::ILobbyCreatedListener,
                      public platform::galaxy::ILobbyEnteredListener,
                      public platform::galaxy::ILobbyMemberStateListener,
                      public platform::galaxy::ILobbyDataRetrieveListener,
                      public platform::galaxy::ILobbyListListener {
 public:
  // Drives both registration and removal, so a further callback interface needs an entry here as
  // well as a base class.
  static constexpr ListenerType kTypes[] = {ListenerType::GameJoinRequested, ListenerType::LobbyCreated,
                                            ListenerType::LobbyEntered,      ListenerType::LobbyMemberState,
                                            ListenerType::LobbyDataRetrieve, ListenerType::LobbyList};
  LobbyListener() {
    for (ListenerType t : kTypes) Galaxy::listenerRegistrar().registerListener(t, this);
  }
  ~LobbyListener() override {
    for (auto it = std::rbegin(kTypes); it != std::rend(kTypes); ++it)
      Galaxy::listenerRegistrar().unregisterListener(*it, this);
  }

  void onGameJoinRequested(GalaxyId, const std::string& connectionString) override {
    GoGNetwork::OnGameJoinRequested(String(connectionString));
  }
  void onLobbyCreated(GalaxyId lobby, platform::galaxy::LobbyCreateResult result) override {
    if (result == platform::galaxy::LobbyCreateResult::Success) GoGNetwork::OnLobbyCreated(static_cast<int64_t>(lobby));
  }
  // Any result but success ends in the failure popup, whatever the cause.
  void onLobbyEntered(GalaxyId lobby, platform::galaxy::LobbyEnterResult result) override {
    if (result == platform::galaxy::LobbyEnterResult::Success)
      GoGNetwork::OnLobbyEntered(static_cast<int64_t>(lobby));
    else
      GoGNetwork::OnLobbyEnterFail();
  }
  void onLobbyMemberStateChanged(GalaxyId, GalaxyId member, platform::galaxy::LobbyMemberStateChange change) override {
    using C = platform::galaxy::LobbyMemberStateChange;
    // Leaving, losing the connection and being kicked count as the same event; other changes are
    // ignored.
    if (change == C::Entered)
      GoGNetwork::OnJoin(static_cast<int64_t>(member));
    else if (change == C::Left || change == C::Disconnected || change == C::Kicked)
      GoGNetwork::OnLeave(static_cast<int64_t>(member));
  }
  void onLobbyDataRetrieveSuccess(GalaxyId lobby) override {
    GoGNetwork::OnLobbyDataRetrieveSuccess(static_cast<int64_t>(lobby));
  }
  // Nothing to do: the value getLobbyName gave out keeps its placeholder text.
  void onLobbyDataRetrieveFailure(GalaxyId, int32_t) override {}
  void onLobbyList(uint32_t count, platform::galaxy::LobbyListResult result) override {
    // A failed request becomes a count of 0, so the waiting callback still gets an answer, with an
    // empty list.
    GoGNetwork::OnLobbyList(count != 0 && result == platform::galaxy::LobbyListResult::Success
                                ? static_cast<int32_t>(count)
                                : 0);
  }
};

int64_t GoGNetwork::gogLobby = 0;
int32_t GoGNetwork::state = -1;
rt::Ref<orvexfl::ui::Tooltip> GoGNetwork::tooltip;
// The player name for the join in progress: set by lobbyConnect, used and cleared by
// OnLobbyEntered.
String GoGNetwork::__lobby_connect_name;
rt::Ref<rt::StringMap<rt::Ref<Mutable>>> GoGNetwork::lobby_names;
rt::Ref<rt::Function> GoGNetwork::findLobbiesCallback;
rt::Ref<rt::EventDispatcher> GoGNetwork::dispatcher;
rt::Ref<rt::Function> GoGNetwork::connectTo;
String GoGNetwork::lastConnectName;
String GoGNetwork::lastConnectAddress;
LobbyListener* GoGNetwork::listener_ = nullptr;
// Own lobbies that were left before their entry was reported; OnLobbyEntered takes each id out
// again.
std::set<int64_t> GoGNetwork::abandoned_;
// The sender of the last packet read took, including handshake packets for which read answers 0.
std::atomic<int64_t> GoGNetwork::__readFromUser{0};
// Handshake state by user key: no entry means no marker yet, 0 means ours went out and no reply
// has been read, 1 means complete.
std::map<std::string, int32_t> GoGNetwork::connected;
std::mutex GoGNetwork::packetMutex_;
// Recursive because a watcher may call unwatchLeaves on the same thread while OnLeave holds the
// lock.
std::recursive_mutex GoGNetwork::leaveMutex_;
std::map<const void*, std::function<void(int64_t)>> GoGNetwork::leaveWatchers_;

// std::atomic_ref needs its object aligned to required_alignment. These two checks prove that
// plain int fields meet it, so state and gogLobby can stay ordinary fields and still be read
// atomically.
static_assert(std::atomic_ref<int64_t>::required_alignment <= alignof(int64_t));
static_assert(std::atomic_ref<int32_t>::required_alignment <= alignof(int32_t));

namespace {

GalaxyId id(int64_t v) { return static_cast<GalaxyId>(v); }
String idText(int64_t v) { return GoGAPI::stringifyId(v); }
// The same text serves rich presence and invitations, and OnGameJoinRequested takes it apart
// again.
String connectText(int64_t lobby) { return String(std::string(GoGNetwork::CONNECT_PREFIX) + idText(lobby).std()); }
bool failed() { return Galaxy::getError().has_value(); }

// `state` and `gogLobby` are read by the network thread's packet reads:
// every write goes through these.
void setState(int32_t v) { std::atomic_ref<int32_t>(GoGNetwork::state).store(v); }
void setLobby(int64_t v) { std::atomic_ref<int64_t>(GoGNetwork::gogLobby).store(v); }

// The map key of a user: its id as unsigned decimal (GoGAPI.stringifyId's
// text, made without the script runtime, so any thread may make it).
std::string userKey(int64_t user) { return std::to_string(static_cast<uint64_t>(user)); }

// Made on first use, so a member event arriving before anyone asked for the dispatcher still has
// one.
rt::Ref<rt::EventDispatcher> events() {
  if (!GoGNetwork::dispatcher) GoGNetwork::dispatcher = rt::make<rt::EventDispatcher>();
  return GoGNetwork::dispatcher;
}

rt::Ref<rt::StringMap<rt::Ref<Mutable>>> names() {
  if (!GoGNetwork::lobby_names) GoGNetwork::lobby_names = rt::make<rt::StringMap<rt::Ref<Mutable>>>();
  return GoGNetwork::lobby_names;
}

String text(const char* key) {
  // A missing translation shows the key itself instead of failing on null.
  auto t = orvex::common::Lang::getText(String("multiplayer"), String(key));
  return t ? t->get().toString() : String(key);
}

// The name a join goes under when none was given.
String defaultName() { return mining::network::MultiplayerLogin::getDefaultName(); }

void setPresence(const std::optional<std::string>& value) {
  Galaxy::friends().setRichPresence("connect", value);
}

void joinTitle() { mining::ui::DialogueBox::show(text("join_title")); }

// The body is copied into the function value, so what it captured outlives the caller's frame.
void later(std::function<void()> body) {
  rt::make<orvexfl::InvokeLater>(rt::fn([body]() { body(); }), 0);
}

}  // namespace

// May be called again: an existing listener is kept. The constructor goes to Galaxy's registrar,
// so the service has to be started by then.
void GoGNetwork::init() {
  events();
  if (!listener_) listener_ = new LobbyListener();
}

bool GoGNetwork::available() { return listener_ != nullptr; }

// Has to run before Galaxy stops, as the listener's destructor unregisters there. It can be
// repeated or called without init, since deleting null does nothing.
void GoGNetwork::shutdown() {
  delete listener_;
  listener_ = nullptr;
  findLobbiesCallback = nullptr;
  abandoned_.clear();
  {
    // A network thread may be inside send or read, which use the same table.
    std::lock_guard<std::mutex> lock(packetMutex_);
    connected.clear();
  }
  __readFromUser.store(0);
  setLobby(0);
  setState(-1);
}

// ---- hosting -------------------------------------------------------------------------

void GoGNetwork::startServer(bool isPublic) {
  // A lobby still held is left first, even when there is no listener and no new one will be
  // created.
  leaveLobby();
  if (!listener_) return;
  // The player limit is raised to at least 1 before the cast, because a negative number would
  // become a huge unsigned one: -1 would give 4294967295.
  Galaxy::matchmaking().createLobby(
      isPublic ? platform::galaxy::LobbyType::Public : platform::galaxy::LobbyType::FriendsOnly,
      static_cast<uint32_t>(std::max(1, mining::network::Server::MAX_PLAYERS)), true,
      platform::galaxy::LobbyTopologyType::Star);
  // Setting this after the request is early enough, since the answer arrives in a later
  // runCallbacks.
  setState(0);
}

void GoGNetwork::OnLobbyCreated(int64_t lobby) {
  // For example, startServer sets 0, stopServer sets -1, and then the creation report arrives.
  if (state != 0) {
    // Hosting stopped (or another lobby was entered) before the creation
    // came back: the new lobby is this game's own, so it is left at once
    // and its entry report is not taken for a lobby to join.
    abandoned_.insert(lobby);
    Galaxy::matchmaking().leaveLobby(id(lobby));
    return;
  }
  const String name = mining::Main::getLocalName();
  // Must come before setLobby, which would overwrite the id of a lobby still held.
  leaveLobby();
  setLobby(lobby);
  // Stored under the key that getLobbyName reads on the searching side. State stays 0 here until
  // the entry report arrives.
  Galaxy::matchmaking().setLobbyData(id(lobby), "name", name.isNull() ? std::string() : name.std());
  setPresence(connectText(lobby).std());
}

void GoGNetwork::stopServer() {
  if (state == 1) {
    setPresence(std::nullopt);
    leaveLobby();
    return;
  }
  // During a pending creation the -1 is a message to the handlers: OnLobbyCreated then leaves the
  // new lobby, or OnLobbyEntered does if the creation was already reported.
  setState(-1);
}

// Does nothing without a lobby, so callers need not check. State is left alone; each caller sets
// it as its own case needs.
void GoGNetwork::leaveLobby() {
  if (gogLobby == 0) return;
  Galaxy::matchmaking().leaveLobby(id(gogLobby));
  setLobby(0);
}

// ---- joining -------------------------------------------------------------------------

void GoGNetwork::handleLobbyConnect(const String& name, int64_t lobby, bool now) {
  // A join starts from the title screen; elsewhere the player gets a message and the request is
  // dropped.
  if (!mining::Main::isTitleScreen()) {
    joinTitle();
    return;
  }
  if (now) {
    lobbyConnect(name, lobby);
    return;
  }
  later([name, lobby] { lobbyConnect(name, lobby); });
}

void GoGNetwork::lobbyConnect(const String& name, int64_t lobby) {
  if (!listener_) {
    OnLobbyEnterFail();
    return;
  }
  // The entry report carries no player name, so it is kept here until OnLobbyEntered.
  __lobby_connect_name = name;
  // Removes the box of an earlier attempt, which would otherwise stay on screen once tooltip is
  // replaced.
  killTooltip();
  tooltip = rt::make<orvexfl::ui::Tooltip>(128, 72, orvex::common::Lang::getText(String("multiplayer"), String("connect")));
  tooltip->set_alpha(0);
  tooltip->lerp(rt::make<lerps::AlphaKeyframe>(1.0), 10, nullptr);
  rt::make<orvexfl::transition::Modal>(tooltip, nullptr);
  // parseId gives 0 for text without digits, so a malformed id ends here. The failure handler also
  // takes away the box just shown.
  if (lobby == 0) {
    OnLobbyEnterFail();
    return;
  }
  Galaxy::matchmaking().joinLobby(id(lobby));
  // Catches a request refused at once; a later refusal comes through onLobbyEntered.
  if (failed()) OnLobbyEnterFail();
}

void GoGNetwork::OnLobbyEntered(int64_t lobby) {
  if (abandoned_.erase(lobby)) return;  // created too late, already left
  if (lobby == gogLobby) {
    // Our own lobby: hosting goes on, unless it stopped meanwhile.
    const int32_t old = state;
    // Must be 1 before stopServer runs: its leaving branch tests for that value, and with -1 it
    // would just set -1 again and stay in the lobby.
    setState(1);
    if (old == -1) stopServer();
    return;
  }
  killTooltip();
  // Read before the field is cleared below, so the next join without a name gets the default and
  // not this one.
  const String name = __lobby_connect_name.isNull() ? defaultName() : __lobby_connect_name;
  setState(1);
  __lobby_connect_name = String();
  // The old lobby goes before the new id is stored, because leaveLobby acts on gogLobby; the other
  // way round it would leave the lobby just entered.
  leaveLobby();
  setLobby(lobby);
  const int64_t owner = static_cast<int64_t>(Galaxy::matchmaking().getLobbyOwner(id(lobby)));
  // Without an owner there is no address to connect to: the lobby stays entered, but no client
  // starts and no presence is published.
  if (owner == 0) return;
  handleConnect(name, owner, idText(owner), true);
  setPresence(connectText(lobby).std());
}

void GoGNetwork::handleConnect(const String& name, int64_t owner, const String& ownerText, bool now) {
  if (!mining::Main::isTitleScreen()) {
    joinTitle();
    return;
  }
  if (owner == 0) return;
  // The owner's decimal id behind the prefix stands in for a host address.
  const String address = String(std::string(ADDRESS_PREFIX) + ownerText.std());
  auto start = [name, address] {
    // A function set here replaces the built-in client entirely; lastConnectName and
    // lastConnectAddress then keep their old values.
    if (connectTo) {
      Dynamic args[2] = {Dynamic(name), Dynamic(address)};
      connectTo->call(rt::Args(args, 2));
      return;
    }
    lastConnectName = name;
    lastConnectAddress = address;
    rt::make<mining::network::Client>(name, address, -1);
  };
  if (now)
    start();
  else
    later(start);
}

void GoGNetwork::OnLobbyEnterFail() {
  killTooltip();
  // The cast keeps the bits of 0xFF000000, which is larger than the highest int32_t.
  rt::make<orvexfl::ui::Popup>(128, 72, 0, orvex::common::Lang::getText(String("multiplayer"), String("no_host")),
                               0xFFFFFF, static_cast<int32_t>(0xFF000000u), 30, 30, 30);
}

void GoGNetwork::killTooltip() {
  // Lets success, failure and a new attempt all call this without knowing whether a box is up.
  if (!tooltip) return;
  orvexfl::OrvexFL::remove(tooltip);
  tooltip = nullptr;
}

void GoGNetwork::OnGameJoinRequested(const String& request) {
  if (request.isNull()) return;
  const std::string t = request.std();
  const std::string prefix = CONNECT_PREFIX;
  // rfind with position 0 tests for a match at the very start, so the prefix further inside the
  // text does not count. With the prefix followed by 123, the lobby id is 123.
  if (t.rfind(prefix, 0) != 0) return;
  handleLobbyConnect(defaultName(), GoGAPI::parseId(String(t.substr(prefix.size()))));
}

// ---- invitations, lobby type -------------------------------------------------------------

bool GoGNetwork::canInvite() {
  // The overlay is asked about only inside a lobby, since there is nothing to invite to otherwise.
  return gogLobby != 0 && Galaxy::utils().getOverlayState() == platform::galaxy::OverlayState::Initialized;
}

void GoGNetwork::inviteFriends() {
  if (gogLobby == 0) return;
  Galaxy::friends().showOverlayInviteDialog(connectText(gogLobby).std());
}

bool GoGNetwork::setPublic(bool isPublic) {
  if (gogLobby == 0) return false;
  Galaxy::matchmaking().setLobbyType(
      id(gogLobby), isPublic ? platform::galaxy::LobbyType::Public : platform::galaxy::LobbyType::FriendsOnly);
  return !failed();
}

// ---- the lobby list and names -----------------------------------------------------------------

void GoGNetwork::findLobbies(const rt::Ref<rt::Function>& callback) {
  // Three nulls mean that no search took place, unlike the empty arrays OnLobbyList passes when
  // nothing was found.
  const Dynamic nulls[3] = {Dynamic(), Dynamic(), Dynamic()};
  if (!listener_) {
    if (callback) callback->call(rt::Args(nulls, 3));
    return;
  }
  // Stored before the request, because OnLobbyList looks for it here. A second search replaces the
  // callback of one still waiting.
  findLobbiesCallback = callback;
  Galaxy::matchmaking().requestLobbyList(false);
  if (!failed()) return;
  // Answered now: a later list answer must not call it a second time.
  findLobbiesCallback = nullptr;
  if (callback) callback->call(rt::Args(nulls, 3));
}

void GoGNetwork::OnLobbyList(int32_t count) {
  rt::Ref<rt::Function> callback = findLobbiesCallback;
  // Nobody is waiting, for instance after shutdown or a search that already failed.
  if (!callback) return;
  auto ids = rt::make<rt::Array<String>>();
  for (int32_t i = 0; i < count; ++i) {
    const String lobby = idText(static_cast<int64_t>(Galaxy::matchmaking().getLobbyByIndex(static_cast<uint32_t>(i))));
    // A lobby reported under two indexes is listed once: 5, 7, 5 gives "5" and "7", in order of
    // first appearance.
    if (ids->indexOf(lobby) < 0) ids->push(lobby);
  }
  auto friends = rt::make<rt::Array<String>>();
  // The instance holds no lobby data; it gives the receiver lobbyName and connectLobby as methods,
  // which go on to the static functions.
  const Dynamic args[3] = {Dynamic(rt::make<GoGNetwork>()), Dynamic(ids), Dynamic(friends)};
  callback->call(rt::Args(args, 3));
  findLobbiesCallback = nullptr;
}

// Answers at once with a shared value that may change later. Everyone asking for the same lobby
// gets the same Mutable, so when OnLobbyDataRetrieveSuccess sets the real name, all holders see
// it.
rt::Ref<Mutable> GoGNetwork::getLobbyName(int64_t lobby) {
  const String key = idText(lobby);
  if (names()->exists(key)) return names()->get(key);
  std::string unknown = text("unknown_game").std();
  // Fills in each "{id}": "Game {id}" with lobby 42 gives "Game 42". The loop ends because the
  // inserted text is digits and cannot contain the mark again.
  for (size_t at; (at = unknown.find("{id}")) != std::string::npos;) unknown.replace(at, 4, key.std());
  auto value = rt::make<Mutable>();
  value->set(Dynamic(String(unknown)));
  // Data already known locally is used directly; if it is empty, a request is sent and the
  // placeholder stands until the answer.
  const std::string data = listener_ ? Galaxy::matchmaking().getLobbyData(id(lobby), "name") : std::string();
  if (!data.empty())
    value->set(Dynamic(String(data)));
  else if (listener_)
    Galaxy::matchmaking().requestLobbyData(id(lobby));
  names()->set(key, value);
  return value;
}

void GoGNetwork::OnLobbyDataRetrieveSuccess(int64_t lobby) {
  const String key = idText(lobby);
  // Data for a lobby whose name was not asked for is ignored, so the map grows only through
  // getLobbyName.
  if (!names()->exists(key)) return;
  const std::string data = Galaxy::matchmaking().getLobbyData(id(lobby), "name");
  // An empty name leaves the placeholder in place.
  if (!data.empty()) names()->get(key)->set(Dynamic(String(data)));
}

int32_t GoGNetwork::getLobbyCount() {
  if (gogLobby == 0 || !listener_) return 0;
  return static_cast<int32_t>(Galaxy::matchmaking().getNumLobbyMembers(id(gogLobby)));
}

String GoGNetwork::getFriendUsername(int64_t user) {
  return String(Galaxy::friends().getFriendPersonaName(id(user)));
}

String GoGNetwork::getLobbyUsername(int64_t user) { return getFriendUsername(user); }

// ---- members --------------------------------------------------------------------------------

void GoGNetwork::OnJoin(int64_t member) {
  events()->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("connect"), Dynamic(idText(member))));
}

// The owner's address is the key, so watching again replaces that owner's earlier watcher.
void GoGNetwork::watchLeaves(const void* owner, std::function<void(int64_t)> watcher) {
  std::lock_guard<std::recursive_mutex> lock(leaveMutex_);
  leaveWatchers_[owner] = std::move(watcher);
}

// Waits while OnLeave runs on another thread, so once this returns the owner may be destroyed.
void GoGNetwork::unwatchLeaves(const void* owner) {
  std::lock_guard<std::recursive_mutex> lock(leaveMutex_);
  leaveWatchers_.erase(owner);
}

void GoGNetwork::OnLeave(int64_t member) {
  RT_TRACE(Dynamic(String("GoG Network Disconnect")));
  {
    // Held while they are told, so that a watcher removed on another thread
    // (a socket going away) is never called after; one that removes itself
    // meanwhile is skipped once gone.
    std::lock_guard<std::recursive_mutex> lock(leaveMutex_);
    // The keys are copied because a watcher may change the map, and erasing the current entry
    // would break a direct loop. If the watcher of A removes B, the lookup for B finds nothing and
    // B is skipped.
    std::vector<const void*> owners;
    for (const auto& [owner, w] : leaveWatchers_) owners.push_back(owner);
    for (const void* owner : owners) {
      auto it = leaveWatchers_.find(owner);
      if (it == leaveWatchers_.end()) continue;
      // A copy, so that a watcher erasing its own entry does not destroy the function while it
      // runs.
      std::function<void(int64_t)> w = it->second;
      w(member);
    }
  }
  // Sent after the lock is released, so event handlers do not hold up threads that add or remove
  // watchers.
  events()->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("disconnect"), Dynamic(idText(member))));
}

// ---- peer-to-peer packets ----------------------------------------------------------------

bool GoGNetwork::inLobby() {
  // Both values are needed: stopServer leaves a lobby with state still 1, and gogLobby is already
  // set while state is 0 between creation and entry.
  return std::atomic_ref<int32_t>(state).load() == 1 && std::atomic_ref<int64_t>(gogLobby).load() != 0;
}

// Sends without handshake and without locking. send and read call it while holding packetMutex_,
// which is not recursive, so calling send from there would deadlock.
bool GoGNetwork::__send(int64_t user, std::span<const uint8_t> bytes, int32_t pos, int32_t len, bool reliable) {
  // The sum is made in size_t, as two large int32_t values could overflow. With 4 bytes, pos 3 and
  // len 2 give 5 and throw.
  if (pos < 0 || len < 0 || static_cast<size_t>(pos) + static_cast<size_t>(len) > bytes.size())
    rt::throwString(rt::io::kOutsideBounds);
  using platform::galaxy::P2PSendType;
  return Galaxy::networking().sendP2PPacket(id(user), bytes.subspan(static_cast<size_t>(pos), static_cast<size_t>(len)),
                                            reliable ? P2PSendType::Reliable : P2PSendType::Unreliable,
                                            reliable ? RELIABLE_CHANNEL : UNRELIABLE_CHANNEL);
}

namespace {

bool isMarker(std::span<const uint8_t> b) {
  return b.size() == 2 && b[0] == GoGNetwork::MARKER[0] && b[1] == GoGNetwork::MARKER[1];
}

}  // namespace

bool GoGNetwork::send(int64_t user, std::span<const uint8_t> bytes, int32_t pos, int32_t len, bool reliable) {
  // Checked here as well, so that a bad range throws before a marker goes out or the table
  // changes.
  if (pos < 0 || len < 0 || static_cast<size_t>(pos) + static_cast<size_t>(len) > bytes.size())
    rt::throwString(rt::io::kOutsideBounds);
  std::lock_guard<std::mutex> lock(packetMutex_);
  const std::string key = userKey(user);
  auto it = connected.find(key);
  const bool complete = it != connected.end() && it->second == 1;
  // Reliable data does not wait for the reply. The first call sends the marker and then the data,
  // relying on the other side reading the marker first; later calls find the entry and send data
  // alone.
  if (!complete) {
    if (!reliable) return false;  // no datagrams before the handshake
    if (it == connected.end()) {
      connected[key] = 0;
      if (!__send(user, MARKER, 0, 2, true)) return false;  // the state stays 0: no second marker
    }
  }
  // Reliable data that is exactly the marker's two bytes goes as two
  // packets, so the other side never takes it for a new handshake.
  if (reliable && isMarker(bytes.subspan(static_cast<size_t>(pos), static_cast<size_t>(len))))
    return __send(user, bytes, pos, 1, true) && __send(user, bytes, pos + 1, 1, true);
  return __send(user, bytes, pos, len, reliable);
}

int32_t GoGNetwork::read(std::span<uint8_t> buffer, bool reliable) {
  // Uses atomic reads, so a thread polling outside a lobby never takes the lock.
  if (!inLobby()) return 0;
  std::lock_guard<std::mutex> lock(packetMutex_);
  const uint8_t channel = reliable ? RELIABLE_CHANNEL : UNRELIABLE_CHANNEL;
  platform::galaxy::INetworking& net = Galaxy::networking();
  uint32_t size = 0;
  if (!net.isP2PPacketAvailable(size, channel) || size == 0) return 0;
  uint32_t length = 0;
  GalaxyId sender = 0;
  if (!net.readP2PPacket(buffer, length, sender, channel)) return 0;
  __readFromUser.store(static_cast<int64_t>(sender));
  const std::string key = userKey(static_cast<int64_t>(sender));
  auto it = connected.find(key);
  // The length is returned only for a completed partner; 0 covers both an empty queue and a packet
  // swallowed by the handshake.
  if (it != connected.end() && it->second == 1) return static_cast<int32_t>(length);
  // Not a partner yet: the packet is consumed; only the marker counts.
  if (channel == RELIABLE_CHANNEL && isMarker(buffer.first(std::min<size_t>(length, buffer.size())))) {
    // With no entry the other side spoke first and needs our marker in return; with entry 0 ours
    // is already out. So A sends a marker and holds 0, B answers and holds 1, and A reads the
    // answer and moves to 1 without replying, which ends the exchange.
    if (it == connected.end() && !__send(static_cast<int64_t>(sender), MARKER, 0, 2, true)) return 0;
    connected[key] = 1;
  }
  return 0;
}

// Forgets the handshake, so the next reliable send to this user begins with a marker again.
void GoGNetwork::close(int64_t user) {
  std::lock_guard<std::mutex> lock(packetMutex_);
  connected.erase(userKey(user));
}

// Gives nullopt for a user without an entry, which differs from 0, where our marker is out and
// unanswered.
std::optional<int32_t> GoGNetwork::handshake(int64_t user) {
  std::lock_guard<std::mutex> lock(packetMutex_);
  auto it = connected.find(userKey(user));
  if (it == connected.end()) return std::nullopt;
  return it->second;
}

// This and connectLobby take ids as text, the form OnLobbyList hands out; text without digits
// becomes lobby 0.
rt::Ref<Mutable> GoGNetwork::lobbyName(const String& lobby) { return getLobbyName(GoGAPI::parseId(lobby)); }

void GoGNetwork::connectLobby(const String& name, const String& lobby) {
  handleLobbyConnect(name, GoGAPI::parseId(lobby));
}

}  // namespace gog

RT_REGISTER(gog::GoGNetwork, "com.tamsinvoll.gog.GoGNetwork", rt::Object)
void gog::GoGNetwork::__reflect(rt::ClassBuilder<gog::GoGNetwork>& b) {
  using G = gog::GoGNetwork;
  // The interface and the two instance methods at the end serve the object passed to a findLobbies
  // callback. The packet functions and the handshake table have no entry, so they cannot be
  // reached by name.
  b.ctor<>()
      .implements(gog::ILobbies::__staticClass())
      .staticField("state", &G::state)
      .staticField("tooltip", &G::tooltip)
      .staticField("__lobby_connect_name", &G::__lobby_connect_name)
      .staticField("lobby_names", &G::lobby_names)
      .staticField("findLobbiesCallback", &G::findLobbiesCallback)
      .staticField("dispatcher", &G::dispatcher)
      .staticField("connectTo", &G::connectTo)
      .staticMethod("findLobbies", &G::findLobbies)
      .staticMethod("canInvite", &G::canInvite)
      .staticMethod("inviteFriends", &G::inviteFriends)
      .staticMethod("setPublic", &G::setPublic)
      .staticMethod("stopServer", &G::stopServer)
      .staticMethod("startServer", &G::startServer)
      .staticMethod("getLobbyCount", &G::getLobbyCount)
      .staticMethod("OnGameJoinRequested", &G::OnGameJoinRequested)
      .method("lobbyName", &G::lobbyName)
      .method("connectLobby", &G::connectLobby);
}

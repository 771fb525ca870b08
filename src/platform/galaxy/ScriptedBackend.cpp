/*
 * Plays the Galaxy service from scripted values, so that game code can run its calls and callbacks
 * without it. Apart from the packet calls, a request passes begin, which records it and clears the
 * old error; it then makes its own checks and either changes state at once or queues a Pending
 * answer. processData delivers the queued answers in order, applying each one's effect before it
 * calls the listeners. Backends built on one ScriptedService can reach each other: joining or
 * leaving a lobby queues answers in the other members' backends, and packets travel through the
 * service.
 */
#include "platform/galaxy/ScriptedBackend.hpp"

#include <algorithm>
#include <utility>

#include "platform/galaxy/IAuthListener.hpp"
#include "platform/galaxy/IGameJoinRequestedListener.hpp"
#include "platform/galaxy/ILobbyCreatedListener.hpp"
#include "platform/galaxy/ILobbyDataRetrieveListener.hpp"
#include "platform/galaxy/ILobbyEnteredListener.hpp"
#include "platform/galaxy/ILobbyListListener.hpp"
#include "platform/galaxy/ILobbyMemberStateListener.hpp"
#include "platform/galaxy/ILeaderboardsRetrieveListener.hpp"
#include "platform/galaxy/IUserStatsAndAchievementsRetrieveListener.hpp"

namespace platform::galaxy {

namespace {

constexpr const char* kGetError = "GetError";
// processData writes this prefix and requests filters on it, so the record of a request must not
// begin with it.
constexpr const char* kCallbackPrefix = "callback ";

std::string boolText(bool b) { return b ? "true" : "false"; }

// Calls `f` with the listener as `I` when it implements it.
template <class I, class F>
std::function<void(GalaxyListener&)> as(F f) {
  // GalaxyListener is a virtual base of the listener interfaces, and static_cast cannot go down
  // from a virtual base, hence dynamic_cast. An object registered for a type whose interface it
  // does not implement is passed over silently.
  return [f](GalaxyListener& l) {
    if (auto* i = dynamic_cast<I*>(&l)) f(*i);
  };
}

}  // namespace

// With a service of its own, the backend has no other users to tell about lobby changes.
ScriptedBackend::ScriptedBackend() : ScriptedBackend(std::make_shared<ScriptedService>()) {}

// Members are initialised in the order of their declaration. lobbies and nextLobbyId read the
// parameter, so they must be declared ahead of service_, whose initialiser moves the pointer away.
ScriptedBackend::ScriptedBackend(std::shared_ptr<ScriptedService> service)
    : lobbies(service->lobbies), nextLobbyId(service->nextLobbyId), service_(std::move(service)) {
  // The service gets a bare pointer here, so the destructor has to call leave before this object
  // is gone.
  service_->join(this);
}

ScriptedBackend::~ScriptedBackend() { service_->leave(this); }

void ScriptedBackend::addOtherGames(int32_t count) {
  // A count of 2 makes lobby 900001, "Game 1", owned by 4242, and lobby 900002, "Game 2", owned by
  // 4243. The numbering starts over on each call, so a second call replaces the same lobbies
  // instead of adding more. Zero or a negative count adds nothing.
  for (int32_t i = 0; i < count; ++i) {
    Lobby lobby;
    lobby.owner = 4242 + static_cast<GalaxyId>(i);
    lobby.members = {lobby.owner};
    lobby.data["name"] = "Game " + std::to_string(i + 1);
    lobbies[900001 + static_cast<GalaxyId>(i)] = lobby;
  }
}

// --- checks and records ---------------------------------------------------------------

bool ScriptedBackend::begin(const std::string& record, const std::string& name, bool needsRunning) {
  // The record is written before any check, so refused calls show up in the list too. Callers must
  // return at once when begin gives false, because the error is already set.
  calls_.push_back(record);
  error_.reset();
  // Looked up by the bare call name, without arguments: "JoinLobby" fails every join whatever the
  // lobby. It comes before the running check, so a scripted failure wins over InvalidState when
  // both apply.
  if (failingCalls.count(name)) {
    fail(Error::Type::Failure, name + " failed (scripted)");
    return false;
  }
  if (needsRunning && !running_) {
    fail(Error::Type::InvalidState, "Galaxy is not initialised");
    return false;
  }
  return true;
}

void ScriptedBackend::fail(Error::Type type, const std::string& message) { error_ = Error{type, message}; }

// To be called after begin, which would clear the error set here. Callers join the two with ||, so
// when begin fails this check is skipped and begin's error stays.
bool ScriptedBackend::requireSignedIn() {
  if (signedIn_) return true;
  fail(Error::Type::Unauthorized, "no user is signed in");
  return false;
}

std::optional<Error> ScriptedBackend::getError() {
  // Does not go through begin, which would reset error_ before it could be returned. Asking twice
  // therefore gives the same answer.
  calls_.emplace_back(kGetError);
  return error_;
}

std::vector<std::string> ScriptedBackend::requests() const {
  // Leaves the requests alone, in call order, so that a test can compare them without the error
  // queries and callback entries mixed in between.
  std::vector<std::string> out;
  for (const auto& c : calls_)
    if (c != kGetError && c.rfind(kCallbackPrefix, 0) != 0) out.push_back(c);
  return out;
}

// Nothing is checked here, so an answer may be queued before init; it then waits for the first
// processData that passes begin. shutdown drops what is still waiting.
void ScriptedBackend::queue(Pending p) { queue_.push_back(std::move(p)); }

bool ScriptedBackend::isRegistered(ListenerType type, GalaxyListener* l) const {
  return std::find(listeners_.begin(), listeners_.end(), std::make_pair(type, l)) != listeners_.end();
}

int32_t ScriptedBackend::listenerCount(ListenerType type) const {
  return static_cast<int32_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [type](const auto& e) { return e.first == type; }));
}

// --- start, pump, stop -------------------------------------------------------------------

void ScriptedBackend::init(const InitOptions& options) {
  // The record names the configuration folder only: credentials stay out of it.
  if (!begin("Init(configFolder=" + options.configFilePath + ")", "Init", false)) return;
  // Kept before failInit is looked at, so options_ is filled even when the start fails that way. A
  // failure scripted through failingCalls returns earlier and leaves options_ as it was.
  options_ = options;
  if (failInit) {
    fail(Error::Type::Failure, "Galaxy failed to start (scripted)");
    return;
  }
  running_ = true;
}

void ScriptedBackend::processData() {
  if (!begin("ProcessData", "ProcessData")) return;
  std::vector<Pending> ready;
  // Taking the whole queue first means that a request made inside a callback is answered by the
  // next processData, not this one. It also lets callbacks append to queue_ without disturbing the
  // loop.
  ready.swap(queue_);
  for (auto& p : ready) {
    if (!running_) break;  // shut down from inside a callback: the rest is dropped
    calls_.push_back(kCallbackPrefix + p.name);
    // The effect runs ahead of the listeners so that they see the new state: inside onAuthSuccess,
    // isSignedIn already reports the outcome. It runs even when no listener is registered.
    if (p.effect) p.effect();
    // A per-call listener replaces the registered ones for this answer. It need not be registered
    // and is not checked, so it must stay alive until the answer is delivered or dropped by
    // shutdown.
    if (p.target) {
      p.call(*p.target);
      continue;
    }
    // The listeners registered now; one unregistered by an earlier callback is skipped.
    std::vector<GalaxyListener*> targets;
    // Copied because a callback may register or unregister listeners, which would invalidate an
    // iteration over listeners_. A listener added during this delivery gets the next answer of its
    // type, not this one.
    for (const auto& [type, l] : listeners_)
      if (type == p.type) targets.push_back(l);
    // The pointer is only compared until isRegistered confirms it, so a listener that was
    // unregistered and deleted by an earlier callback is never touched.
    for (auto* l : targets)
      if (running_ && isRegistered(p.type, l)) p.call(*l);
  }
}

void ScriptedBackend::shutdown() {
  // A failing shutdown, scripted or before init, returns here and changes nothing.
  if (!begin("Shutdown", "Shutdown")) return;
  running_ = false;
  signedIn_ = statsRetrieved_ = leaderboardsRetrieved_ = false;
  queue_.clear();
  // Registrations end with the service, so listeners have to register again after the next init.
  // Stored achievements, scores, presence and lobbies are not reset here.
  listeners_.clear();
  unlocking_.clear();
}

// --- listener registrar ----------------------------------------------------------------

void ScriptedBackend::registerListener(ListenerType type, GalaxyListener* listener) {
  // Passing false lets listeners register before init. The record holds the type's number, so Auth
  // gives "RegisterListener(7)".
  if (!begin("RegisterListener(" + std::to_string(static_cast<int32_t>(type)) + ")", "RegisterListener", false))
    return;
  if (!listener) {
    fail(Error::Type::InvalidArgument, "null listener");
    return;
  }
  if (!isRegistered(type, listener)) listeners_.emplace_back(type, listener);
}

// Works after shutdown as well, so a listener can unregister in its destructor without an error,
// although the list has already been emptied.
void ScriptedBackend::unregisterListener(ListenerType type, GalaxyListener* listener) {
  if (!begin("UnregisterListener(" + std::to_string(static_cast<int32_t>(type)) + ")", "UnregisterListener", false))
    return;
  auto it = std::find(listeners_.begin(), listeners_.end(), std::make_pair(type, listener));
  if (it != listeners_.end()) listeners_.erase(it);
}

// --- sign-in --------------------------------------------------------------------------------

void ScriptedBackend::queueAuthSuccess() {
  // signedInAfterAuth is read on delivery, not when the answer is queued. Setting it to false
  // scripts a success callback that leaves the user signed out.
  queue({"AuthSuccess", ListenerType::Auth, nullptr, [this] { signedIn_ = signedInAfterAuth; },
         as<IAuthListener>([](IAuthListener& l) { l.onAuthSuccess(); })});
}

void ScriptedBackend::queueAuthFailure(int32_t reason) {
  queue({"AuthFailure(" + std::to_string(reason) + ")", ListenerType::Auth, nullptr, [this] { signedIn_ = false; },
         as<IAuthListener>([reason](IAuthListener& l) { l.onAuthFailure(reason); })});
}

void ScriptedBackend::loseAuth() {
  // The user counts as signed in until processData delivers this answer; calls made before then
  // still pass requireSignedIn.
  queue({"AuthLost", ListenerType::Auth, nullptr, [this] { signedIn_ = false; },
         as<IAuthListener>([](IAuthListener& l) { l.onAuthLost(); })});
}

void ScriptedBackend::signInGalaxy(bool requireOnline, IAuthListener* listener) {
  std::string record = "SignInGalaxy(requireOnline=" + boolText(requireOnline) + (listener ? ", listener)" : ")");
  if (!begin(record, "SignInGalaxy")) return;
  if (authFailureReason)
    queueAuthFailure(*authFailureReason);
  else
    queueAuthSuccess();
  // Relies on both helpers above appending exactly one answer, so the last entry is the one for
  // this call. A null listener leaves the answer to the registered Auth listeners.
  queue_.back().target = listener;
}

bool ScriptedBackend::isSignedIn() {
  if (!begin("IsSignedIn", "IsSignedIn")) return false;
  return signedIn_;
}

GalaxyId ScriptedBackend::getGalaxyId() {
  if (!begin("GetGalaxyId", "GetGalaxyId") || !requireSignedIn()) return 0;
  return userId;
}

// --- statistics, achievements, leaderboards ----------------------------------------

void ScriptedBackend::requestUserStatsAndAchievements(GalaxyId user,
                                                      IUserStatsAndAchievementsRetrieveListener* listener) {
  std::string record =
      "RequestUserStatsAndAchievements(user=" + std::to_string(user) + (listener ? ", listener)" : ")");
  if (!begin(record, "RequestUserStatsAndAchievements") || !requireSignedIn()) return;
  // The record keeps the argument as given, while the answer carries the resolved id: a request
  // for user 0 is recorded as "user=0" but answered with userId.
  const GalaxyId who = user ? user : userId;
  if (statsFailureReason) {
    // The reason is copied now, so changing the script after the request does not alter an answer
    // already queued.
    const int32_t reason = *statsFailureReason;
    queue({"UserStatsAndAchievementsRetrieveFailure(" + std::to_string(reason) + ")",
           ListenerType::UserStatsAndAchievementsRetrieve, listener, nullptr,
           as<IUserStatsAndAchievementsRetrieveListener>([who, reason](auto& l) {
             l.onUserStatsAndAchievementsRetrieveFailure(who, reason);
           })});
    return;
  }
  // setAchievement refuses names until this effect has run, so a request alone is not enough:
  // processData has to deliver its answer first.
  queue({"UserStatsAndAchievementsRetrieveSuccess", ListenerType::UserStatsAndAchievementsRetrieve, listener,
         [this] { statsRetrieved_ = true; },
         as<IUserStatsAndAchievementsRetrieveListener>(
             [who](auto& l) { l.onUserStatsAndAchievementsRetrieveSuccess(who); })});
}

void ScriptedBackend::setAchievement(const std::string& name) {
  if (!begin("SetAchievement(" + name + ")", "SetAchievement") || !requireSignedIn()) return;
  if (!statsRetrieved_) return fail(Error::Type::InvalidState, "statistics are not retrieved");
  if (name.empty()) return fail(Error::Type::InvalidArgument, "empty achievement name");
  // Unlocks are held here until storeStatsAndAchievements moves them to stored_. A shutdown in
  // between loses them.
  if (std::find(unlocking_.begin(), unlocking_.end(), name) == unlocking_.end()) unlocking_.push_back(name);
}

void ScriptedBackend::storeStatsAndAchievements() {
  if (!begin("StoreStatsAndAchievements", "StoreStatsAndAchievements") || !requireSignedIn()) return;
  // A name stored earlier is not added again, so stored_ lists each achievement once, in the order
  // of its first store.
  for (auto& name : unlocking_)
    if (std::find(stored_.begin(), stored_.end(), name) == stored_.end()) stored_.push_back(name);
  unlocking_.clear();
}

void ScriptedBackend::requestLeaderboards(ILeaderboardsRetrieveListener* listener) {
  if (!begin(listener ? "RequestLeaderboards(listener)" : "RequestLeaderboards()", "RequestLeaderboards") ||
      !requireSignedIn())
    return;
  if (leaderboardsFailureReason) {
    const int32_t reason = *leaderboardsFailureReason;
    queue({"LeaderboardsRetrieveFailure(" + std::to_string(reason) + ")", ListenerType::LeaderboardsRetrieve, listener,
           nullptr, as<ILeaderboardsRetrieveListener>([reason](auto& l) { l.onLeaderboardsRetrieveFailure(reason); })});
    return;
  }
  // Opens setLeaderboardScore once delivered; shutdown closes it again.
  queue({"LeaderboardsRetrieveSuccess", ListenerType::LeaderboardsRetrieve, listener,
         [this] { leaderboardsRetrieved_ = true; },
         as<ILeaderboardsRetrieveListener>([](auto& l) { l.onLeaderboardsRetrieveSuccess(); })});
}

void ScriptedBackend::setLeaderboardScore(const std::string& name, int32_t score, bool forceUpdate) {
  std::string record = "SetLeaderboardScore(" + name + ", " + std::to_string(score) +
                       ", forceUpdate=" + boolText(forceUpdate) + ")";
  if (!begin(record, "SetLeaderboardScore") || !requireSignedIn()) return;
  if (!leaderboardsRetrieved_) return fail(Error::Type::InvalidState, "leaderboards are not retrieved");
  if (name.empty()) return fail(Error::Type::InvalidArgument, "empty leaderboard name");
  // With 50 held, a score of 40 changes nothing and sets no error, while 60 replaces it. With
  // forceUpdate the 40 is taken too. The first score for a name is stored whatever its value.
  auto it = scores_.find(name);
  if (it == scores_.end())
    scores_.emplace(name, score);
  else if (forceUpdate || score > it->second)
    it->second = score;
}

std::string ScriptedBackend::getPersonaName() {
  if (!begin("GetPersonaName", "GetPersonaName") || !requireSignedIn()) return std::string();
  return personaName;
}

std::string ScriptedBackend::getFriendPersonaName(GalaxyId user) {
  if (!begin("GetFriendPersonaName(" + std::to_string(user) + ")", "GetFriendPersonaName")) return std::string();
  // An unknown user gives an empty name without an error, and no sign-in is needed, unlike for the
  // user's own name.
  auto it = friendNames.find(user);
  return it == friendNames.end() ? std::string() : it->second;
}

void ScriptedBackend::setRichPresence(const std::string& key, const std::optional<std::string>& value) {
  if (!begin("SetRichPresence(" + key + ", " + (value ? *value : std::string("null")) + ")", "SetRichPresence") ||
      !requireSignedIn())
    return;
  if (value)
    presence_[key] = *value;
  else
    presence_.erase(key);
}

void ScriptedBackend::showOverlayInviteDialog(const std::string& connectionString) {
  if (!begin("ShowOverlayInviteDialog(" + connectionString + ")", "ShowOverlayInviteDialog")) return;
  // The call is recorded in any case, but the invitation is kept only when the overlay is ready.
  if (overlayState != OverlayState::Initialized) return fail(Error::Type::InvalidState, "the overlay is not ready");
  invites_.push_back(connectionString);
}

// --- lobbies ---------------------------------------------------------------------------------

ScriptedBackend::Lobby* ScriptedBackend::findLobby(GalaxyId lobby) {
  // The pointer leads into lobbies itself, so writes through it change the stored lobby. It must
  // not be kept past the removal of that lobby.
  auto it = lobbies.find(lobby);
  return it == lobbies.end() ? nullptr : &it->second;
}

void ScriptedBackend::queueGameJoinRequested(GalaxyId user, const std::string& connectionString) {
  queue({"GameJoinRequested(" + connectionString + ")", ListenerType::GameJoinRequested, nullptr, nullptr,
         as<IGameJoinRequestedListener>(
             [user, connectionString](auto& l) { l.onGameJoinRequested(user, connectionString); })});
}

// The effect brings the member list into line before the listeners run. Entered adds the member
// unless already listed; every other change removes it, and removing an absent member does
// nothing. If the lobby is unknown on delivery, the list step is skipped but the listeners are
// still told.
void ScriptedBackend::queueMemberState(GalaxyId lobby, GalaxyId member, LobbyMemberStateChange change) {
  const int32_t code = static_cast<int32_t>(change);
  queue({"LobbyMemberStateChanged(" + std::to_string(lobby) + ", " + std::to_string(member) + ", " +
             std::to_string(code) + ")",
         ListenerType::LobbyMemberState, nullptr,
         [this, lobby, member, change] {
           Lobby* l = findLobby(lobby);
           if (!l) return;
           auto& m = l->members;
           if (change == LobbyMemberStateChange::Entered) {
             if (std::find(m.begin(), m.end(), member) == m.end()) m.push_back(member);
           } else {
             m.erase(std::remove(m.begin(), m.end(), member), m.end());
           }
         },
         as<ILobbyMemberStateListener>(
             [lobby, member, change](auto& l) { l.onLobbyMemberStateChanged(lobby, member, change); })});
}

void ScriptedBackend::createLobby(LobbyType type, uint32_t maxMembers, bool joinable, LobbyTopologyType topology) {
  const std::string record = "CreateLobby(type=" + std::to_string(static_cast<int32_t>(type)) +
                             ", maxMembers=" + std::to_string(maxMembers) + ", joinable=" + boolText(joinable) +
                             ", topology=" + std::to_string(static_cast<int32_t>(topology)) + ")";
  if (!begin(record, "CreateLobby") || !requireSignedIn()) return;
  const LobbyCreateResult result = createResult.value_or(LobbyCreateResult::Success);
  // The id is drawn now because both answers below carry it, though the lobby itself appears in
  // lobbies only on delivery. A scripted failure uses id 0 and takes no number from nextLobbyId.
  const GalaxyId id = result == LobbyCreateResult::Success ? nextLobbyId++ : 0;
  queue({"LobbyCreated(" + std::to_string(id) + ", " + std::to_string(static_cast<int32_t>(result)) + ")",
         ListenerType::LobbyCreated, nullptr,
         [this, id, type, maxMembers, joinable] {
           if (!id) return;
           Lobby l;
           l.owner = userId;
           l.type = type;
           l.maxMembers = maxMembers;
           l.joinable = joinable;
           l.members.push_back(userId);
           lobbies[id] = l;
         },
         as<ILobbyCreatedListener>([id, result](auto& l) { l.onLobbyCreated(id, result); })});
  // A failed creation gets no LobbyEntered answer. After a success it is queued second, so
  // listeners hear of the creation, and the lobby exists, before they hear of the entry.
  if (result != LobbyCreateResult::Success) return;
  queue({"LobbyEntered(" + std::to_string(id) + ", 0)", ListenerType::LobbyEntered, nullptr, nullptr,
         as<ILobbyEnteredListener>([id](auto& l) { l.onLobbyEntered(id, LobbyEnterResult::Success); })});
}

void ScriptedBackend::requestLobbyList(bool allowFullLobbies) {
  if (!begin("RequestLobbyList(allowFull=" + boolText(allowFullLobbies) + ")", "RequestLobbyList") ||
      !requireSignedIn())
    return;
  std::vector<GalaxyId> list = lobbyList;
  // A scripted lobbyList is answered as it stands, without the filter. Otherwise public, joinable
  // lobbies with at least one member qualify; one with 4 of 4 members is listed only when full
  // lobbies are allowed. No match is still a success, with count 0.
  if (list.empty())
    for (const auto& [id, l] : lobbies)
      if (l.type == LobbyType::Public && l.joinable && !l.members.empty() &&
          (allowFullLobbies || l.members.size() < l.maxMembers))
        list.push_back(id);
  const uint32_t count = static_cast<uint32_t>(list.size());
  // lastList_ changes only on delivery, so getLobbyByIndex serves the previous list until then.
  // Count and list are fixed at the request and so agree with each other.
  queue({"LobbyList(" + std::to_string(count) + ", 0)", ListenerType::LobbyList, nullptr,
         [this, list] { lastList_ = list; },
         as<ILobbyListListener>([count](auto& l) { l.onLobbyList(count, LobbyListResult::Success); })});
}

GalaxyId ScriptedBackend::getLobbyByIndex(uint32_t index) {
  if (!begin("GetLobbyByIndex(" + std::to_string(index) + ")", "GetLobbyByIndex")) return 0;
  // After a list of 2 lobbies, indexes 0 and 1 are valid and 2 fails.
  if (index >= lastList_.size()) {
    fail(Error::Type::InvalidArgument, "no lobby at that index");
    return 0;
  }
  return lastList_[index];
}

void ScriptedBackend::joinLobby(GalaxyId lobby) {
  if (!begin("JoinLobby(" + std::to_string(lobby) + ")", "JoinLobby") || !requireSignedIn()) return;
  // The outcome is settled here, while the membership changes on delivery. A scripted failure
  // skips the checks below; a scripted Success still has to pass them.
  LobbyEnterResult result = enterResult.value_or(LobbyEnterResult::Success);
  if (result == LobbyEnterResult::Success) {
    const Lobby* l = findLobby(lobby);
    // A lobby closed to joining is reported like a missing one. A full lobby, say 4 of 4, refuses
    // newcomers but accepts a user who is already a member.
    if (!l || !l->joinable)
      result = LobbyEnterResult::LobbyDoesNotExist;
    else if (l->members.size() >= l->maxMembers &&
             std::find(l->members.begin(), l->members.end(), userId) == l->members.end())
      result = LobbyEnterResult::LobbyIsFull;
  }
  queue({"LobbyEntered(" + std::to_string(lobby) + ", " + std::to_string(static_cast<int32_t>(result)) + ")",
         ListenerType::LobbyEntered, nullptr,
         [this, lobby, result] {
           if (result != LobbyEnterResult::Success) return;
           if (Lobby* l = findLobby(lobby))
             if (std::find(l->members.begin(), l->members.end(), userId) == l->members.end()) {
               l->members.push_back(userId);
               // Sent only when the user was really added, so entering one's own lobby again
               // announces nothing to the others.
               tellMembers(lobby, LobbyMemberStateChange::Entered);
             }
         },
         as<ILobbyEnteredListener>([lobby, result](auto& l) { l.onLobbyEntered(lobby, result); })});
}

void ScriptedBackend::leaveLobby(GalaxyId lobby) {
  if (!begin("LeaveLobby(" + std::to_string(lobby) + ")", "LeaveLobby")) return;
  Lobby* l = findLobby(lobby);
  if (!l) return fail(Error::Type::InvalidArgument, "no such lobby");
  auto& m = l->members;
  const bool was = std::find(m.begin(), m.end(), userId) != m.end();
  // Leaving acts at once and queues no answer for the caller. The lobby stays with its owner
  // unchanged even when the last member goes; requestLobbyList then passes over it because it is
  // empty.
  m.erase(std::remove(m.begin(), m.end(), userId), m.end());
  // A user who was not a member causes neither a message nor an error.
  if (was) tellMembers(lobby, LobbyMemberStateChange::Left);
}

void ScriptedBackend::tellMembers(GalaxyId lobby, LobbyMemberStateChange change) {
  const Lobby* l = findLobby(lobby);
  if (!l) return;
  // The news goes into each other member's own queue, so that backend's listeners hear it in its
  // own processData. Backends not running are left out, and the caller gets no notice about
  // itself.
  for (ScriptedBackend* other : service_->users())
    if (other != this && other->running_ &&
        std::find(l->members.begin(), l->members.end(), other->userId) != l->members.end())
      other->queueMemberState(lobby, userId, change);
}

uint32_t ScriptedBackend::getNumLobbyMembers(GalaxyId lobby) {
  if (!begin("GetNumLobbyMembers(" + std::to_string(lobby) + ")", "GetNumLobbyMembers")) return 0;
  // An unknown lobby counts 0 members without an error, unlike the calls that change a lobby.
  Lobby* l = findLobby(lobby);
  return l ? static_cast<uint32_t>(l->members.size()) : 0;
}

void ScriptedBackend::setLobbyType(GalaxyId lobby, LobbyType type) {
  if (!begin("SetLobbyType(" + std::to_string(lobby) + ", " + std::to_string(static_cast<int32_t>(type)) + ")",
             "SetLobbyType"))
    return;
  Lobby* l = findLobby(lobby);
  if (!l) return fail(Error::Type::InvalidArgument, "no such lobby");
  // Existence is checked first, so an unknown lobby gives InvalidArgument and a lobby owned by
  // another user gives InvalidState.
  if (l->owner != userId) return fail(Error::Type::InvalidState, "only the owner changes the lobby type");
  l->type = type;
}

void ScriptedBackend::requestLobbyData(GalaxyId lobby) {
  if (!begin("RequestLobbyData(" + std::to_string(lobby) + ")", "RequestLobbyData")) return;
  // An unknown lobby does not fail the call: getError stays empty and the failure arrives through
  // the listeners, with reason 1. Which answer is sent is decided now, not on delivery.
  if (findLobby(lobby)) {
    queue({"LobbyDataRetrieveSuccess(" + std::to_string(lobby) + ")", ListenerType::LobbyDataRetrieve, nullptr,
           nullptr, as<ILobbyDataRetrieveListener>([lobby](auto& l) { l.onLobbyDataRetrieveSuccess(lobby); })});
    return;
  }
  queue({"LobbyDataRetrieveFailure(" + std::to_string(lobby) + ")", ListenerType::LobbyDataRetrieve, nullptr, nullptr,
         as<ILobbyDataRetrieveListener>([lobby](auto& l) { l.onLobbyDataRetrieveFailure(lobby, 1); })});
}

std::string ScriptedBackend::getLobbyData(GalaxyId lobby, const std::string& key) {
  if (!begin("GetLobbyData(" + std::to_string(lobby) + ", " + key + ")", "GetLobbyData")) return std::string();
  Lobby* l = findLobby(lobby);
  // A missing lobby and a missing key both read as empty text with no error set, so the caller
  // cannot tell them apart here.
  if (!l) return std::string();
  auto it = l->data.find(key);
  return it == l->data.end() ? std::string() : it->second;
}

void ScriptedBackend::setLobbyData(GalaxyId lobby, const std::string& key, const std::string& value) {
  if (!begin("SetLobbyData(" + std::to_string(lobby) + ", " + key + ", " + value + ")", "SetLobbyData")) return;
  Lobby* l = findLobby(lobby);
  if (!l) return fail(Error::Type::InvalidArgument, "no such lobby");
  // Takes effect at once and replaces an earlier value; no answer is queued for the listeners.
  l->data[key] = value;
}

GalaxyId ScriptedBackend::getLobbyOwner(GalaxyId lobby) {
  if (!begin("GetLobbyOwner(" + std::to_string(lobby) + ")", "GetLobbyOwner")) return 0;
  Lobby* l = findLobby(lobby);
  return l ? l->owner : 0;
}

OverlayState ScriptedBackend::getOverlayState() {
  if (!begin("GetOverlayState", "GetOverlayState")) return OverlayState::Undefined;
  return overlayState;
}

// --- peer-to-peer packets ----------------------------------------------------------------

bool ScriptedBackend::sendP2PPacket(GalaxyId user, std::span<const uint8_t> data, P2PSendType type,
                                    uint8_t channel) {
  // The three packet calls do not use begin: a network thread may make them, and begin changes
  // calls_ and error_ without a lock. They therefore leave no record and no error, only the false
  // result.
  if (!online()) return false;
  // Counts down the accepted sends; at 0 every further send fails.
  int32_t left = sendsBeforeFailure.load();
  // With 2 set, two sends pass (2 to 1, 1 to 0) and the third fails. A negative value skips the
  // loop and means no limit, which is why the count must not be lowered below 0 by racing senders.
  // When the exchange fails, left is reloaded and tested again.
  while (left >= 0) {
    if (left == 0) return false;
    if (sendsBeforeFailure.compare_exchange_weak(left, left - 1)) break;
  }
  // The immediate kinds are treated like their plain counterparts; only the reliability is passed
  // on.
  const bool reliable = type == P2PSendType::Reliable || type == P2PSendType::ReliableImmediate;
  service_->post(userId, user, data, channel, reliable);
  return true;
}

bool ScriptedBackend::isP2PPacketAvailable(uint32_t& size, uint8_t channel) {
  // Cleared first, so a caller never reads a stale length after false.
  size = 0;
  if (!online()) return false;
  return service_->peek(userId, channel, size);
}

bool ScriptedBackend::readP2PPacket(std::span<uint8_t> dest, uint32_t& size, GalaxyId& sender, uint8_t channel) {
  size = 0;
  sender = 0;
  if (!online()) return false;
  // Reads from the queue of this backend's userId on that channel, the same pair that
  // isP2PPacketAvailable looks at.
  return service_->take(userId, channel, dest, size, sender);
}

}  // namespace platform::galaxy

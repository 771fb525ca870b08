#pragma once
// A Galaxy backend for tests, driven by a script of plain fields: it starts,
// signs in and answers requests like the service would, but the answers are
// queued and delivered only inside processData, in the order they were
// asked for. An answer queued while processData runs (a request made from a
// callback) waits for the next processData, so a test can step through a
// sign-in one frame at a time.
//
// Every call is recorded in order in calls(), as its name with its
// arguments ("SetAchievement(first_steps)"), and every delivery as
// "callback <name>" ("callback AuthSuccess"). The client ID and secret are
// never recorded; lastInitOptions() keeps what init was given.
//
// Failure modes (set the fields before the call they affect):
// - failInit: init records an error and the service stays stopped.
// - authFailureReason: sign-in answers with onAuthFailure(reason).
// - signedInAfterAuth false: the success arrives but isSignedIn stays false.
// - loseAuth(): queues onAuthLost (the sign-in drops).
// - statsFailureReason / leaderboardsFailureReason: the retrieval answers
//   with its failure callback.
// - failingCalls: any call whose name is listed records an error and has
//   no effect ("StoreStatsAndAchievements", "SetAchievement", ...).
// Without a mode, calls check what the service would: a started service,
// a signed-in user, retrieved statistics before setAchievement, retrieved
// leaderboards before setLeaderboardScore, non-empty names; a call that
// fails a check records an error and has no effect.
//
// Lobbies: `lobbies` holds every lobby the service knows (tests add the
// lobbies of other games there); a lobby this game creates gets the id
// `nextLobbyId` (then counted up) with the signed-in user as owner and only
// member. A lobby list request answers `lobbyList` (ids as listed, repeats
// kept) when it is set, else every public, joinable lobby with members
// (full ones only when asked for), in id order. `createResult` /
// `enterResult` script a failing creation or entry; entering a lobby that is
// not in `lobbies` fails as not existing, a full one as full. The rich
// presence and the invitations opened are kept (richPresence(), invites()).
//
// Two users: `lobbies` and `nextLobbyId` live in the ScriptedService the
// backend was made with; a backend made with another's service() shares
// them and the packet pipe. When a user enters or leaves a lobby, the
// other members' backends queue the member-state answer (entered / left).
//
// Packets (networking()): sent to the pipe of the service, under the
// recipient's id, as the signed-in user (`userId`); reads take this user's
// packets. A stopped service or a user not signed in sends and reads
// nothing. `sendsBeforeFailure` scripts failing sends: that many more sends
// are accepted, then every send fails (-1: none fails). Packet calls are
// not recorded in calls() and are safe to make from another thread; the
// pipe logs them (service()->sent()).
//
// Listeners and per-call listeners must outlive the answers meant for them
// or unregister first; an unregistered listener is never called.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/galaxy/Backend.hpp"
#include "platform/galaxy/IFriends.hpp"
#include "platform/galaxy/IListenerRegistrar.hpp"
#include "platform/galaxy/IMatchmaking.hpp"
#include "platform/galaxy/INetworking.hpp"
#include "platform/galaxy/ScriptedService.hpp"
#include "platform/galaxy/IUtils.hpp"
#include "platform/galaxy/IStats.hpp"
#include "platform/galaxy/IUser.hpp"

namespace platform::galaxy {

class ScriptedBackend : public Backend,
                        private IListenerRegistrar,
                        private IUser,
                        private IStats,
                        private IFriends,
                        private IMatchmaking,
                        private IUtils,
                        private INetworking {
 public:
  // A user of a service of its own.
  ScriptedBackend();
  // Another user of `service` (another game beside the first).
  explicit ScriptedBackend(std::shared_ptr<ScriptedService> service);
  ~ScriptedBackend() override;
  ScriptedBackend(const ScriptedBackend&) = delete;
  ScriptedBackend& operator=(const ScriptedBackend&) = delete;

  // --- the script ----------------------------------------------------------------
  bool failInit = false;
  std::optional<int32_t> authFailureReason;
  bool signedInAfterAuth = true;
  std::optional<int32_t> statsFailureReason;
  std::optional<int32_t> leaderboardsFailureReason;
  std::set<std::string> failingCalls;
  std::string personaName = "Scripted Player";
  GalaxyId userId = 46988301556733953ull;

  using Lobby = ScriptedService::Lobby;
  // The service's store, shared with its other users.
  std::map<GalaxyId, Lobby>& lobbies;
  std::vector<GalaxyId> lobbyList;
  GalaxyId& nextLobbyId;
  std::atomic<int32_t> sendsBeforeFailure{-1};
  std::optional<LobbyCreateResult> createResult;
  std::optional<LobbyEnterResult> enterResult;
  OverlayState overlayState = OverlayState::Initialized;
  std::map<GalaxyId, std::string> friendNames;

  // Adds `count` public lobbies of other players' games, one member each,
  // named "Game 1", "Game 2", ... (lobby ids from 900001, owners from 4242).
  void addOtherGames(int32_t count);

  // Queues an answer as if the service had sent it by itself.
  void queueGameJoinRequested(GalaxyId user, const std::string& connectionString);
  void queueMemberState(GalaxyId lobby, GalaxyId member, LobbyMemberStateChange change);
  void queueAuthSuccess();
  void queueAuthFailure(int32_t reason);
  void loseAuth();

  // --- what happened ---------------------------------------------------------------
  const std::vector<std::string>& calls() const { return calls_; }
  // The calls without error queries and deliveries.
  std::vector<std::string> requests() const;
  void clearCalls() { calls_.clear(); }
  const InitOptions& lastInitOptions() const { return options_; }
  const std::shared_ptr<ScriptedService>& service() const { return service_; }
  bool running() const { return running_; }
  bool signedIn() const { return signedIn_; }
  size_t pendingCallbacks() const { return queue_.size(); }
  int32_t listenerCount(ListenerType type) const;
  int32_t listenerCount() const { return static_cast<int32_t>(listeners_.size()); }
  // Achievements sent by storeStatsAndAchievements, in the order they were set.
  const std::vector<std::string>& storedAchievements() const { return stored_; }
  const std::map<std::string, std::string>& richPresence() const { return presence_; }
  const std::vector<std::string>& invites() const { return invites_; }
  // Leaderboard name -> the score held.
  const std::map<std::string, int32_t>& leaderboardScores() const { return scores_; }

  // --- Backend ---------------------------------------------------------------------
  void init(const InitOptions& options) override;
  std::optional<Error> getError() override;
  IListenerRegistrar& listenerRegistrar() override { return *this; }
  IUser& user() override { return *this; }
  IStats& stats() override { return *this; }
  IFriends& friends() override { return *this; }
  IMatchmaking& matchmaking() override { return *this; }
  IUtils& utils() override { return *this; }
  INetworking& networking() override { return *this; }
  void processData() override;
  void shutdown() override;

 private:
  struct Pending {
    std::string name;
    ListenerType type;
    GalaxyListener* target;                     // a per-call listener, or null for the registered ones
    std::function<void()> effect;               // the service's own state change, before the listeners
    std::function<void(GalaxyListener&)> call;  // one listener; skips listeners of another kind
  };

  // Records the call, clears the error and runs the checks every call shares;
  // false when the call must have no effect (its error is recorded).
  bool begin(const std::string& record, const std::string& name, bool needsRunning = true);
  void fail(Error::Type type, const std::string& message);
  bool requireSignedIn();
  void queue(Pending p);
  bool isRegistered(ListenerType type, GalaxyListener* l) const;

  void registerListener(ListenerType type, GalaxyListener* listener) override;
  void unregisterListener(ListenerType type, GalaxyListener* listener) override;
  void signInGalaxy(bool requireOnline, IAuthListener* listener) override;
  bool isSignedIn() override;
  GalaxyId getGalaxyId() override;
  void requestUserStatsAndAchievements(GalaxyId userId, IUserStatsAndAchievementsRetrieveListener* listener) override;
  void setAchievement(const std::string& name) override;
  void storeStatsAndAchievements() override;
  void requestLeaderboards(ILeaderboardsRetrieveListener* listener) override;
  void setLeaderboardScore(const std::string& name, int32_t score, bool forceUpdate) override;
  std::string getPersonaName() override;
  std::string getFriendPersonaName(GalaxyId user) override;
  void setRichPresence(const std::string& key, const std::optional<std::string>& value) override;
  void showOverlayInviteDialog(const std::string& connectionString) override;
  void createLobby(LobbyType type, uint32_t maxMembers, bool joinable, LobbyTopologyType topology) override;
  void requestLobbyList(bool allowFullLobbies) override;
  GalaxyId getLobbyByIndex(uint32_t index) override;
  void joinLobby(GalaxyId lobby) override;
  void leaveLobby(GalaxyId lobby) override;
  uint32_t getNumLobbyMembers(GalaxyId lobby) override;
  void setLobbyType(GalaxyId lobby, LobbyType type) override;
  void requestLobbyData(GalaxyId lobby) override;
  std::string getLobbyData(GalaxyId lobby, const std::string& key) override;
  void setLobbyData(GalaxyId lobby, const std::string& key, const std::string& value) override;
  GalaxyId getLobbyOwner(GalaxyId lobby) override;
  OverlayState getOverlayState() override;
  bool sendP2PPacket(GalaxyId user, std::span<const uint8_t> data, P2PSendType type, uint8_t channel) override;
  bool isP2PPacketAvailable(uint32_t& size, uint8_t channel) override;
  bool readP2PPacket(std::span<uint8_t> dest, uint32_t& size, GalaxyId& sender, uint8_t channel) override;
  Lobby* findLobby(GalaxyId lobby);
  // Queues the member-state answer on the backends of the lobby's other members.
  void tellMembers(GalaxyId lobby, LobbyMemberStateChange change);
  bool online() const { return running_ && signedIn_; }

  std::vector<std::string> calls_;
  std::optional<Error> error_;
  InitOptions options_;
  std::shared_ptr<ScriptedService> service_;
  // Read by the packet calls, which may run on another thread.
  std::atomic<bool> running_{false};
  std::atomic<bool> signedIn_{false};
  bool statsRetrieved_ = false;
  bool leaderboardsRetrieved_ = false;
  std::vector<std::pair<ListenerType, GalaxyListener*>> listeners_;
  std::vector<Pending> queue_;
  std::vector<std::string> unlocking_;  // set, not stored yet
  std::vector<std::string> stored_;
  std::map<std::string, int32_t> scores_;
  std::vector<GalaxyId> lastList_;
  std::map<std::string, std::string> presence_;
  std::vector<std::string> invites_;
};

}  // namespace platform::galaxy

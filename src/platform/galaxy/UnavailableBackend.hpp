/*
 * One object stands in for the backend and for each interface it hands out, so the accessors have
 * nothing else to create or own. Errors take one path: a call sets error_ through fail(), and
 * getError reads it back. No other state is kept, so calls need no particular order.
 */
#pragma once
// The backend of a build without a Galaxy library: start-up fails, and so
// does every other call (each records an Unavailable error). Nobody is ever
// signed in, no callback is ever delivered, no packet is sent or read.

#include <optional>

#include "platform/galaxy/Backend.hpp"
#include "platform/galaxy/IFriends.hpp"
#include "platform/galaxy/IListenerRegistrar.hpp"
#include "platform/galaxy/IMatchmaking.hpp"
#include "platform/galaxy/INetworking.hpp"
#include "platform/galaxy/IUtils.hpp"
#include "platform/galaxy/IStats.hpp"
#include "platform/galaxy/IUser.hpp"

namespace platform::galaxy {

// The interfaces are private bases, so outside code reaches their methods through an accessor:
// user().signInGalaxy(...) compiles, while the same call on the backend object does not. Only code
// inside the class may convert it to those bases, which is why the accessors are members. A pure
// virtual method added to one of the interfaces needs an override here, or the class can no longer
// be instantiated.
class UnavailableBackend : public Backend,
                           private IListenerRegistrar,
                           private IUser,
                           private IStats,
                           private IFriends,
                           private IMatchmaking,
                           private IUtils,
                           private INetworking {
 public:
  // The text is the same for each failure, so an error does not tell which call caused it.
  static constexpr const char* kMessage = "GOG Galaxy is not part of this build";

  void init(const InitOptions& options) override;
  // Returns a copy and clears nothing: after one failing call, each later query reports that
  // error, even when a packet call or an accessor came in between.
  std::optional<Error> getError() override { return error_; }
  IListenerRegistrar& listenerRegistrar() override;
  IUser& user() override;
  IStats& stats() override;
  IFriends& friends() override;
  IMatchmaking& matchmaking() override;
  IUtils& utils() override;
  INetworking& networking() override;
  void processData() override;
  void shutdown() override;

 private:
  void fail();

  void registerListener(ListenerType type, GalaxyListener* listener) override;
  void unregisterListener(ListenerType type, GalaxyListener* listener) override;
  void signInGalaxy(bool requireOnline, IAuthListener* listener) override;
  // Asking is not free of effects: this query records an error too, so polling it sets error_ each
  // time.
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
  // The packet calls answer false and record nothing: they may run on a
  // network thread, and no error query follows them.
  bool sendP2PPacket(GalaxyId user, std::span<const uint8_t> data, P2PSendType type, uint8_t channel) override;
  bool isP2PPacketAvailable(uint32_t& size, uint8_t channel) override;
  bool readP2PPacket(std::span<uint8_t> dest, uint32_t& size, GalaxyId& sender, uint8_t channel) override;

  // Empty until the first fail(), then set for the life of the object unless assigned from outside
  // fail(). It has no lock, so a method that may run on a network thread must not call fail().
  std::optional<Error> error_;
};

}  // namespace platform::galaxy

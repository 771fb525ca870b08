#pragma once
// The Galaxy "cloud" that scripted backends share: the lobbies every user
// of it sees, the ids new lobbies get, and an in-memory packet pipe between
// its users. A ScriptedBackend made on its own has a service of its own;
// a second one made with the first's service() is another user of the same
// cloud (another game in the same process), so two users can find each
// other's lobbies and exchange packets.
//
// Packets: each is filed under its recipient and channel and read in the
// order sent (the pipe loses nothing, reliable or not). Every send is also
// logged (sent()). The pipe is guarded by a mutex: network threads and the
// main thread may use it at once. The lobby store is main-thread only.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/galaxy/GalaxyTypes.hpp"

namespace platform::galaxy {

class ScriptedBackend;

class ScriptedService {
 public:
  struct Lobby {
    GalaxyId owner = 0;
    LobbyType type = LobbyType::Public;
    uint32_t maxMembers = 4;
    bool joinable = true;
    std::vector<GalaxyId> members;
    std::map<std::string, std::string> data;
  };

  struct Packet {
    GalaxyId from = 0;
    GalaxyId to = 0;
    uint8_t channel = 0;
    bool reliable = false;
    std::vector<uint8_t> bytes;
  };

  std::map<GalaxyId, Lobby> lobbies;
  GalaxyId nextLobbyId = 7000000000000000001ull;

  // --- the packet pipe (thread-safe) ------------------------------------------------
  void post(GalaxyId from, GalaxyId to, std::span<const uint8_t> bytes, uint8_t channel, bool reliable);
  // The length of the next packet for `to` on `channel`; false when none waits.
  bool peek(GalaxyId to, uint8_t channel, uint32_t& size);
  // Takes that packet: at most dest.size() bytes are copied (`size` says how
  // many), the rest is lost.
  bool take(GalaxyId to, uint8_t channel, std::span<uint8_t> dest, uint32_t& size, GalaxyId& sender);
  // Packets waiting for `to` on `channel`.
  size_t waiting(GalaxyId to, uint8_t channel);
  // Every packet sent, in order.
  std::vector<Packet> sent();
  void clearSent();

  // --- the users (main thread) ---------------------------------------------------------
  // Every backend of this service, in the order they were made.
  const std::vector<ScriptedBackend*>& users() const { return users_; }
  void join(ScriptedBackend* user) { users_.push_back(user); }
  void leave(ScriptedBackend* user);

 private:
  std::mutex mutex_;
  std::map<std::pair<GalaxyId, uint8_t>, std::deque<Packet>> inbox_;
  std::vector<Packet> sent_;
  std::vector<ScriptedBackend*> users_;
};

}  // namespace platform::galaxy

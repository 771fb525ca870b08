#pragma once
// Two scripted Galaxy users in one process: the host's game (its backend
// installed) and a guest's, a second user of the same scripted service, so
// the two share lobbies and a packet pipe. The lobby service's statics are
// one set for both games; `asGuest` runs a step as the guest's game by
// installing its backend for the step. Both start signed in.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gog/GoGNetwork.hpp"
#include "platform/galaxy/Galaxy.hpp"
#include "platform/galaxy/IUser.hpp"
#include "platform/galaxy/ScriptedBackend.hpp"
#include "platform/galaxy/ScriptedService.hpp"

namespace goggtest {

class GalaxyPair : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& b : {host, guest}) {
      platform::galaxy::Galaxy::setBackend(b);
      platform::galaxy::Galaxy::init(platform::galaxy::InitOptions{});
      platform::galaxy::Galaxy::user().signInGalaxy();
      platform::galaxy::Galaxy::processData();
    }
    platform::galaxy::Galaxy::setBackend(host);
  }
  void TearDown() override {
    gog::GoGNetwork::shutdown();
    platform::galaxy::Galaxy::setBackend(nullptr);
  }
  // Both games in a lobby, as far as the packet reads care.
  void inLobby() {
    gog::GoGNetwork::state = 1;
    gog::GoGNetwork::gogLobby = 31;
  }
  template <class F>
  auto asGuest(F f) {
    platform::galaxy::Galaxy::setBackend(guest);
    struct Back {
      std::shared_ptr<platform::galaxy::ScriptedBackend> b;
      ~Back() { platform::galaxy::Galaxy::setBackend(b); }
    } back{host};
    return f();
  }
  // The sizes of the packets sent since the last call, in order.
  std::vector<size_t> sentSizes() {
    std::vector<size_t> out;
    for (auto& p : host->service()->sent()) out.push_back(p.bytes.size());
    host->service()->clearSent();
    return out;
  }

  static std::shared_ptr<platform::galaxy::ScriptedBackend> makeGuest(
      const std::shared_ptr<platform::galaxy::ScriptedBackend>& of) {
    auto g = std::make_shared<platform::galaxy::ScriptedBackend>(of->service());
    g->userId = 555;
    return g;
  }

  std::shared_ptr<platform::galaxy::ScriptedBackend> host = std::make_shared<platform::galaxy::ScriptedBackend>();
  std::shared_ptr<platform::galaxy::ScriptedBackend> guest = makeGuest(host);
  const int64_t hostId = static_cast<int64_t>(host->userId);
  const int64_t guestId = 555;
};

}  // namespace goggtest

#pragma once
// A local game for the id request tests: areas numbered by hand, events
// framed and received as the session does (through `Server::frame` and
// `Server::handleEvent`), a joined game whose player watcher waits for ids
// and sends into `log`, and the ids a recording connection was answered.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/LocalGameFixture.hpp"
#include "orvex/common/Dequeue.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/io/Zlib.hpp"

namespace nettest {

// The low 24 bits of an id as the bodies carry them.
inline Bytes u24(int32_t id) {
  return {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id >> 16)};
}

// A message of `code` whose body travels deflated.
inline Bytes deflated(uint8_t code, const Bytes& body) {
  Bytes m = {code};
  const Bytes packed = rt::io::Zlib::deflate(body.data(), body.size(), rt::io::Zlib::Format::Zlib, 8);
  m.insert(m.end(), packed.begin(), packed.end());
  return m;
}

class IdEventsFixture : public areatest::LocalGameFixture {
 protected:
  void SetUp() override {
    LocalGameFixture::SetUp();
    mining::world::Area::resetIds();
    mining::network::Server::registerAll();
  }
  void TearDown() override {
    using mining::network::Client;
    if (Client::instance) Client::instance->watch = nullptr;
    Client::instance = nullptr;
    mining::network::Server::instance = nullptr;
    mining::world::Area::__WRITE_IDS = false;
    LocalGameFixture::TearDown();
  }

  static rt::Ref<mining::world::Area> numbered(int32_t id) {
    auto a = rt::make<mining::world::Area>(rt::String(), -1);
    a->__loadId(id);
    return a;
  }
  // The event as the session frames it (its code, then the body, deflated
  // when the event asks).
  Bytes message(const rt::Ref<mining::network::event::NetworkEvent>& e) {
    std::vector<uint8_t> m;
    EXPECT_TRUE(mining::network::Server::frame(e, users, 0, m));
    return m;
  }
  // The message received as the session takes it: the executed event, or
  // null.
  rt::Ref<mining::network::event::NetworkEvent> receive(const Bytes& m, mining::network::IConnection* from) {
    return mining::network::Server::handleEvent(m.data(), m.size(), from, users, -1);
  }
  // This game joined, with a player watcher whose queues wait for ids.
  rt::Ref<mining::network::WatchPlayer> join() {
    using mining::network::Client;
    Client::instance = rt::make<Client>();
    auto watch = rt::make<mining::network::WatchPlayer>(rt::EmptyTag{});
    watch->object_queue = rt::make<orvex::common::Dequeue>();
    watch->structure_queue = rt::make<orvex::common::Dequeue>();
    watch->sendEvent = log.send();
    Client::instance->watch = watch;
    return watch;
  }
  // The host's copy of `user`'s player, standing at (x, y) of `where` (the
  // host checks the area and the reach of what a joined game places).
  void standIn(const char* user, const rt::Ref<mining::world::Area>& where, int32_t x, int32_t y) {
    if (!app->remotePlayers) app->remotePlayers = rt::make<rt::DynStringMap>();
    auto p = app->remotePlayers->get(rt::String(user)).as<mining::Player>();
    if (!p) {
      p = rt::make<mining::Player>(
          nullptr,
          rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
              rt::Xml::parseElement(rt::String("<player id='hero' health='20'/>")), rt::String("data/core/"))),
          rt::Dynamic(0), rt::Dynamic(0));
      app->remotePlayers->set(rt::String(user), rt::Dynamic(p));
    }
    p->set_area(where);
    p->xPos = x;
    p->yTile = y;
  }
  // The ids of the `Answer` events the connection was sent, in order.
  template <class Answer>
  static std::vector<int32_t> answers(const RecordingConnection& c) {
    std::vector<int32_t> out;
    for (const auto& e : c.sent)
      if (auto a = rt::as<Answer>(e)) out.push_back(a->id);
    return out;
  }

  const mining::network::event::Users users = nettest::users({"host", "bob", "cid"});
  SentEvents log{users};
};

}  // namespace nettest

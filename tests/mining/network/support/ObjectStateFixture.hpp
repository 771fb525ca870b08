#pragma once
// A hosting game's side of the object events: the placed fuel-burning
// objects' game (the area "field", item definitions from XML text, logged
// lines) with the local player, the session's event codes registered, a
// user list, and the receipt of an event as the session frames it on its
// channel and decodes it from bob's game (`deliver`, `deliverBody`). An
// object in the field with a fixed id (`withId`, `placedAs`) gives fixed header bytes;
// `receiveFromBob` also lets a recording host pass the event on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/network/Server.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/world/support/FuelObjectFixture.hpp"
#include "orvexfl/TouchAdapter.hpp"

namespace nettest {

class ObjectStateFixture : public fueltest::FuelObjectFixture {
 protected:
  void SetUp() override {
    FuelObjectFixture::SetUp();
    me = local();
    mining::network::Server::registerAll();
    // Bob's player on the host, in the field by the objects its game acts on
    // (the host checks the area and the reach); not in the field's layer.
    bobsPlayer = remote();
    bobsPlayer->set_area(field);
    if (!app->remotePlayers) app->remotePlayers = rt::make<rt::DynStringMap>();
    if (!app->remotePlayers->exists(rt::String("bob"))) app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bobsPlayer));
  }
  void TearDown() override {
    mining::network::Server::instance = nullptr;
    orvexfl::TouchAdapter::__is_action_key = false;
    me = nullptr;
    bobsPlayer = nullptr;
    FuelObjectFixture::TearDown();
  }

  // The object in the field under the id.
  template <class T>
  static rt::Ref<T> placedAs(const rt::Ref<T>& o, const rt::Ref<mining::world::Area>& where, int32_t id) {
    where->addObject(o);
    o->__loadId(id);
    return o;
  }
  template <class T>
  rt::Ref<T> withId(const std::string& xml, int32_t id) {
    return placedAs(make<T>(xml), field, id);
  }
  // The three header bytes of an id.
  static Bytes idBytes(int32_t id) {
    return {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>((id >> 8) & 0xFF),
            static_cast<uint8_t>((id >> 16) & 0xFF)};
  }

  // The event framed on the channel it asks for bob and received from bob's
  // game: the event the session ran, or null.
  rt::Ref<mining::network::event::NetworkEvent> deliver(const rt::Ref<mining::network::event::NetworkEvent>& e) {
    const int32_t channel = e->getChannel(rt::String("bob"), list);
    std::vector<uint8_t> message;
    EXPECT_TRUE(mining::network::Server::frame(e, list, channel, message));
    return mining::network::Server::handleEvent(message.data(), message.size(), &bobsLine, list,
                                                channel > 0 ? channel : -1);
  }
  // The event as a joined game receives it from its host (which checked it).
  rt::Ref<mining::network::event::NetworkEvent> deliverFromHost(const rt::Ref<mining::network::event::NetworkEvent>& e) {
    const int32_t channel = e->getChannel(rt::String("host"), list);
    std::vector<uint8_t> message;
    EXPECT_TRUE(mining::network::Server::frame(e, list, channel, message));
    return mining::network::Server::handleEvent(message.data(), message.size(), nullptr, list,
                                                channel > 0 ? channel : -1);
  }
  rt::Ref<mining::network::event::NetworkEvent> deliverBodyFromHost(int32_t code, const Bytes& body) {
    Bytes message = cat({{static_cast<uint8_t>(code)}, body});
    return mining::network::Server::handleEvent(message.data(), message.size(), nullptr, list, -1);
  }
  // A raw body of the code received from bob on the stream.
  rt::Ref<mining::network::event::NetworkEvent> deliverBody(int32_t code, const Bytes& body) {
    Bytes message = cat({{static_cast<uint8_t>(code)}, body});
    return mining::network::Server::handleEvent(message.data(), message.size(), &bobsLine, list, -1);
  }
  // The body read as bob's game sent it, run with bob's connection and, when
  // it ran, passed on by a recording host (`passedOn`).
  template <class E>
  rt::Ref<E> receiveFromBob(const Bytes& body) {
    mining::network::Server::instance = recordingServer();
    auto e = readBody<E>(body, list);
    passedOn = e->run(&bobsLine) && mining::network::Server::instance->forwardEvent(e, rt::String("bob"));
    return e;
  }

  rt::Ref<mining::Player> me;
  // Bob's player as the host holds it.
  rt::Ref<mining::Player> bobsPlayer;
  const mining::network::event::Users list = users({"host", "bob", "cid"});
  RecordingConnection bobsLine{rt::String("bob")};
  bool passedOn = false;
};

}  // namespace nettest

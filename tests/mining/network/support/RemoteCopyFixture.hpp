#pragma once
// A hosting game's side of the player events: the host's own player, the
// copy it keeps of bob's player (a remote player of the same type, with
// equipment slots "head" and "body" and the vanity slot "vanity_head"), the
// session's user list, item definitions from XML text, and the receipt of an
// event from bob: read against the list, run with bob's connection and
// passed on through a recording host session; the lines the game logs.

#include <gtest/gtest.h>

#include <string>

#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"

namespace nettest {

class RemoteCopyFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    mining::item::ItemInfo::reset();
    const std::string slots =
        "<slot id='head' priority='5'/><slot id='body' priority='4'/><slot id='vanity_head' priority='-1' vanity='true'/>";
    hostPlayer = local(type(slots));
    bob = remote(type(slots));
    app->remotePlayers = rt::make<rt::DynStringMap>();
    app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bob));
    model_test::traces().clear();
    oldTrace_ = rt::Trace::setFunction(&model_test::captureTrace);
  }
  void TearDown() override {
    rt::Trace::setFunction(oldTrace_);
    mining::network::Server::instance = nullptr;
    hostPlayer = nullptr;
    bob = nullptr;
    mining::item::ItemInfo::reset();
    LocalPlayerFixture::TearDown();
  }

  // Registers an item definition and gives it back.
  static rt::Ref<mining::item::ItemInfo> def(const std::string& xml) {
    rt::Ref<orvexfl::XmlPath> v = model_test::view(xml);
    mining::item::ItemInfo::loadItem(v);
    return mining::item::ItemInfo::_get(v->get(rt::String("id")));
  }

  // The body as bob's game sends it, received here: read, run with bob's
  // connection and, when it ran, passed on by a recording host session.
  // Whether the host passed it on is in `passedOn`.
  template <class E>
  rt::Ref<E> receiveFromBob(const Bytes& body) {
    mining::network::Server::instance = recordingServer();
    auto e = readBody<E>(body, list);
    passedOn = e->run(&bobsLine) && mining::network::Server::instance->forwardEvent(e, rt::String("bob"));
    return e;
  }

  rt::Ref<mining::Player> hostPlayer;
  rt::Ref<mining::Player> bob;
  const mining::network::event::Users list = users({"host", "bob", "cid"});
  RecordingConnection bobsLine{rt::String("bob")};
  bool passedOn = false;

  // Whether a line logged since the start contains `text`.
  static bool logged(const std::string& text) {
    for (const std::string& l : model_test::traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  rt::TraceFn oldTrace_ = nullptr;
};

}  // namespace nettest

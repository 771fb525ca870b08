#pragma once
// A running game for the object and enemy network events: the local player,
// the area "field", and enemies of a definition "wolf" over the tile
// "wolf_t" (idle, walk and dig animations of 2 frames of 4 units), each with
// a known id and, when shown, its sprite on the stage. The host or joined
// session an event sees is set per test (`Server::instance`,
// `Client::instance`) and cleared afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemyRenderer.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace nettest {

class ShownEnemyFixture : public playertest::LocalPlayerFixture {
 protected:
  static constexpr int32_t T = 16;

  void SetUp() override {
    LocalPlayerFixture::SetUp();
    tiles::Tile::setTile(rt::String("wolf_t"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='wolf_t'/>")));
    for (const char* s : {"idle", "walk", "dig"})
      tiles::TileAnimation::setAnimation(rt::String(std::string("wolf_t.") + s),
                                         rt::Xml::parseElement(rt::String("<animation count='2' length='4'/>")));
    local();
    mining::network::Server::registerAll();
    // The joined players' copies on the host stand in the field, where
    // their games run its enemies (the host checks the area).
    if (!app->remotePlayers) app->remotePlayers = rt::make<rt::DynStringMap>();
    for (const char* name : {"bob", "cid"}) {
      rt::Ref<mining::Player> p = remote();
      p->set_area(field);
      app->remotePlayers->set(rt::String(name), rt::Dynamic(p));
    }
  }
  void TearDown() override {
    for (const auto& r : shown)
      if (r->get_parent()) r->get_parent()->removeChild(r);
    shown.clear();
    mining::network::Server::instance = nullptr;
    mining::network::Client::instance = nullptr;
    orvexfl::TouchAdapter::__is_action_key = false;
    LocalPlayerFixture::TearDown();
  }

  static rt::Ref<mining::enemy::EnemyInfo> wolf() {
    return rt::make<mining::enemy::EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<enemy id='wolf' tile='wolf_t' health='20' width='16' height='16'/>")),
        rt::String(""))));
  }
  // An enemy standing in the field at pixel (x, y) under the id.
  rt::Ref<mining::enemy::Enemy> enemy(int32_t id, int32_t x = 4 * T, int32_t y = 4 * T) {
    auto e = rt::make<mining::enemy::Enemy>(wolf(), x, y);
    field->addObject(e);
    e->__loadId(id);
    return e;
  }
  // The enemy's sprite, made and put on the stage (or only made).
  rt::Ref<mining::enemy::EnemyRenderer> show(const rt::Ref<mining::enemy::Enemy>& e, bool onStage = true) {
    rt::Ref<mining::enemy::EnemyRenderer> r = rt::create<mining::enemy::EnemyRenderer>(e);
    e->renderer = r;
    if (onStage) platform::Lib::stage()->addChild(r);
    shown.push_back(r);
    return r;
  }
  static void step(const rt::Ref<mining::enemy::EnemyRenderer>& r, int frames) {
    for (int i = 0; i < frames; ++i) r->advanceFrame(1);
  }

  // The event as the session frames it for its own channel, and that
  // message received from `from` as the receiving game takes it: the
  // executed event, or null.
  rt::Ref<mining::network::event::NetworkEvent> deliver(const rt::Ref<mining::network::event::NetworkEvent>& e,
                                                        mining::network::IConnection* from) {
    const int32_t channel = e->getChannel(rt::String("ann"), users);
    std::vector<uint8_t> m;
    EXPECT_TRUE(mining::network::Server::frame(e, users, channel, m));
    return mining::network::Server::handleEvent(m.data(), m.size(), from, users, channel > 0 ? channel : -1);
  }

  const mining::network::event::Users users = nettest::users({"ann", "bob", "cid"});
  std::vector<rt::Ref<mining::enemy::EnemyRenderer>> shown;
};

}  // namespace nettest

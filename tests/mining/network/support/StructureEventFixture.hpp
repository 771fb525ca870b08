#pragma once
// A hosting game's side of the structure events: structures and item
// definitions made from XML text, the session's user list, and the receipt
// of an event from bob's game through the session's own framing: the event
// is serialised as it goes out (code byte, body, deflated when it asks), then
// the structure ids are re-seeded as the receiving game holds them (its own
// copy of the structure under the id) and the host decodes, checks and runs
// the message with bob's connection. The lines the game logs are captured.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/support/LocalGameFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Zlib.hpp"

namespace nettest {

class StructureEventFixture : public areatest::LocalGameFixture {
 protected:
  void SetUp() override {
    LocalGameFixture::SetUp();
    mining::structure::Structure::resetIds();
    mining::item::ItemInfo::reset();
    mining::network::Server::registerAll();
    // Bob's player on the host, where bob's game acts (see `receive`).
    bobsPlayer = rt::make<mining::Player>(
        nullptr,
        rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
            rt::Xml::parseElement(rt::String("<player id='hero' health='20'/>")), rt::String("data/core/"))),
        rt::Dynamic(0), rt::Dynamic(0));
    if (!app->remotePlayers) app->remotePlayers = rt::make<rt::DynStringMap>();
    app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bobsPlayer));
    model_test::traces().clear();
    oldTrace_ = rt::Trace::setFunction(&model_test::captureTrace);
  }
  void TearDown() override {
    rt::Trace::setFunction(oldTrace_);
    orvexfl::TouchAdapter::__is_action_key = false;
    mining::network::Server::instance = nullptr;
    if (app->remotePlayers) app->remotePlayers->set(rt::String("bob"), rt::Dynamic());
    bobsPlayer = nullptr;
    mining::item::ItemInfo::reset();
    mining::structure::Structure::resetIds();
    LocalGameFixture::TearDown();
  }

  // Registers an item definition and gives it back.
  static rt::Ref<mining::item::ItemInfo> def(const std::string& xml) {
    rt::Ref<orvexfl::XmlPath> v = model_test::view(xml);
    mining::item::ItemInfo::loadItem(v);
    return mining::item::ItemInfo::_get(v->get(rt::String("id")));
  }
  // Registers a recipe and gives it back.
  static rt::Ref<mining::item::Recipe> recipe(const std::string& xml) {
    auto r = rt::make<mining::item::Recipe>(rt::Ref<orvexfl::IXml>(model_test::view(xml)));
    mining::item::Recipe::addRecipe(r);
    return r;
  }
  // A structure of the definition, registered under `id` (none when negative).
  template <class T = mining::structure::Structure>
  static rt::Ref<T> make(const std::string& xml, int32_t id = -1) {
    auto s = rt::cast<T>(objects_test::structureInfo(xml)->create(0, 0));
    if (id >= 0) s->__loadId(id);
    return s;
  }

  // The event as the session frames it for bob, on the reliable stream.
  Bytes message(const rt::Ref<mining::network::event::NetworkEvent>& e) {
    std::vector<uint8_t> m;
    EXPECT_EQ(e->getChannel(rt::String("bob"), list), 0) << "the reliable stream";
    EXPECT_TRUE(mining::network::Server::frame(e, list, 0, m));
    if (!m.empty()) { EXPECT_EQ(m[0], e->getCode()) << "the code byte first"; }
    return m;
  }
  // The message as the receiving game takes it, where `copy` (null: nothing)
  // holds structure id `id`: the event it ran, or null when it was dropped.
  rt::Ref<mining::network::event::NetworkEvent> receive(const Bytes& m,
                                                         const rt::Ref<mining::structure::Structure>& copy,
                                                         int32_t id) {
    mining::structure::Structure::resetIds();
    if (copy) copy->__loadId(id);
    // Bob's player stands at the structure its game acts on, as a player
    // does (the host checks the reach).
    if (copy && copy->getArea()) {
      bobsPlayer->set_area(copy->getArea());
      bobsPlayer->xPos = copy->xPos;
      bobsPlayer->yTile = copy->yPos;
    }
    return mining::network::Server::handleEvent(m.data(), m.size(), fromHost ? nullptr : &bobsLine, list, -1);
  }
  // Sent by bob's game about its structure, run here on `copy`.
  rt::Ref<mining::network::event::NetworkEvent> deliver(const rt::Ref<mining::network::event::NetworkEvent>& e,
                                                         const rt::Ref<mining::structure::Structure>& copy,
                                                         int32_t id) {
    return receive(message(e), copy, id);
  }
  // A body of code `code` as written by hand, framed (deflated when
  // `deflate`) and run here on `copy`.
  rt::Ref<mining::network::event::NetworkEvent> deliverBody(int32_t code, const Bytes& body,
                                                             const rt::Ref<mining::structure::Structure>& copy,
                                                             int32_t id, bool deflate = false) {
    Bytes m = {static_cast<uint8_t>(code)};
    const Bytes packed =
        deflate ? rt::io::Zlib::deflate(body.data(), body.size(), rt::io::Zlib::Format::Zlib, 8) : body;
    m.insert(m.end(), packed.begin(), packed.end());
    return receive(m, copy, id);
  }

  // Whether a line logged since the start contains `text`.
  static bool logged(const std::string& text) {
    for (const std::string& l : model_test::traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // Whether the session logged a message error (a malformed message).
  static bool messageError() { return logged("Message Error"); }

  const mining::network::event::Users list = users({"host", "bob", "cid"});
  RecordingConnection bobsLine{rt::String("bob")};
  // Received as a joined game takes its host's events (unchecked), not as
  // the host takes bob's.
  bool fromHost = false;
  // Bob's player as the host holds it (in no area until bob's game acts).
  rt::Ref<mining::Player> bobsPlayer;

 private:
  rt::TraceFn oldTrace_ = nullptr;
};

}  // namespace nettest

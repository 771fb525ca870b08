#pragma once
// A running game for the job tests: noon on the game clock, the local
// player (in no area), NPC definitions made from XML text, NPCs placed at a
// tile of an ASCII area, their sprites made as the area view makes them, an
// event recorder, and a switch that turns this game into one that only shows
// an area (a joined session, the fake of tests/mining/npc/support, in
// which the player stands elsewhere).
//
// `shown(area)` gives the area a renderer (it is displayed); without it the
// area is away. Tile ids: the area tests' registered tiles ("dirt" front,
// "stone" back, "copper" ore).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/seam/Session.hpp"
#include "mining/npc/DefaultNPCIdle.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Subscription.hpp"

namespace job_test {

using ascii_area::AsciiArea;
using mining::npc::DefaultNPCIdle;
using mining::npc::NPC;
using mining::npc::NPCInfo;
using mining::npc::NPCRenderer;
using mining::world::Area;

// Records the events of the given types dispatched on a target.
struct Recorder {
  std::vector<rt::Ref<rt::Event>> events;
  std::vector<rt::Subscription> subs;
  Recorder(const rt::Ref<rt::EventDispatcher>& target, std::initializer_list<const char*> types) {
    for (const char* t : types)
      subs.emplace_back(target, rt::Atom(t), rt::fn([this](rt::Ref<rt::Event> e) { events.push_back(e); }));
  }
  size_t size() const { return events.size(); }
};

class JobFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    app->game_time = 12;
    me = local();
    orvexfl::TouchAdapter::__is_action_key = false;
  }
  void TearDown() override {
    mining::network::Client::instance = nullptr;
    mining::network::Server::instance = nullptr;
    npctest::FakeSession::uninstall();
    orvexfl::TouchAdapter::__is_action_key = false;
    orvexfl::OrvexFL::listeners = nullptr;
    me = nullptr;
    LocalPlayerFixture::TearDown();
  }

  // A definition <npc id='worker' ATTRS>INNER</npc>.
  static rt::Ref<NPCInfo> define(const std::string& attrs = "", const std::string& inner = "",
                                 const std::string& id = "worker") {
    return rt::make<NPCInfo>(rt::Ref<orvexfl::IXml>(
        model_test::view("<npc id='" + id + "' " + attrs + ">" + inner + "</npc>")));
  }
  // An NPC of the definition standing at tile (tx, ty) of the area.
  static rt::Ref<NPC> place(const rt::Ref<NPCInfo>& info, const rt::Ref<Area>& area, int32_t tx, int32_t ty) {
    rt::Ref<NPC> n = rt::as<NPC>(info->create(rt::Dynamic(tx * 16), rt::Dynamic(ty * 16)));
    EXPECT_TRUE(n);
    if (n && area) area->addObject(n);
    return n;
  }
  // The NPC's sprite, made and attached as the area view would.
  static rt::Ref<NPCRenderer> sprite(const rt::Ref<NPC>& n) {
    rt::Ref<NPCRenderer> r = rt::create<NPCRenderer>(n);
    n->renderer = r;
    return r;
  }
  // The area is displayed here.
  static void shown(const rt::Ref<Area>& area) { area->renderer = rt::make<mining::renderer::AreaRenderer>(); }
  // This game only shows areas: a joined session whose player stands in no
  // area. Returns the session.
  rt::Ref<npctest::FakeSession> onlyShows() {
    rt::Ref<npctest::FakeSession> s = npctest::FakeSession::install();
    s->join("bob", rt::Dynamic(me));
    return s;
  }
  // Whether a trace line since the last clear contains `text`.
  static bool traced(const std::string& text) {
    for (const std::string& l : areatest::logLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  static void clearTraces() { areatest::logLines().clear(); }
  // The NPC's job as the base class.
  static rt::Ref<DefaultNPCIdle> jobOf(const rt::Ref<NPC>& n) { return rt::as<DefaultNPCIdle>(n->idle); }

  rt::Ref<mining::Player> me;
};

}  // namespace job_test

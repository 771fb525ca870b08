// What the object watcher sends of an NPC: its moves, showing and path
// requests always, the rest only while this game acts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/network/WatchObject.hpp"
#include "mining/network/event/NpcRunFrom.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/Talking.hpp"
#include "mining/npc/support/NpcFixture.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace npctest {
namespace {

class NPCWatchTest : public NpcFixture {};

std::vector<int32_t> codes(const nettest::RecordingSend& out) {
  std::vector<int32_t> c;
  for (const auto& e : out.events) c.push_back(e->getCode());
  return c;
}

std::vector<std::string> list(const rt::Ref<rt::Array<rt::String>>& a) {
  std::vector<std::string> out;
  for (const rt::String& s : a->items()) out.push_back(s.std());
  return out;
}

TEST_F(NPCWatchTest, MovesAndPathRequestsGoOutAlwaysTheRestWhileThisGameActs) {
  auto n = npc(def("<npc id='w'/>"), 0, 0, false);
  nettest::RecordingSend out;
  auto watch = rt::make<mining::network::WatchObject>(n, out.fn);
  orvexfl::TouchAdapter::__is_action_key = false;
  n->onCancel(false);
  n->beginPath();  // no area: asks for it
  n->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(mining::npc::NPC::MOVE_TO, rt::Dynamic()));
  n->talking->set(rt::Dynamic(remote()));
  // The path request goes out; the plain move's class is not in the program
  // yet, so the watcher records its kind.
  EXPECT_EQ(codes(out), (std::vector<int32_t>{125}));
  EXPECT_EQ(list(watch->sentKinds), (std::vector<std::string>{"move_to"}));
  orvexfl::TouchAdapter::__is_action_key = true;
  n->onCancel(false);
  n->endTalk();
  // Fleeing from an object without an id names nothing the others know.
  auto from = npc(def("<npc id='f'/>"), 0, 0, false);
  from->__id = -1;
  n->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(mining::npc::NPC::RUN_FROM, rt::Dynamic(from)));
  from->__assignId();
  n->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(mining::npc::NPC::RUN_FROM, rt::Dynamic(from)));
  EXPECT_EQ(codes(out), (std::vector<int32_t>{125, 81, 118}));
  EXPECT_EQ(list(watch->sentKinds), (std::vector<std::string>{"move_to", "updated"}));
  ASSERT_EQ(out.of<mining::network::event::NpcRunFrom>().size(), 1u);
  EXPECT_EQ(out.of<mining::network::event::NpcRunFrom>()[0]->from.get(), from.get());
  orvexfl::TouchAdapter::__is_action_key = false;
  watch->stop();
}

}  // namespace
}  // namespace npctest

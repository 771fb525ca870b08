// What the object watcher sends of an NPC: its moves, showing and path
// requests always, the rest (talk included) only while this game acts.

#include <gtest/gtest.h>

#include <vector>

#include "mining/network/WatchObject.hpp"
#include "mining/network/event/NpcMoveTo.hpp"
#include "mining/network/event/NpcRunFrom.hpp"
#include "mining/network/event/NpcTalking.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/Talking.hpp"
#include "mining/npc/support/NpcFixture.hpp"
#include "orvex/common/Node.hpp"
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

TEST_F(NPCWatchTest, MovesAndPathRequestsGoOutAlwaysTheRestWhileThisGameActs) {
  auto n = npc(def("<npc id='w'/>"), 0, 0, false);
  nettest::RecordingSend out;
  auto watch = rt::make<mining::network::WatchObject>(n, out.fn);
  orvexfl::TouchAdapter::__is_action_key = false;
  n->onCancel(false);
  n->beginPath();  // no area: asks for it
  // A move without its target names nothing; one with it goes out.
  n->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(mining::npc::NPC::MOVE_TO, rt::Dynamic()));
  n->dispatchEvent(
      rt::make<orvexfl::events::ObjectEvent>(mining::npc::NPC::MOVE_TO, rt::Dynamic(rt::make<orvex::common::Node>(3, 4))));
  n->talking->set(rt::Dynamic(remote()));
  // The path request and the move go out; the talk changed outside this
  // game's action does not.
  EXPECT_EQ(codes(out), (std::vector<int32_t>{125, 82}));
  ASSERT_EQ(out.of<mining::network::event::NpcMoveTo>().size(), 1u);
  EXPECT_EQ(out.of<mining::network::event::NpcMoveTo>()[0]->to->x, 3);
  EXPECT_TRUE(watch->sentKinds->items().empty());
  orvexfl::TouchAdapter::__is_action_key = true;
  n->onCancel(false);
  n->endTalk();
  // Fleeing from an object without an id names nothing the others know.
  auto from = npc(def("<npc id='f'/>"), 0, 0, false);
  from->__id = -1;
  n->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(mining::npc::NPC::RUN_FROM, rt::Dynamic(from)));
  from->__assignId();
  n->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(mining::npc::NPC::RUN_FROM, rt::Dynamic(from)));
  // The talk this game ended goes out as nobody.
  EXPECT_EQ(codes(out), (std::vector<int32_t>{125, 82, 81, 84, 118}));
  EXPECT_TRUE(watch->sentKinds->items().empty());
  ASSERT_EQ(out.of<mining::network::event::NpcTalking>().size(), 1u);
  EXPECT_TRUE(out.of<mining::network::event::NpcTalking>()[0]->talking.isNull());
  ASSERT_EQ(out.of<mining::network::event::NpcRunFrom>().size(), 1u);
  EXPECT_EQ(out.of<mining::network::event::NpcRunFrom>()[0]->from.get(), from.get());
  orvexfl::TouchAdapter::__is_action_key = false;
  watch->stop();
}

}  // namespace
}  // namespace npctest

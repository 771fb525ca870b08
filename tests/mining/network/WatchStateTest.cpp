#include "mining/network/WatchState.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "mining/network/event/AddQuest.hpp"
#include "mining/network/event/AddRecipe.hpp"
#include "mining/network/event/CompleteQuest.hpp"
#include "mining/TimeEvent.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/RemoveQuest.hpp"
#include "mining/network/event/RequestSave.hpp"
#include "mining/network/event/SetTimeEvent.hpp"
#include "mining/network/event/SetFirstRecipe.hpp"
#include "mining/network/event/UpdateAchievement.hpp"
#include "mining/network/event/UpdateContact.hpp"
#include "mining/network/event/UpdateDigCount.hpp"
#include "mining/network/event/UpdateFlag.hpp"
#include "mining/network/event/UpdateKillCount.hpp"
#include "mining/network/event/UpdateString.hpp"
#include "mining/network/event/UpdateVar.hpp"
#include "mining/network/support/RecordingNotices.hpp"
#include "mining/network/support/SendBlock.hpp"
#include "mining/support/StateFixture.hpp"
#include "orvexfl/TouchAdapter.hpp"

using mining::State;
using mining::network::WatchState;
namespace ev = mining::network::event;

namespace {

class WatchStateTest : public minetest::StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    WatchState::send = rt::fn([this](rt::Ref<ev::NetworkEvent> e) { sent.push_back(e); });
    orvexfl::TouchAdapter::__is_action_key = true;
  }
  void TearDown() override {
    orvexfl::TouchAdapter::__is_action_key = false;
    WatchState::send = nullptr;
    WatchState::SEND_TIME = false;
    sent.clear();
    StateFixture::TearDown();
  }
  // An empty event of the code, as the receiving game makes it.
  static rt::Ref<ev::NetworkEvent> empty(int32_t code) {
    static const std::map<int32_t, std::function<rt::Ref<ev::NetworkEvent>()>> kMake = {
        {27, [] { return rt::make<ev::AddQuest>(); }},          {28, [] { return rt::make<ev::RemoveQuest>(); }},
        {29, [] { return rt::make<ev::CompleteQuest>(); }},     {30, [] { return rt::make<ev::UpdateFlag>(); }},
        {31, [] { return rt::make<ev::UpdateVar>(); }},         {32, [] { return rt::make<ev::UpdateDigCount>(); }},
        {33, [] { return rt::make<ev::UpdateKillCount>(); }},   {34, [] { return rt::make<ev::UpdateString>(); }},
        {35, [] { return rt::make<ev::UpdateAchievement>(); }}, {36, [] { return rt::make<ev::UpdateContact>(); }},
        {37, [] { return rt::make<ev::AddRecipe>(); }},         {38, [] { return rt::make<ev::SetFirstRecipe>(); }},
    };
    return kMake.at(code)();
  }
  std::vector<rt::Ref<ev::NetworkEvent>> sent;
  nettest::RecordingNotices notices;
};

// Every relayed change, written, read back as its own event class and run
// on another game's state, makes that state equal to the first: their
// records match. What the replays change there is not relayed again.
TEST_F(WatchStateTest, RelayedChangesRebuildTheStateElsewhere) {
  defineAchievement("a");
  auto q = quest(R"(<quest id="q"/>)");
  auto gone = quest(R"(<quest id="gone"/>)");
  auto r = recipe("r");
  auto r2 = recipe("r2");
  auto here = rt::make<State>();
  auto watcher = rt::make<WatchState>(here);
  watcher->user = rt::String("ann");
  watcher->start();
  here->addQuest(q);
  here->addQuest(gone);
  here->removeQuest("gone");
  here->completeQuest(hero(), q, false);
  here->setFlag("f", true);
  here->setVar("v", -3);
  here->setTmpVar("t", 1);
  here->addDigCount("dirt", 2);
  here->addKillCount("slime", 1);
  here->setString("s", "x");
  here->setAchievement("a", true);
  here->setContact("npc", "hi", true);
  here->setContact("old", "bye", true);
  here->removeContact("old");
  here->addRecipe("k", r);
  here->addRecipe("k", r2);
  here->setFirstRecipe("k", r2);
  watcher->stop();
  size_t relayed = sent.size();
  here->setVar("after_stop", 1);
  EXPECT_EQ(sent.size(), relayed);
  here->setVar("after_stop", 0);
  here->vars->remove("after_stop");

  auto there = rt::make<State>();
  local = there;
  auto far = rt::make<WatchState>(there);
  far->start();
  std::vector<rt::Ref<ev::NetworkEvent>> toReplay = std::move(sent);
  sent.clear();
  // Received events run outside any local action.
  orvexfl::TouchAdapter::__is_action_key = false;
  for (const auto& e : toReplay) {
    SCOPED_TRACE(e->getCode());
    auto out = rt::make<rt::io::BytesOutput>();
    e->write(out, {});
    rt::Ref<ev::NetworkEvent> back = empty(e->getCode());
    back->read(input(out->getBytes()->data()), {});
    EXPECT_TRUE(back->run(nullptr));
  }
  far->stop();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(notices.texts.size(), 3u);  // the two taken quests and the completed one
  EXPECT_EQ(written(there), written(here));
  EXPECT_FALSE(there->hasTmpVar("t"));
}

TEST_F(WatchStateTest, EachAnnouncementBuildsItsOwnEventWithTheStoredValue) {
  auto q = quest(R"(<quest id="q"/>)");
  auto r = recipe("r");
  auto s = rt::make<State>();
  auto watcher = rt::make<WatchState>(s);
  watcher->user = rt::String("ann");
  watcher->start();
  s->addQuest(q);
  s->completeQuest(hero(), q, false);
  s->removeQuest("q");
  s->setFlag("f", true);
  s->setVar("v", 4);
  s->addDigCount("dirt", 2);
  s->addKillCount("slime", 3);
  s->setString("str", "x");
  s->setAchievement("a", true);
  s->setContact("npc", "hi", true);
  s->removeContact("npc");
  s->addRecipe("k", r);
  s->setFirstRecipe("k", r);
  watcher->stop();
  std::vector<int32_t> codes;
  for (const auto& e : sent) codes.push_back(e->getCode());
  EXPECT_EQ(codes, (std::vector<int32_t>{27, 29, 28, 30, 31, 32, 33, 34, 35, 36, 36, 37, 38}));
  ASSERT_EQ(sent.size(), 13u);
  EXPECT_EQ(rt::as<ev::AddQuest>(sent[0])->quest, q);
  EXPECT_EQ(rt::as<ev::AddQuest>(sent[0])->user.std(), "ann");
  EXPECT_EQ(rt::as<ev::CompleteQuest>(sent[1])->quest, q);
  EXPECT_EQ(rt::as<ev::RemoveQuest>(sent[2])->quest, q);
  EXPECT_TRUE(rt::as<ev::UpdateFlag>(sent[3])->value);
  EXPECT_EQ(rt::as<ev::UpdateVar>(sent[4])->value, 4);
  EXPECT_EQ(rt::as<ev::UpdateDigCount>(sent[5])->value, 2);
  EXPECT_EQ(rt::as<ev::UpdateKillCount>(sent[6])->value, 3);
  EXPECT_EQ(rt::as<ev::UpdateString>(sent[7])->value.std(), "x");
  EXPECT_TRUE(rt::as<ev::UpdateAchievement>(sent[8])->value);
  EXPECT_EQ(rt::as<ev::UpdateContact>(sent[9])->value.std(), "hi");
  EXPECT_EQ(rt::as<ev::UpdateContact>(sent[10])->id.std(), "npc");
  EXPECT_TRUE(rt::as<ev::UpdateContact>(sent[10])->value.isNull());
  EXPECT_EQ(rt::as<ev::AddRecipe>(sent[11])->structure.std(), "k");
  EXPECT_EQ(rt::as<ev::SetFirstRecipe>(sent[12])->recipe, r);
}

TEST_F(WatchStateTest, OnlyLocalActionsAreRelayedAndNothingWhileSendsAreBlocked) {
  auto s = rt::make<State>();
  auto watcher = rt::make<WatchState>(s);
  watcher->start();
  orvexfl::TouchAdapter::__is_action_key = false;
  s->setFlag("f", true);
  EXPECT_TRUE(sent.empty());
  orvexfl::TouchAdapter::__is_action_key = true;
  {
    nettest::SendBlock block;
    s->setFlag("f", false);
  }
  EXPECT_TRUE(sent.empty());
  s->setFlag("f", true);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->getCode(), ev::UpdateFlag::CODE);
}

// An announcement of "set_time" that carries no time sends nothing, whether
// or not time may be sent.
TEST_F(WatchStateTest, SetTimeWithoutATimeSendsNothingAndNoSenderThrows) {
  auto s = rt::make<State>();
  auto watcher = rt::make<WatchState>(s);
  watcher->start();
  auto timeEvent = rt::make<orvexfl::events::ObjectEvent>(rt::Atom("set_time"), rt::Dynamic());
  s->dispatchEvent(timeEvent);
  WatchState::SEND_TIME = true;
  s->dispatchEvent(timeEvent);
  EXPECT_TRUE(sent.empty());
  WatchState::send = nullptr;
  EXPECT_THROW(s->setFlag("f", true), rt::Throw);
}

// A joined game's clock set by a local action, while time may be sent, goes
// out as a SetTimeEvent; never from a hosting game or without the flag.
TEST_F(WatchStateTest, ALocalClockChangeSendsItsTimeFramesAndDirection) {
  auto s = rt::make<State>();
  auto watcher = rt::make<WatchState>(s);
  watcher->start();
  auto set = rt::make<mining::TimeEvent>(mining::TimeEvent::SET_TIME, 18.5, 40, false);
  s->dispatchEvent(set);
  EXPECT_TRUE(sent.empty());
  WatchState::SEND_TIME = true;
  s->dispatchEvent(set);
  ASSERT_EQ(sent.size(), 1u);
  auto time = rt::as<ev::SetTimeEvent>(sent[0]);
  ASSERT_TRUE(time);
  EXPECT_DOUBLE_EQ(time->time, 18.5);
  EXPECT_EQ(time->frames, 40);
  EXPECT_FALSE(time->forwards);
  orvexfl::TouchAdapter::__is_action_key = false;
  s->dispatchEvent(set);
  EXPECT_EQ(sent.size(), 1u);
  orvexfl::TouchAdapter::__is_action_key = true;
  mining::network::Server::instance = rt::make<mining::network::Server>();
  s->dispatchEvent(set);
  mining::network::Server::instance = nullptr;
  EXPECT_EQ(sent.size(), 1u);
}

// A joined game's save command announces "request_save": one RequestSave per
// announcement, also outside a local action; a hosting game sends none.
TEST_F(WatchStateTest, ASaveRequestGoesOutForEachAnnouncementOfAJoinedGame) {
  auto s = rt::make<State>();
  auto watcher = rt::make<WatchState>(s);
  watcher->start();
  orvexfl::TouchAdapter::__is_action_key = false;
  s->dispatchEvent(rt::make<rt::Event>(rt::Atom("request_save")));
  s->dispatchEvent(rt::make<rt::Event>(rt::Atom("request_save")));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(rt::as<ev::RequestSave>(sent[0]));
  EXPECT_TRUE(rt::as<ev::RequestSave>(sent[1]));
  mining::network::Server::instance = rt::make<mining::network::Server>();
  s->dispatchEvent(rt::make<rt::Event>(rt::Atom("request_save")));
  mining::network::Server::instance = nullptr;
  EXPECT_EQ(sent.size(), 2u);
  {
    nettest::SendBlock block;
    s->dispatchEvent(rt::make<rt::Event>(rt::Atom("request_save")));
  }
  EXPECT_EQ(sent.size(), 2u);
}

}  // namespace

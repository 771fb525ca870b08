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
#include "mining/effects/Scene.hpp"
#include "mining/network/event/ShowScene.hpp"
#include "mining/network/support/RecordingNotices.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/network/support/SendBlock.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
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
    send = rt::fn([this](rt::Ref<ev::NetworkEvent> e) { sent.push_back(e); });
    orvexfl::TouchAdapter::__is_action_key = true;
  }
  void TearDown() override {
    orvexfl::TouchAdapter::__is_action_key = false;
    mining::network::Server::instance = nullptr;
    send = nullptr;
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
  rt::Ref<WatchState> watch(const rt::Ref<State>& s) { return rt::make<WatchState>(rt::String("ann"), s, send); }
  std::vector<int32_t> codes() const {
    std::vector<int32_t> out;
    for (const auto& e : sent) out.push_back(e->getCode());
    return out;
  }
  // The session's send operation the watchers are given.
  rt::Ref<rt::Function> send;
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
  auto watcher = watch(here);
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
  auto far = watch(there);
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


// Each announcement builds its own event from the value the state holds
// after the change; a key the state does not hold reads as unset, 0 or null.
TEST_F(WatchStateTest, EachAnnouncementBuildsItsOwnEventWithTheStoredValue) {
  auto q = quest(R"(<quest id="q"/>)");
  auto r = recipe("r");
  auto s = rt::make<State>();
  auto watcher = watch(s);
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
  EXPECT_EQ(codes(), (std::vector<int32_t>{27, 29, 28, 30, 31, 32, 33, 34, 35, 36, 36, 37, 38}));
  ASSERT_EQ(sent.size(), 13u);
  EXPECT_EQ(rt::as<ev::AddQuest>(sent[0])->quest, q);
  EXPECT_EQ(rt::as<ev::AddQuest>(sent[0])->user.std(), "ann");
  EXPECT_EQ(rt::as<ev::CompleteQuest>(sent[1])->quest, q);
  EXPECT_EQ(rt::as<ev::CompleteQuest>(sent[1])->user.std(), "ann");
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
  EXPECT_EQ(rt::as<ev::AddRecipe>(sent[11])->recipe, r);
  EXPECT_EQ(rt::as<ev::SetFirstRecipe>(sent[12])->recipe, r);
  // Counters ride a sequenced channel whose low byte is the code.
  EXPECT_EQ(sent[5]->getChannel(rt::String("ann"), {}) & 0xFF, 32);
  EXPECT_EQ(sent[6]->getChannel(rt::String("ann"), {}) & 0xFF, 33);

  sent.clear();
  for (const char* type :
       {"update_flag", "update_var", "update_tile", "update_enemy", "update_string", "update_achievement"})
    s->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(type), rt::Dynamic(rt::String("absent"))));
  ASSERT_EQ(codes(), (std::vector<int32_t>{30, 31, 32, 33, 34, 35}));
  EXPECT_FALSE(rt::as<ev::UpdateFlag>(sent[0])->value);
  EXPECT_EQ(rt::as<ev::UpdateVar>(sent[1])->value, 0);
  EXPECT_EQ(rt::as<ev::UpdateDigCount>(sent[2])->value, 0);
  EXPECT_EQ(rt::as<ev::UpdateKillCount>(sent[3])->value, 0);
  EXPECT_TRUE(rt::as<ev::UpdateString>(sent[4])->value.isNull());
  EXPECT_FALSE(rt::as<ev::UpdateAchievement>(sent[5])->value);
  EXPECT_EQ(rt::as<ev::UpdateFlag>(sent[0])->id.std(), "absent");
  watcher->stop();
}

// What is sent only while this game acts and sends are open, through the
// host's own send: a change made with the flag clear, a change made while a
// replay that blocks sends runs, and everything after stop send nothing; a
// second stop is harmless.
TEST_F(WatchStateTest, OnlyLocalActionsGoOutThroughTheSessionAndNothingAfterStop) {
  auto host = nettest::recordingServer();
  send = rt::bind(host, &mining::network::Server::sendEvent);
  auto s = rt::make<State>();
  auto watcher = watch(s);
  orvexfl::TouchAdapter::__is_action_key = false;
  s->setFlag("f", true);
  s->setVar("v", 2);
  EXPECT_EQ(host->forwarded->length(), 0);
  orvexfl::TouchAdapter::__is_action_key = true;
  {
    nettest::SendBlock block;
    s->setFlag("f", false);
  }
  EXPECT_EQ(host->forwarded->length(), 0);
  s->setFlag("f", true);
  ASSERT_EQ(host->forwarded->length(), 1);
  EXPECT_EQ(host->forwarded->get(0).as<ev::NetworkEvent>()->getCode(), ev::UpdateFlag::CODE);
  watcher->stop();
  s->setFlag("f", false);
  s->dispatchEvent(rt::make<rt::Event>(rt::Atom("request_save")));
  watcher->stop();
  EXPECT_EQ(host->forwarded->length(), 1);
}

// The clock and the save request belong to the host: a joined game sends a
// local clock change (only while it acts) and every save request (also
// outside an action); a hosting game sends neither.
TEST_F(WatchStateTest, TheClockAndSaveRequestsGoOutFromAJoinedGameOnly) {
  struct Case {
    bool hosting;
    bool acting;
    std::vector<int32_t> codes;
  };
  const Case cases[] = {
      {false, true, {105, 106}},
      {false, false, {106}},
      {true, true, {}},
      {true, false, {}},
  };
  auto s = rt::make<State>();
  auto watcher = watch(s);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hosting ? "hosting" : "joined") + (c.acting ? ", acting" : ", replaying"));
    sent.clear();
    mining::network::Server::instance = c.hosting ? rt::make<mining::network::Server>() : nullptr;
    orvexfl::TouchAdapter::__is_action_key = c.acting;
    s->dispatchEvent(rt::make<mining::TimeEvent>(mining::TimeEvent::SET_TIME, 18.5, 40, false));
    s->dispatchEvent(rt::make<rt::Event>(rt::Atom("request_save")));
    EXPECT_EQ(codes(), c.codes);
  }
  mining::network::Server::instance = nullptr;
  orvexfl::TouchAdapter::__is_action_key = true;
  sent.clear();
  s->dispatchEvent(rt::make<mining::TimeEvent>(mining::TimeEvent::SET_TIME, 18.5, 40, false));
  s->dispatchEvent(rt::make<rt::Event>(rt::Atom("request_save")));
  ASSERT_EQ(sent.size(), 2u);
  auto time = rt::as<ev::SetTimeEvent>(sent[0]);
  EXPECT_DOUBLE_EQ(time->time, 18.5);
  EXPECT_EQ(time->frames, 40);
  EXPECT_FALSE(time->forwards);
  EXPECT_EQ(time->getChannel(rt::String("ann"), {}), 105);
  EXPECT_FALSE(time->shouldForward());
  EXPECT_EQ(sent[1]->getChannel(rt::String("ann"), {}), 106);
  EXPECT_TRUE(sent[1]->blockSendEvents());
  // A "set_time" that carries no time sends nothing.
  s->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("set_time"), rt::Dynamic()));
  EXPECT_EQ(sent.size(), 2u);
  watcher->stop();
}

// A scene shown to the local player goes out as a ShowScene about it; an
// announcement without a scene, or without a pair, sends nothing, and nor
// does "add_quest" without a quest.
TEST_F(WatchStateTest, AShownSceneNamesTheLocalPlayerAndNeedsAScene) {
  auto scene = rt::make<mining::effects::Scene>(rt::EmptyTag{});
  auto s = rt::make<State>();
  auto watcher = watch(s);
  auto shown = [&](rt::Dynamic data) {
    s->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(mining::effects::Scene::SHOW), data));
  };
  auto pair = [](rt::Dynamic a, rt::Dynamic b) { return rt::Dynamic(rt::make<orvex::common::Pair>(a, b)); };
  shown(pair(rt::Dynamic(scene), rt::Dynamic(rt::String("hello"))));
  shown(pair(rt::Dynamic(rt::String("intro")), rt::Dynamic(rt::String("hello"))));
  shown(pair(rt::Dynamic(), rt::Dynamic(rt::String("hello"))));
  shown(rt::Dynamic(rt::String("intro")));
  s->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("add_quest"), rt::Dynamic(rt::String("q"))));
  ASSERT_EQ(sent.size(), 1u);
  auto e = rt::as<ev::ShowScene>(sent[0]);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->getCode(), 104);
  EXPECT_EQ(e->user.std(), "ann");
  EXPECT_EQ(e->scene.get(), scene.get());
  EXPECT_EQ(e->show.std(), "hello");
  orvexfl::TouchAdapter::__is_action_key = false;
  shown(pair(rt::Dynamic(scene), rt::Dynamic(rt::String("hello"))));
  EXPECT_EQ(sent.size(), 1u);
  watcher->stop();
}

}  // namespace

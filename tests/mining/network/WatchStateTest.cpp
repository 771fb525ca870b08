#include "mining/network/WatchState.hpp"

#include <gtest/gtest.h>

#include "mining/support/StateFixture.hpp"

using mining::State;
using mining::network::WatchState;
using mining::network::event::StateEvent;

namespace {

class WatchStateTest : public minetest::StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    WatchState::send = rt::fn([this](rt::Ref<StateEvent> e) { sent.push_back(e); });
  }
  void TearDown() override {
    sent.clear();
    StateFixture::TearDown();
  }
  std::vector<rt::Ref<StateEvent>> sent;
};

// Every relayed change, written, read back and applied on another state,
// makes that state equal to the first: their records match.
TEST_F(WatchStateTest, RelayedChangesRebuildTheStateElsewhere) {
  auto q = quest(R"(<quest id="q"/>)");
  auto gone = quest(R"(<quest id="gone"/>)");
  auto r = recipe("r");
  auto r2 = recipe("r2");
  auto here = rt::make<State>();
  auto watcher = rt::make<WatchState>(here);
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
  for (const auto& e : sent) {
    auto out = rt::make<rt::io::BytesOutput>();
    e->write(out);
    StateEvent::read(input(out->getBytes()->data()))->apply(there);
  }
  EXPECT_EQ(written(there), written(here));
  EXPECT_FALSE(there->hasTmpVar("t"));
}

TEST_F(WatchStateTest, SetTimeOnlyWhenAllowedAndNoSenderThrows) {
  auto s = rt::make<State>();
  auto watcher = rt::make<WatchState>(s);
  watcher->start();
  auto timeEvent = rt::make<orvexfl::events::ObjectEvent>(rt::Atom("set_time"), rt::Dynamic());
  s->dispatchEvent(timeEvent);
  EXPECT_TRUE(sent.empty());
  WatchState::SEND_TIME = true;
  s->dispatchEvent(timeEvent);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->code, StateEvent::SET_TIME);
  WatchState::send = nullptr;
  EXPECT_THROW(s->setFlag("f", true), rt::Throw);
}

TEST_F(WatchStateTest, UnknownCodesAreRefused) {
  EXPECT_THROW(StateEvent::read(input({99, 0xFF, 0xFF})), rt::Throw);
}

}  // namespace

// A player's progression as its own game sends it to the host: the total
// experience (on the player's own channel, reached on the copy through its
// gain or loss) and one stat's buffs (copied into the copy's stat, only
// "light" passed on). Their bodies, hostile bodies, what each does to the
// host's copy of the player, and the local player's watcher sending them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/Stats.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/network/event/ChangeExp.hpp"
#include "mining/network/event/ChangeStat.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "orvexfl/TouchAdapter.hpp"

namespace {

namespace ev = mining::network::event;
using mining::Stat;
using mining::network::Server;
using nettest::Bytes;
using nettest::str;

rt::Ref<Stat> stat(const char* id, int32_t perma, int32_t temp, int32_t time) {
  auto s = rt::make<Stat>(rt::String(id));
  s->perma_buff = perma;
  s->temp_buff = temp;
  s->temp_buff_time = time;
  return s;
}

class PlayerProgressionEventsTest : public nettest::RemoteCopyFixture {
 protected:
  void TearDown() override {
    if (watch) watch->stop();
    watch = nullptr;
    orvexfl::TouchAdapter::__is_action_key = false;
    RemoteCopyFixture::TearDown();
  }
  // Counts bob's announcements of the kind, on the player or its stats.
  std::shared_ptr<int> counting(const rt::Ref<rt::EventDispatcher>& on, const char* kind) {
    auto count = std::make_shared<int>(0);
    on->addEventListener(rt::Atom(kind), rt::fn([count](const rt::Ref<rt::Event>&) { ++*count; }));
    return count;
  }
  rt::Ref<mining::network::WatchPlayer> watch;
};

TEST_F(PlayerProgressionEventsTest, BodiesChannelsAndWhatTheHostPassesOn) {
  struct Case {
    const char* what;
    rt::Ref<ev::PlayerNetworkEvent> event;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
    int32_t code;
    Bytes body;
    int32_t channel;
    bool forwarded;
  };
  const auto exp = [] { return rt::make<ev::ChangeExp>(); };
  const auto st = [] { return rt::make<ev::ChangeStat>(); };
  const Case cases[] = {
      {"a total", rt::make<ev::ChangeExp>(rt::String("bob"), 500), exp, 19, {1, 0xF4, 0x01, 0, 0}, 0x0113, false},
      {"the user at position 2", rt::make<ev::ChangeExp>(rt::String("cid"), 0x01020304), exp, 19,
       {2, 0x04, 0x03, 0x02, 0x01}, 0x0213, false},
      {"a negative total", rt::make<ev::ChangeExp>(rt::String("host"), -1), exp, 19, {0, 0xFF, 0xFF, 0xFF, 0xFF}, 19,
       false},
      {"the light stat", rt::make<ev::ChangeStat>(rt::String("bob"), stat("light", 3, -2, 300)), st, 20,
       nettest::cat({{1}, str("light"), {3, 0xFE, 0x2C, 0x01}}), 0, true},
      {"a stat without buffs is still written", rt::make<ev::ChangeStat>(rt::String("bob"), stat("speed", 0, 0, 0)), st,
       20, nettest::cat({{1}, str("speed"), {0, 0, 0, 0}}), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.event->getCode(), c.code);
    nettest::expectBodyRoundTrip(c.event, c.body, c.blank, list);
    EXPECT_EQ(c.event->getChannel(rt::String("host"), list), c.channel);
    EXPECT_EQ(c.event->shouldForward(), c.forwarded);
    EXPECT_FALSE(c.event->sendTo(c.event->user));
    EXPECT_TRUE(c.event->sendTo(rt::String("dan")));
    EXPECT_FALSE(c.event->compress());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->blockSendEvents());
  }
  EXPECT_EQ(ev::ChangeExp::CODE, 19);
  EXPECT_EQ(ev::ChangeStat::CODE, 20);
  // Read back, the stat carries the buffs and nothing of a base.
  auto back = nettest::readBody<ev::ChangeStat>(nettest::cat({{1}, str("light"), {3, 0xFE, 0x2C, 0x01}}), list);
  EXPECT_EQ(back->stat->id.std(), "light");
  EXPECT_EQ(back->stat->perma_buff, 3);
  EXPECT_EQ(back->stat->temp_buff, -2);
  EXPECT_EQ(back->stat->temp_buff_time, 300);
  EXPECT_EQ(back->stat->base, 0);
  auto sent = stat("light", 1, 0, 0);
  sent->base = 40;
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::ChangeStat>(rt::String("bob"), sent), list),
            nettest::cat({{1}, str("light"), {1, 0, 0, 0}}));
}

TEST_F(PlayerProgressionEventsTest, UnresolvedUsersStatsWithoutIdsAndBuffsBeyondTheRecord) {
  EXPECT_FALSE(nettest::readBody<ev::ChangeExp>({3, 1, 0, 0, 0}, list)->isValid());
  EXPECT_FALSE(nettest::readBody<ev::ChangeStat>(nettest::cat({{0xFF}, str("light"), {0, 0, 0, 0}}), list)->isValid());
  EXPECT_FALSE(nettest::readBody<ev::ChangeStat>(nettest::cat({{1}, {0xFF, 0xFF}, {0, 0, 0, 0}}), list)->isValid())
      << "a null id";
  EXPECT_FALSE(nettest::readBody<ev::ChangeStat>(nettest::cat({{1}, str(""), {0, 0, 0, 0}}), list)->isValid());
  // Values the record cannot hold go out as its nearest, with a warning,
  // not as their low bits (a permanent buff of 300 is not 44).
  model_test::traces().clear();
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::ChangeStat>(rt::String("bob"), stat("light", 300, -200, 70000)), list),
            nettest::cat({{1}, str("light"), {0xFF, 0x80, 0xFF, 0xFF}}));
  EXPECT_TRUE(logged("Warning: stat light: permanent buff 300 kept at 255"));
  EXPECT_TRUE(logged("temporary buff -200 kept at -128"));
  EXPECT_TRUE(logged("buff time 70000 kept at 65535"));
  // Without a stat there is nothing to write: the session reports it and
  // sends nothing.
  model_test::traces().clear();
  EXPECT_FALSE(rt::make<ev::ChangeStat>(rt::String("bob"), nullptr)->isValid());
  EXPECT_FALSE(Server::makeEvent(rt::make<ev::ChangeStat>(rt::String("bob"), nullptr), list, 0));
  EXPECT_TRUE(logged("Message Error: ChangeStat without a stat"));
}

TEST_F(PlayerProgressionEventsTest, TheCopyReachesEachTotalThroughItsOwnGainOrLoss) {
  bob->experience = 400;
  auto announced = counting(bob, "add_exp");
  struct Step {
    int32_t total;
    int32_t after;
    int announcements;
  };
  // 500 adds 100, 450 takes 50 away, the same total changes nothing.
  for (const Step& s : {Step{500, 500, 1}, Step{450, 450, 2}, Step{450, 450, 2}, Step{-7, 0, 3}}) {
    SCOPED_TRACE(s.total);
    auto e = receiveFromBob<ev::ChangeExp>(nettest::bodyOf(rt::make<ev::ChangeExp>(rt::String("bob"), s.total), list));
    EXPECT_EQ(bob->experience, s.after);
    EXPECT_EQ(*announced, s.announcements);
    EXPECT_FALSE(passedOn) << "the host keeps experience";
  }
  EXPECT_EQ(hostPlayer->experience, 0) << "the host's own player is not the copy";
  // A total far above the copy's is capped by the type, not wrapped.
  bob->experience = 0;
  receiveFromBob<ev::ChangeExp>({1, 0xFF, 0xFF, 0xFF, 0x7F});
  EXPECT_GT(bob->experience, 0);
  EXPECT_LT(bob->experience, INT32_MAX);
  EXPECT_GT(bob->getLevel(), 1);
}

TEST_F(PlayerProgressionEventsTest, AStatIsCopiedIntoTheCopysStatOfThatIdAndOnlyLightIsPassedOn) {
  auto speed = bob->stats->get(rt::String("speed"));
  speed->base = 5;
  speed->perma_buff = 4;
  speed->temp_buff = 2;
  speed->temp_buff_time = 9;
  auto updated = counting(speed, "updated");
  // All buffs zero: the copy's are cleared; its base stays.
  receiveFromBob<ev::ChangeStat>(nettest::cat({{1}, str("speed"), {0, 0, 0, 0}}));
  EXPECT_EQ(speed->perma_buff, 0);
  EXPECT_EQ(speed->temp_buff, 0);
  EXPECT_EQ(speed->temp_buff_time, 0);
  EXPECT_EQ(speed->base, 5);
  EXPECT_EQ(*updated, 1);
  EXPECT_FALSE(passedOn);
  // A stat the copy does not have yet is made there first.
  ASSERT_FALSE(bob->stats->stats->exists(rt::String("zeal")));
  receiveFromBob<ev::ChangeStat>(nettest::cat({{1}, str("zeal"), {6, 0x03, 0x0A, 0}}));
  ASSERT_TRUE(bob->stats->stats->exists(rt::String("zeal")));
  auto zeal = bob->stats->get(rt::String("zeal"));
  EXPECT_EQ(zeal->perma_buff, 6);
  EXPECT_EQ(zeal->temp_buff, 3);
  EXPECT_EQ(zeal->temp_buff_time, 10);
  EXPECT_FALSE(passedOn);
  // The light is passed on to the other games, never back to bob's.
  receiveFromBob<ev::ChangeStat>(nettest::cat({{1}, str("light"), {2, 0, 0, 0}}));
  auto light = bob->stats->get(rt::String("light"));
  EXPECT_EQ(light->perma_buff, 2);
  EXPECT_TRUE(passedOn) << "the other games see the light";
  ASSERT_EQ(Server::instance->forwarded->length(), 1);
  EXPECT_EQ(Server::instance->excluded->get(0).toString().std(), "bob");
  // A user without a remote player here changes nothing; light still goes on.
  auto cids = receiveFromBob<ev::ChangeStat>(nettest::cat({{2}, str("light"), {1, 0, 0, 0}}));
  EXPECT_TRUE(cids->isValid());
  EXPECT_TRUE(passedOn);
  EXPECT_EQ(light->perma_buff, 2);
}

TEST_F(PlayerProgressionEventsTest, TheSessionDecodesThemByCodeAndReportsTruncatedBodies) {
  Server::registerAll();
  bob->experience = 10;
  const Bytes exp = {19, 1, 0x2C, 0x01, 0, 0};
  EXPECT_TRUE(Server::handleEvent(exp.data(), exp.size(), &bobsLine, list, -1));
  EXPECT_EQ(bob->experience, 300);
  // On bob's own channel there is no code byte.
  const Bytes onChannel = {1, 0x90, 0x01, 0, 0};
  EXPECT_TRUE(Server::handleEvent(onChannel.data(), onChannel.size(), &bobsLine, list, 0x0113));
  EXPECT_EQ(bob->experience, 400);
  for (const Bytes& cut : {Bytes{19, 1, 0x2C, 0x01}, nettest::cat({{20, 1}, str("zeal"), {1, 0, 0}})}) {
    model_test::traces().clear();
    EXPECT_FALSE(Server::handleEvent(cut.data(), cut.size(), &bobsLine, list, -1));
    EXPECT_TRUE(logged("Message Error"));
  }
  EXPECT_EQ(bob->experience, 400);
  EXPECT_FALSE(bob->stats->stats->exists(rt::String("zeal")));
}

TEST_F(PlayerProgressionEventsTest, TheLocalPlayersWatcherSendsTheTotalAndTheChangedStat) {
  nettest::SentEvents log{list};
  watch = rt::make<mining::network::WatchPlayer>(rt::String("host"), hostPlayer, log.send());
  hostPlayer->addExp(70);
  hostPlayer->stats->get(rt::String("light"))->permaBuff(2);
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{19, 20}));
  EXPECT_TRUE(watch->unsent->length() == 0);
  auto exp = rt::as<ev::ChangeExp>(log.sent[0].event);
  ASSERT_TRUE(exp);
  EXPECT_EQ(exp->user.std(), "host");
  EXPECT_EQ(exp->exp, 70);
  EXPECT_EQ(log.sent[0].channel, 19) << "the host's own channel";
  EXPECT_EQ(log.sent[0].body, (Bytes{0, 70, 0, 0, 0}));
  EXPECT_EQ(log.sent[1].body, nettest::cat({{0}, str("light"), {2, 0, 0, 0}}));
  // The host's own light reaches the joined games; its experience does not.
  Server::instance = nettest::recordingServer();
  EXPECT_FALSE(Server::instance->sendEvent(log.sent[0].event));
  EXPECT_TRUE(Server::instance->sendEvent(log.sent[1].event));
}

}  // namespace

// The local player watcher and the player's familiar: its attacks, their end
// and its animations go out only while a familiar is shown; an attack of the
// familiar's own list goes by its index, any other with its definition.
#include <gtest/gtest.h>

#include <vector>

#include "mining/enemy/Attack.hpp"
#include "mining/enemy/AttackEvent.hpp"
#include "mining/familiar/support/FamiliarFixture.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/network/event/ArrayAttackNetworkEvent.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace {

namespace ev = mining::network::event;
using mining::enemy::Attack;
using mining::enemy::AttackEvent;

// Fixture for a player with a familiar and a watcher on that player. The two helpers dispatch
// events on the player, as the watcher listens there and not on the familiar.
class WatchPlayerFamiliarTest : public familiartest::FamiliarFixture {
 protected:
  // The watcher stops before the familiar is unlinked and the base fixture takes its world down,
  // so it hears nothing of the teardown. The null checks cover a test that failed before it made
  // either.
  void TearDown() override {
    if (watch) watch->stop();
    watch = nullptr;
    if (player && player->familiar) player->familiar->familiar = nullptr;
    FamiliarFixture::TearDown();
  }
  void attack(const rt::Ref<Attack>& a) {
    player->dispatchEvent(rt::make<AttackEvent>(rt::Atom("attack"), a, rt::String("pre"), 1));
  }
  void plain(const char* type) {
    player->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(type), rt::Dynamic(rt::String("cheer"))));
  }

  nettest::SentEvents log{nettest::users({"host", "bob"})};
  rt::Ref<mining::network::WatchPlayer> watch;
};

// The watcher is made while the familiar is linked, and the link is then cleared and restored
// under it. Both halves can pass only if the link is looked up at each event and not remembered
// from construction.
TEST_F(WatchPlayerFamiliarTest, FamiliarEventsGoOutOnlyWhileOneIsShown) {
  famType("imp");
  rt::Ref<mining::familiar::Familiar> pet = summon(summoner("stone", "imp"));
  ASSERT_TRUE(pet);
  auto own = rt::make<Attack>(3);
  auto other = rt::make<Attack>(4);
  if (!pet->attacks) pet->attacks = rt::make<rt::Array<rt::Ref<Attack>>>();
  pet->attacks->push(own);
  log.serialise = false;
  watch = rt::make<mining::network::WatchPlayer>(rt::String("host"), player, log.send());
  player->familiar->familiar = nullptr;
  attack(own);
  plain("end_attack");
  plain("familiar_play");
  EXPECT_TRUE(log.sent.empty());

  player->familiar->familiar = pet;
  attack(own);
  attack(other);
  plain("end_attack");
  plain("familiar_play");
  EXPECT_EQ(log.codes(), (std::vector<int32_t>{93, 124, 94, 114}));
  auto byIndex = rt::as<ev::ArrayAttackNetworkEvent>(log.sent[0].event);
  ASSERT_TRUE(byIndex);
  // The test pushed its own attack last, behind whatever the familiar came with, so its index is
  // the length less one. The attack outside the list went out as 124 instead of 93.
  EXPECT_EQ(byIndex->attack, pet->attacks->length() - 1);
  EXPECT_EQ(byIndex->elem.std(), "pre");
  EXPECT_EQ(byIndex->object.get(), player.get());
}

}  // namespace

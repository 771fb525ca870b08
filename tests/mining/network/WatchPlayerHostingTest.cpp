// The host session watches its own player for the whole session: the
// watcher sends through Server.sendEvent, a replaced player gets a new
// watcher on the next frame, and stopping the session stops it.
#include <gtest/gtest.h>

#include "mining/network/WatchPlayer.hpp"
#include "mining/network/event/PHealthEvent.hpp"
#include "mining/network/support/HostFixture.hpp"
#include "mining/world/HealthEvent.hpp"

namespace {

namespace ev = mining::network::event;

class WatchPlayerHostingTest : public nettest::HostFixture {
 protected:
  static void healthChanged(const rt::Ref<mining::Player>& p, int32_t health) {
    p->health = health;
    p->dispatchEvent(rt::make<mining::world::HealthEvent>(mining::world::HealthEvent::CHANGE_HEALTH, rt::Dynamic(), 0));
  }
};

TEST_F(WatchPlayerHostingTest, TheHostsPlayerIsWatchedThroughItsSendForTheWholeSession) {
  ASSERT_TRUE(host->watch);
  EXPECT_EQ(host->watch->user.std(), "ann");
  EXPECT_EQ(host->watch->player.get(), hostPlayer.get());
  host->forwarded = rt::make<rt::DynArray>();
  healthChanged(hostPlayer, 7);
  ASSERT_EQ(host->forwarded->length(), 1);
  auto sent = host->forwarded->get(0).as<ev::PHealthEvent>();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->health, 7);
  EXPECT_EQ(sent->user.std(), "ann");

  // A replaced player: the old watcher goes at once, the new one comes with the next frame.
  rt::Ref<mining::Player> next = player();
  next->state = rt::make<mining::State>();
  app->player = next;
  host->setPlayer(next);
  EXPECT_FALSE(host->watch);
  healthChanged(hostPlayer, 6);
  host->handle_frame();
  ASSERT_TRUE(host->watch);
  EXPECT_EQ(host->watch->player.get(), next.get());
  host->forwarded->resize(0);
  healthChanged(next, 5);
  healthChanged(hostPlayer, 4);
  ASSERT_EQ(host->forwarded->length(), 1);
  EXPECT_EQ(host->forwarded->get(0).as<ev::PHealthEvent>()->health, 5);

  rt::Ref<mining::network::WatchPlayer> last = host->watch;
  host->stop();
  EXPECT_FALSE(last->running());
  host->forwarded->resize(0);
  healthChanged(next, 3);
  EXPECT_EQ(host->forwarded->length(), 0);
}

}  // namespace

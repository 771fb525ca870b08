// The watcher of another player's object in this game: it starts on the
// first frame when the object is a known remote player; damage and gifts go
// out only while this game acts, whispers always; stop ends everything, also
// before the first frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/LoseHealthEvent.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchRemotePlayer.hpp"
#include "mining/network/event/DamagePlayerEvent.hpp"
#include "mining/network/event/OItemEvent.hpp"
#include "mining/network/event/OItemRename.hpp"
#include "mining/network/event/WhisperEvent.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "mining/network/support/SendBlock.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace {

namespace ev = mining::network::event;
using mining::Player;
using mining::network::Server;
using mining::network::WatchRemotePlayer;

// Each test drives the watcher by hand: it dispatches frames and events itself and reads the
// result from the log, whose send function the watcher is given. The action flag, the server
// instance and the local name are statics shared by all tests, so each test sets them up afresh.
class WatchRemotePlayerTest : public nettest::RemoteCopyFixture {
 protected:
  void SetUp() override {
    RemoteCopyFixture::SetUp();
    orvexfl::TouchAdapter::__is_action_key = false;
    Server::instance = nettest::recordingServer();
    // This name comes back as the giver of a gift and as the sender of a whisper.
    Server::localName = rt::String("host");
    ore = def("<item id='ore' type='block'/>");
  }
  void TearDown() override {
    // Stopped before the fixture is torn down, so no listener stays on bob or on the stage. Some
    // tests have already stopped the watcher, so this relies on a repeated stop doing no harm.
    if (watch) watch->stop();
    watch = nullptr;
    Server::localName = rt::String();
    orvexfl::TouchAdapter::__is_action_key = false;
    RemoteCopyFixture::TearDown();
  }
  static void frame() { platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME)); }
  void watchBob() { watch = rt::make<WatchRemotePlayer>(bob, log.send()); }
  // Only announces a blow; the arguments 3, 2, -1.0 and false must reappear as damage, flags,
  // scaleX and playSFX of the sent event.
  void hit() {
    bob->dispatchEvent(rt::make<mining::LoseHealthEvent>(Player::LOSE_HEALTH, rt::Dynamic(), 3, 2, nullptr, -1.0, false));
  }
  void whisper(const char* text) {
    bob->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(WatchRemotePlayer::WHISPER, rt::Dynamic(rt::String(text))));
  }
  // Reads through the watcher, so watchBob() must have run first.
  std::vector<std::string> outs() const { return log.outs(watch->unsent); }

  nettest::SentEvents log{list};
  rt::Ref<WatchRemotePlayer> watch;
  rt::Ref<mining::item::ItemInfo> ore;
};

TEST_F(WatchRemotePlayerTest, StartsOnTheFirstFrameAndSendsDamageAndGiftsOnlyForLocalActions) {
  watchBob();
  whisper("too early");
  EXPECT_TRUE(log.sent.empty()) << "nothing is watched before the first frame";
  frame();
  EXPECT_EQ(watch->user.std(), "bob");
  EXPECT_EQ(WatchRemotePlayer::getUser(bob).std(), "bob");
  EXPECT_TRUE(WatchRemotePlayer::getUser(hostPlayer).isNull());

  // Applied here because a received event said so: nothing goes back.
  hit();
  // With the flag clear this is not sent, yet bob keeps the 2 items; they count in the total
  // checked below.
  bob->inventory->addItems(ore, 2);
  EXPECT_TRUE(outs().empty());

  orvexfl::TouchAdapter::__is_action_key = true;
  hit();
  // Bob now holds 2 + 2 = 4. The gift must carry that total and not the 2 just added.
  bob->inventory->addItems(ore, 2);
  // Carries a null old name and a new one, which must go out as a rename and not as a second gift.
  bob->inventory->dispatchEvent(rt::make<mining::item::ItemEvent>(mining::item::ItemEvent::ITEM_ADDED, bob->inventory,
                                                                  ore, 1, 0, 0, rt::String(), rt::String("Shiny")));
  EXPECT_EQ(outs(), (std::vector<std::string>{"DamagePlayerEvent", "OItemEvent", "OItemRename"}));
  EXPECT_EQ(watch->unsent->length(), 0) << "every one of them is sent";
  ASSERT_EQ(log.sent.size(), 3u);
  auto gift = rt::as<ev::OItemEvent>(log.sent[1].event);
  ASSERT_TRUE(gift);
  EXPECT_EQ(gift->object.get(), bob.get());
  EXPECT_EQ(gift->item, ore);
  EXPECT_EQ(gift->count, 4) << "what bob holds now";
  EXPECT_EQ(gift->from.std(), "host");
  EXPECT_EQ(log.sent[1].body.back(), 1) << "the giver's place in the list, plus 1";
  auto renamed = rt::as<ev::OItemRename>(log.sent[2].event);
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->object.get(), bob.get());
  EXPECT_TRUE(renamed->from.isNull());
  EXPECT_EQ(renamed->to.std(), "Shiny");
  // The damage is sent as its event, for bob's game alone, with the blow's values.
  ASSERT_FALSE(log.sent.empty());
  auto blow = rt::as<ev::DamagePlayerEvent>(log.sent.front().event);
  ASSERT_TRUE(blow);
  // Here the user is the player who was hit, whereas a whisper's user is the one who sent it.
  EXPECT_EQ(blow->user.std(), "bob");
  EXPECT_EQ(blow->damage, 3);
  EXPECT_EQ(blow->flags, 2);
  EXPECT_EQ(blow->scaleX, -1.0);
  EXPECT_FALSE(blow->playSFX);
  EXPECT_TRUE(blow->sendTo(rt::String("bob")));
  EXPECT_FALSE(blow->sendTo(rt::String("cid")));

  // A whisper goes out whatever the flag, from this game's user to bob's game alone.
  orvexfl::TouchAdapter::__is_action_key = false;
  // Cleared so that the codes and the size checked below count whispers alone.
  log.clear();
  whisper("psst");
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{128}));
  auto w = log.last<ev::WhisperEvent>();
  EXPECT_EQ(w->user.std(), "host");
  EXPECT_EQ(w->to.std(), "bob");
  EXPECT_EQ(w->message.std(), "psst");
  EXPECT_TRUE(w->sendTo(rt::String("bob")));
  EXPECT_FALSE(w->sendTo(rt::String("cid")));
  {
    nettest::SendBlock block;
    whisper("held");
  }
  // Checked after the block has ended, so the whisper is not sent late either; the one entry is
  // "psst".
  EXPECT_EQ(log.sent.size(), 1u) << "the session's gate holds it";
}

TEST_F(WatchRemotePlayerTest, AnObjectUnknownOnItsFirstFrameOrStoppedBeforeItIsNeverWatched) {
  app->remotePlayers->remove(rt::String("bob"));
  watchBob();
  frame();
  // Bob is known again before the second frame, which shows that the lookup is not tried again
  // after a failed first frame.
  app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bob));
  frame();
  EXPECT_FALSE(watch->started());
  whisper("lost");

  // Bob is known at this point, so only the stop can keep this watcher from starting.
  auto early = rt::make<WatchRemotePlayer>(bob, log.send());
  early->stop();
  frame();
  EXPECT_FALSE(early->started());
  whisper("lost too");
  // One check for both watchers: neither whisper was sent.
  EXPECT_TRUE(log.sent.empty());
}

TEST_F(WatchRemotePlayerTest, StopRemovesTheListenersAndASecondStopIsHarmless) {
  watchBob();
  frame();
  // Without a real start, the silence checked at the end would prove nothing about stop.
  ASSERT_TRUE(watch->started());
  watch->stop();
  watch->stop();
  // Set so that damage and gifts would go out if a listener were left; with the flag clear they
  // would be held back anyway.
  orvexfl::TouchAdapter::__is_action_key = true;
  hit();
  bob->inventory->addItems(ore, 1);
  whisper("gone");
  EXPECT_TRUE(outs().empty());
}

}  // namespace

// The player event base: the user travels as its index in the session's user
// list and is resolved against the receiver's list; the replay fires on the
// user's remote player only; its flags and its per-player channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/event/PlayerNetworkEvent.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "platform/Lib.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

namespace ev = mining::network::event;

// A concrete player event: code 9, records the players it fires on.
class Wave : public ev::PlayerNetworkEvent {
 public:
  // Makes the empty event that read() fills in.
  Wave() = default;
  explicit Wave(rt::String user) : PlayerNetworkEvent(std::move(user)) {}
  int32_t getCode() const override { return 9; }
  // Takes the place of a real event's effect. execute() gets here after finding the user's remote
  // player, so an entry in fired means the lookup succeeded.
  void fire(mining::network::IConnection* connection, const rt::Ref<mining::Player>& player) override {
    fired.push_back(player);
    via.push_back(connection);
  }
  // Grows together with via, so the entries at one position in both belong to the same call.
  std::vector<rt::Ref<mining::Player>> fired;
  std::vector<mining::network::IConnection*> via;
};

ev::Users users(std::initializer_list<const char*> names) {
  auto a = rt::make<rt::Array<rt::String>>();
  for (const char* n : names) a->push(rt::String(n));
  return a;
}

// write() produces the body without the code byte, which is why a Wave comes to a single byte.
rt::Ref<rt::io::Bytes> bodyOf(const rt::Ref<ev::NetworkEvent>& e, const ev::Users& list) {
  auto out = rt::make<rt::io::BytesOutput>();
  e->write(out, list);
  return out->getBytes();
}

class PlayerNetworkEventTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    platform::Lib::reset();
    ModelFixture::SetUp();
    // The cache gets its blank font before Main is constructed, so a lookup of this path from then
    // on finds an entry.
    orvex::common::Lang::fontCache = rt::make<rt::StringMap<rt::Ref<orvex::text::Font>>>();
    orvex::common::Lang::fontCache->set("data/fonts/font.fnt", rt::make<orvex::text::Font>());
    app = rt::make<mining::Main>();
  }
  void TearDown() override {
    // The app is released first, while the model and platform state it was built on are still up;
    // the platform is reset last, mirroring SetUp.
    app = nullptr;
    orvexfl::DeveloperConsole::end();
    ModelFixture::TearDown();
    platform::Lib::reset();
  }
  rt::Ref<mining::Main> app;
};

TEST_F(PlayerNetworkEventTest, TheUserTravelsAsItsIndexAndIsReadAsTheReceiversNameAtThatIndex) {
  rt::Ref<rt::io::Bytes> body = bodyOf(rt::make<Wave>(rt::String("dora")), users({"host", "ann", "bo", "dora"}));
  ASSERT_EQ(body->length(), 1);
  EXPECT_EQ(body->get(0), 3);
  auto back = rt::make<Wave>();
  // The reader's list has the same names in capitals. Getting DORA back shows that position 3 was
  // looked up there and that the sender's spelling did not travel.
  back->read(rt::make<rt::io::BytesInput>(body), users({"HOST", "ANN", "BO", "DORA"}));
  EXPECT_EQ(back->user.std(), "DORA");
  EXPECT_TRUE(back->isValid());
}

TEST_F(PlayerNetworkEventTest, AUserOutsideTheListIsWrittenAs255AndReadsAsNoUser) {
  const ev::Users list = users({"host", "ann", "bo", "dora"});
  struct Case {
    const char* what;
    rt::String user;
    ev::Users sendersList;
  };
  // Three causes end in the same byte, 255, so the receiver cannot tell them apart. The last row
  // also requires write() to cope with a null list.
  const Case cases[] = {
      {"a name not in the list", rt::String("eve"), list},
      {"no name", rt::String(), list},
      {"no list", rt::String("ann"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Ref<rt::io::Bytes> body = bodyOf(rt::make<Wave>(c.user), c.sendersList);
    ASSERT_EQ(body->length(), 1);
    EXPECT_EQ(body->get(0), 255);
    // Starts out with a user, so the null found afterwards proves that read() replaced it.
    auto back = rt::make<Wave>(rt::String("stale"));
    back->read(rt::make<rt::io::BytesInput>(body), list);
    EXPECT_TRUE(back->user.isNull());
    EXPECT_FALSE(back->isValid());
  }
  // An index just past the receiver's list does not resolve either.
  auto back = rt::make<Wave>();
  // Four names fill positions 0 to 3, so 4 is the first that fails.
  back->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData({4})), list);
  EXPECT_FALSE(back->isValid());
}

TEST_F(PlayerNetworkEventTest, TheReplayFiresOnTheUsersRemotePlayerOnly) {
  auto ann = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  app->remotePlayers = rt::make<rt::DynStringMap>();
  app->remotePlayers->set(rt::String("ann"), rt::Dynamic(ann));
  nettest::RecordingConnection connection(rt::String("ann"));
  auto wave = rt::make<Wave>(rt::String("ann"));
  wave->execute(&connection);
  ASSERT_EQ(wave->fired.size(), 1u);
  EXPECT_EQ(wave->fired[0], ann);
  EXPECT_EQ(wave->via[0], &connection);
  auto stranger = rt::make<Wave>(rt::String("eve"));
  // Validity depends on the event having a user, not on that player being present; execute() finds
  // out the latter and then does nothing.
  EXPECT_TRUE(stranger->isValid()) << "valid, though this game has no such player";
  stranger->execute(&connection);
  EXPECT_TRUE(stranger->fired.empty());
  app->remotePlayers = nullptr;
  // The null connection is not reached, since without remote players nothing fires; the count of 1
  // is left from the first run.
  wave->execute(nullptr);
  EXPECT_EQ(wave->fired.size(), 1u) << "no remote players: nothing";
}

TEST_F(PlayerNetworkEventTest, ItIsNeverSentToItsOwnPlayerAndNotForwardedByDefault) {
  auto wave = rt::make<Wave>(rt::String("ann"));
  EXPECT_FALSE(wave->sendTo(rt::String("ann")));
  EXPECT_TRUE(wave->sendTo(rt::String("bo")));
  EXPECT_FALSE(wave->compress());
  EXPECT_FALSE(wave->shouldForward());
  EXPECT_FALSE(wave->forwardSelf());
  EXPECT_FALSE(wave->blockSendEvents());
  // The base answers the shared channel 0 even for a listed user. Ann's own channel would be 1 *
  // 256 + 9 = 265, which unreliableChannel() computes.
  EXPECT_EQ(wave->getChannel(rt::String("ann"), users({"host", "ann"})), 0);
}

TEST_F(PlayerNetworkEventTest, ThePlayersChannelIsItsIndexTimes256PlusTheCode) {
  const ev::Users list = users({"host", "ann", "bo"});
  // The code fills the low byte and the position the one above: bo gets 521, and eve, who is not
  // listed, counts as 255 and gets 65289. A code above 255 would run into the next player's
  // channels.
  EXPECT_EQ(rt::make<Wave>(rt::String("host"))->unreliableChannel(list), 9);
  EXPECT_EQ(rt::make<Wave>(rt::String("bo"))->unreliableChannel(list), 2 * 256 + 9);
  EXPECT_EQ(rt::make<Wave>(rt::String("eve"))->unreliableChannel(list), 255 * 256 + 9);
}

TEST_F(PlayerNetworkEventTest, TheBaseHasNoCodeOfItsOwn) {
  auto base = rt::make<ev::PlayerNetworkEvent>(rt::String("ann"));
  // The failure arrives as an rt::Throw carrying a text value, so a normal return has to be
  // reported by hand.
  try {
    base->getCode();
    ADD_FAILURE() << "the base answered a code";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), "abstract method, must override");
  }
}

}  // namespace

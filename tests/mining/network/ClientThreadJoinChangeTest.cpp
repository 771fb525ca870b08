// A change of the shared state that the host forwards while a game is still
// joining reaches that game once its world is loaded, whenever it comes: a
// counter datagram on its sequenced channel that overtakes the world on the
// stream, one that arrives during the login's closing fade (both already
// acknowledged, so the host never sends them again), and one on the stream
// during the fade. The host's world says "dirt" was dug once; the forwarded
// change says twice.
#include <gtest/gtest.h>

#include <functional>

#include "mining/State.hpp"
#include "mining/network/event/UpdateDigCount.hpp"
#include "mining/network/support/JoinFixture.hpp"

namespace {

using mining::network::Client;
using mining::network::Server;
using mining::network::event::UpdateDigCount;
using nettest::Bytes;

class ClientThreadJoinChangeTest : public nettest::JoinFixture {
 protected:
  void SetUp() override {
    JoinFixture::SetUp();
    oldEvents_ = Server::events;
    Server::registerAll();
    UpdateDigCount::resetChannels();
  }
  void TearDown() override {
    JoinFixture::TearDown();
    UpdateDigCount::resetChannels();
    Server::events = oldEvents_;
  }

 private:
  rt::Ref<rt::IntMap<rt::Ref<rt::ClassValue>>> oldEvents_;
};

TEST_F(ClientThreadJoinChangeTest, ADigCountForwardedDuringTheJoinIsAppliedAfterTheWorld) {
  auto change = rt::make<UpdateDigCount>(rt::String("dirt"), 2);
  const int32_t channel = change->getChannel(rt::String("ann"), rt::make<rt::Array<rt::String>>());
  ASSERT_NE(channel, 0) << "counters travel on their sequenced channel";
  Bytes onChannel, onStream;
  ASSERT_TRUE(Server::frame(change, rt::make<rt::Array<rt::String>>(), channel, onChannel));
  ASSERT_TRUE(Server::frame(change, rt::make<rt::Array<rt::String>>(), 0, onStream));

  enum class When { BeforeThePlayers, DuringTheFade };
  struct Case {
    const char* what;
    When when;
    bool datagram;
  };
  const Case cases[] = {
      {"a datagram that overtakes the world", When::BeforeThePlayers, true},
      {"a datagram during the closing fade", When::DuringTheFade, true},
      {"the stream during the closing fade", When::DuringTheFade, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    socket = std::make_shared<nettest::ScriptedSocket>();
    auto shared = rt::make<mining::State>();
    shared->setDigCount(rt::String("dirt"), 1);
    rt::Ref<mining::Player> ann = player(0), bo = player(24);
    ann->__location_id = bo->__location_id = -1;
    const Bytes list = playerList({{"ann", ann}, {"bo", bo}}, shared);
    const Bytes area = areaRecord("start", hostArea);
    auto deliver = [&] {
      if (c.datagram) {
        Bytes copy = onChannel;
        thread()->onUnreliableMessage(copy, 0, static_cast<int32_t>(copy.size()), channel);
        step();
      } else {
        host({onStream});
      }
    };

    join("bo");
    host({modList({})});
    if (c.when == When::BeforeThePlayers) deliver();
    host({list, area, endMarker()});
    if (c.when == When::DuringTheFade) deliver();
    endFade();
    step();

    ASSERT_TRUE(thread() && thread()->started.load()) << (Client::failure.isNull() ? "" : Client::failure.std());
    rt::Ref<mining::Main> app = mining::Main::running();
    auto state = rt::as<mining::State>(app->state);
    ASSERT_TRUE(state);
    auto local = rt::as<mining::Player>(app->player);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->state.get(), state.get()) << "the game plays on the shared state it received";
    EXPECT_EQ(state->getDigCount(rt::String("dirt")), 2);
    client->onDisconnect();
    client = nullptr;
  }
}

}  // namespace

// The bush harvest event: its body (the bush's id alone), what leaves it
// invalid, and its replay on the receiving game (the bush cut back and its
// harvest played where it is shown, no loot and no experience), each
// message framed by the session and decoded as it comes from bob's game;
// and the object watcher sending it only for this game's own harvests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/network/Server.hpp"
#include "mining/network/UnbuiltEvent.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/event/HarvestBush.hpp"
#include "mining/network/support/Delivered.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/world/BushRenderer.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/SignObject.hpp"
#include "mining/world/support/PlantFixture.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"

namespace {

namespace ev = mining::network::event;
using mining::world::Bush;
using mining::world::_Bush::BushRenderer;
using nettest::Bytes;
using orvexfl::transition::ActionKeyScope;

constexpr int32_t kBush = 0x31;
const Bytes kBushId = {0x31, 0, 0};

class BushHarvestEventTest : public planttest::PlantFixture {
 protected:
  void SetUp() override {
    PlantFixture::SetUp();
    mining::network::Server::registerAll();
    // Bob's player on the host, in the field (the host checks the reach).
    bobsPlayer = remote();
    bobsPlayer->set_area(field);
    if (!app->remotePlayers) app->remotePlayers = rt::make<rt::DynStringMap>();
    app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bobsPlayer));
  }
  void TearDown() override {
    orvexfl::TouchAdapter::__is_action_key = false;
    mining::network::Server::instance = nullptr;
    bobsPlayer = nullptr;
    PlantFixture::TearDown();
  }
  // A ripe bush in the field under the bush id.
  rt::Ref<Bush> ripe(const std::string& attrs = "") {
    rt::Ref<Bush> b = planted(bushInfo(attrs));
    b->__loadId(kBush);
    b->growth = 42;
    return b;
  }
  static rt::Ref<BushRenderer> sprite(const rt::Ref<Bush>& b) { return rt::cast<BushRenderer>(b->getRenderer()); }
  rt::Ref<ev::NetworkEvent> deliverBody(const Bytes& body) {
    Bytes message = nettest::cat({{ev::HarvestBush::CODE}, body});
    return mining::network::Server::handleEvent(message.data(), message.size(), &bobsLine, list, -1);
  }

  const ev::Users list = nettest::users({"host", "bob", "cid"});
  nettest::RecordingConnection bobsLine{rt::String("bob")};
  rt::Ref<mining::Player> bobsPlayer;
};

TEST_F(BushHarvestEventTest, TheBodyIsTheBushIdAloneOnTheStream) {
  rt::Ref<Bush> b = ripe();
  auto e = rt::make<ev::HarvestBush>(b);
  EXPECT_EQ(e->getCode(), 75);
  EXPECT_EQ(ev::HarvestBush::CODE, 75);
  rt::Ref<ev::NetworkEvent> back =
      nettest::expectBodyRoundTrip(e, kBushId, [] { return rt::make<ev::HarvestBush>(); }, list);
  EXPECT_EQ(rt::as<ev::HarvestBush>(back)->object.get(), b.get());
  EXPECT_EQ(e->getChannel(rt::String("bob"), list), 0);
  EXPECT_FALSE(e->blockSendEvents());
  EXPECT_FALSE(e->compress());
  EXPECT_TRUE(e->sendTo(rt::String("cid")));
  EXPECT_TRUE(e->shouldForward());
  EXPECT_FALSE(e->forwardSelf());
  // The watchers make it by name with the bush.
  auto named = rt::as<ev::HarvestBush>(mining::network::UnbuiltEvent::build("HarvestBush", {rt::Dynamic(b)}));
  ASSERT_TRUE(named);
  EXPECT_EQ(named->object.get(), b.get());
}

TEST_F(BushHarvestEventTest, AnIdOfNothingOrOfAnotherKindLeavesItInvalid) {
  rt::Ref<Bush> b = ripe();
  auto sign = rt::create<mining::world::SignObject>(
      rt::make<mining::world::ItemObjectInfo>(item("<item id='sign' object='sign'/>"), rt::String(), rt::String()), 32,
      48);
  field->addObject(sign);
  sign->__loadId(0x32);
  const struct {
    const char* what;
    Bytes body;
    bool valid;
  } cases[] = {
      {"the bush", kBushId, true},
      {"no object", {0x77, 0x77, 0}, false},
      {"a sign", {0x32, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    b->growth = 42;
    EXPECT_EQ(deliverBody(c.body) != nullptr, c.valid);
    EXPECT_EQ(b->growth, c.valid ? 0 : 42);
  }
  EXPECT_FALSE(traced("Message Error")) << "read whole: dropped, not an error";
}

TEST_F(BushHarvestEventTest, TheReplayCutsTheBushBackAndPlaysItsHarvestWhereItIsShown) {
  const struct {
    const char* what;
    bool shown;
    double before;
    const char* playing;  // the sprite's animation after the replay
  } cases[] = {
      {"shown and ripe", true, 42, "test_berry.harvest"},
      {"shown, already cut back: the harvest plays again", true, 0, "test_berry.harvest"},
      {"not shown: only the growth", false, 42, "test_berry.grow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    field->renderer = nullptr;
    if (c.shown) show();
    rt::Ref<Bush> b = ripe();
    b->growth = c.before;
    rt::Ref<BushRenderer> r = sprite(b);
    const int32_t exp = player->experience;
    int32_t harvests = 0;
    b->addEventListener(Bush::HARVEST, rt::fn([&harvests](rt::Dynamic) {
                          ++harvests;
                          return rt::Dynamic();
                        }));
    ASSERT_TRUE(nettest::delivered(rt::make<ev::HarvestBush>(b), list, &bobsLine, rt::String("bob")));
    EXPECT_EQ(b->growth, 0);
    EXPECT_EQ(r->animation.std(), c.playing);
    EXPECT_EQ(harvests, 0) << "the harvest is not announced again";
    EXPECT_EQ(mining::renderer::CollectLoot::collects->length(), 0) << "the loot stays with the harvester";
    EXPECT_EQ(player->experience, exp);
    if (c.shown) {
      r->advanceFrame(100);
      r->advanceFrame(1);
      EXPECT_EQ(r->animation.std(), "test_berry.grow") << "regrown when the harvest ends";
    }
    field->objects->destroyObject(b, nullptr, nullptr);
  }
}

// Only this game's own harvest goes out: a harvest run by a script (the flag
// clear) and a replayed one send nothing.
TEST_F(BushHarvestEventTest, TheWatcherSendsOnlyThisGamesOwnHarvest) {
  show();
  rt::Ref<Bush> b = ripe();
  nettest::RecordingSend sends;
  auto watch = rt::make<mining::network::WatchObject>(b, sends.fn);
  {
    ActionKeyScope mine(true);
    b->onOperate(player);
  }
  auto sent = sends.of<ev::HarvestBush>();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->object.get(), b.get());
  EXPECT_EQ(sent[0]->__id, kBush);
  sends.events.clear();
  b->growth = 42;
  {
    ActionKeyScope script(false);
    b->onOperate(player);
  }
  b->growth = 42;
  {
    ActionKeyScope mine(true);
    ASSERT_TRUE(nettest::delivered(rt::make<ev::HarvestBush>(b), list, &bobsLine, rt::String("bob")));
  }
  EXPECT_TRUE(sends.events.empty());
  watch->stop();
}

}  // namespace

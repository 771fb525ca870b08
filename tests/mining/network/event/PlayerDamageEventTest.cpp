// Damage that a hit simulated on one game deals to another game's player:
// its body (the packed direction, sound and flags, the attacker, element and
// hit effects), hostile bodies, the victim's game alone applying it to its
// player or the vehicle it rides (PvP, dodging, the hit effects run as a local
// action), the host passing it to the victim alone although it names another
// player than its sender, and the watchers that send it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mining/LoseHealthEvent.hpp"
#include "mining/Player.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchRemotePlayer.hpp"
#include "mining/network/event/ChangeExp.hpp"
#include "mining/network/event/DamagePlayerEvent.hpp"
#include "mining/network/support/Delivered.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/HitEffects.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Throw.hpp"

namespace damagetest {

// An attacker that notes the local-action flag whenever it is hurt (a
// negative health steal hurts it) and can throw there.
class Striker : public mining::world::Object {
 public:
  RT_CLASS(Striker)
  Striker() = default;
  bool player = false;
  bool throws = false;
  std::vector<bool> hurtActing;
  bool isPlayer(bool) override { return player; }
  int32_t loseHealth(int32_t, int32_t, const rt::Dynamic&, const rt::Ref<mining::world::Element>&, double,
                     bool) override {
    hurtActing.push_back(orvexfl::TouchAdapter::__is_action_key);
    if (throws) rt::throwString("struck back");
    return 0;
  }
};

}  // namespace damagetest

namespace {

namespace ev = mining::network::event;
using damagetest::Striker;
using mining::Player;
using mining::network::Server;
using mining::world::HitEffects;
using nettest::Bytes;
using nettest::str;

rt::Ref<HitEffects> effects(int32_t knockback, double steal, const char* sfx) {
  auto h = rt::make<HitEffects>();
  h->knockback = knockback;
  h->steal = steal;
  h->sfx = sfx ? rt::String(sfx) : rt::String();
  return h;
}

class PlayerDamageEventTest : public nettest::RemoteCopyFixture {
 protected:
  void SetUp() override {
    RemoteCopyFixture::SetUp();
    orvexfl::TouchAdapter::__is_action_key = false;
    Player::PVP = false;
    Server::instance = nettest::recordingServer();
    Server::localName = rt::String("host");
    Server::registerAll();
    fire = rt::make<mining::world::Element>(rt::String("fire"));
    mining::world::Element::loadElement(fire);
    striker = rt::make<Striker>();
    striker->__loadId(77);
    field->addObject(hostPlayer);
    field->addObject(bob);
    hostPlayer->health = 20;
    bob->health = 20;
    // Playing, not in a window: a paused player takes no damage.
    hostPlayer->paused->set(rt::Dynamic(false));
    bob->paused->set(rt::Dynamic(false));
  }
  void TearDown() override {
    if (watch) watch->stop();
    watch = nullptr;
    striker->__recycleId();
    striker = nullptr;
    fire = nullptr;
    mining::world::Element::reset();
    Player::PVP = false;
    HitEffects::current = nullptr;
    orvexfl::TouchAdapter::__is_action_key = false;
    Server::localName = rt::String();
    RemoteCopyFixture::TearDown();
  }
  rt::Ref<ev::DamagePlayerEvent> damage(const char* user, int32_t amount, int32_t flags = 0,
                                        rt::Ref<mining::world::Object> by = nullptr, rt::Ref<HitEffects> h = nullptr) {
    return rt::make<ev::DamagePlayerEvent>(rt::String(user), amount, flags, std::move(by), nullptr, 0.0, false,
                                           std::move(h));
  }
  // The event as the session frames it for its channel (a datagram: the
  // code, then the deflated body; a sequenced channel: the body, the code
  // in the channel) and received here through `line`; null when the session
  // dropped it.
  rt::Ref<ev::NetworkEvent> receive(const rt::Ref<ev::NetworkEvent>& e, mining::network::IConnection* line) {
    return nettest::delivered(e, list, line);
  }

  rt::Ref<mining::world::Element> fire;
  rt::Ref<Striker> striker;
  rt::Ref<mining::network::WatchRemotePlayer> watch;
  nettest::RecordingConnection hostLine;  // a joined game's connection: it names no user
  nettest::RecordingConnection cidsLine{rt::String("cid")};
};

TEST_F(PlayerDamageEventTest, BodiesPackTheDirectionSoundAndFlagsAndNameAttackerElementAndEffects) {
  struct Case {
    const char* what;
    rt::Ref<ev::DamagePlayerEvent> event;
    Bytes body;
  };
  const Bytes none = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80};  // no attacker, element or effects
  const Case cases[] = {
      {"a bare hit", damage("bob", 0x1234), nettest::cat({{1, 0x34, 0x12, 0x00}, none})},
      {"towards negative x, with sound, flags cut to 5 bits",
       rt::make<ev::DamagePlayerEvent>(rt::String("bob"), 7, 0x35, nullptr, nullptr, -0.5, true, nullptr),
       nettest::cat({{1, 7, 0, 0x15 | 0x20 | 0x80}, none})},
      {"towards positive x",
       rt::make<ev::DamagePlayerEvent>(rt::String("cid"), 1, 0, nullptr, nullptr, 0.3, false, nullptr),
       nettest::cat({{2, 1, 0, 0x40}, none})},
      {"attacker, element and effects",
       rt::make<ev::DamagePlayerEvent>(rt::String("host"), 9, 0x10, striker, fire, 1.0, false, effects(3, 0.5, "thud")),
       nettest::cat({{0, 9, 0, 0x50, 77, 0, 0}, str("fire"), {3, 0, 0, 0, 0x3F, 0xFF}, str("thud")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto back = rt::as<ev::DamagePlayerEvent>(
        nettest::expectBodyRoundTrip(c.event, c.body, [] { return rt::make<ev::DamagePlayerEvent>(); }, list));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->user, c.event->user);
    EXPECT_EQ(back->damage, c.event->damage);
    EXPECT_EQ(back->flags, c.event->flags & 0x1F);
    EXPECT_EQ(back->scaleX, c.event->scaleX < 0 ? -1.0 : c.event->scaleX > 0 ? 1.0 : 0.0);
    EXPECT_EQ(back->playSFX, c.event->playSFX);
    EXPECT_EQ(back->attacker.get(), c.event->attacker.get());
    EXPECT_EQ(back->element.get(), c.event->element.get());
    EXPECT_EQ(back->hitEffects != nullptr, c.event->hitEffects != nullptr);
    // Deflated, one datagram, to the victim's game alone.
    EXPECT_EQ(c.event->getCode(), 103);
    EXPECT_EQ(c.event->getChannel(rt::String("host"), list), -1);
    EXPECT_TRUE(c.event->compress());
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->blockSendEvents());
    for (const char* u : {"host", "bob", "cid"})
      EXPECT_EQ(c.event->sendTo(rt::String(u)), c.event->user == rt::String(u)) << u;
  }
  auto h = rt::as<ev::DamagePlayerEvent>(nettest::readBody<ev::DamagePlayerEvent>(cases[3].body, list))->hitEffects;
  EXPECT_EQ(h->knockback, 3);
  EXPECT_DOUBLE_EQ(h->steal, 0.5);
  EXPECT_EQ(h->sfx.std(), "thud");
  EXPECT_EQ(ev::DamagePlayerEvent::CODE, 103);
  EXPECT_EQ(ev::DamagePlayerEvent::RIGHT, 0x20);
  EXPECT_EQ(ev::DamagePlayerEvent::LEFT, 0x40);
  EXPECT_EQ(ev::DamagePlayerEvent::SFX, 0x80);
}

TEST_F(PlayerDamageEventTest, DamageBeyondSixteenBitsIsSentClampedNotLost) {
  model_test::traces().clear();
  EXPECT_EQ(nettest::bodyOf(damage("host", 70000), list),
            nettest::cat({{0, 0xFF, 0xFF, 0}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80}}));
  EXPECT_TRUE(logged("DamagePlayerEvent: damage 70000 is outside 0..65535, sent as 65535"));
  EXPECT_EQ(nettest::bodyOf(damage("host", -3), list)[1], 0);
  // Through the session's framing it still arrives and applies.
  ASSERT_TRUE(receive(damage("host", 70000), &hostLine));
  EXPECT_EQ(hostPlayer->health, 0);
}

TEST_F(PlayerDamageEventTest, AGoneAttackerOrUnknownUserLeavesItInvalidAnUnknownElementIsReported) {
  struct Case {
    const char* what;
    Bytes body;
    bool valid;
  };
  const Case cases[] = {
      {"an attacker id no live object has", nettest::cat({{1, 5, 0, 0, 78, 0, 0}, {0xFF, 0xFF, 0x80}}), false},
      {"a user index past the list", nettest::cat({{3, 5, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80}}), false},
      {"an element nobody registered", nettest::cat({{1, 5, 0, 0, 0xFF, 0xFF, 0xFF}, str("ice"), {0x80}}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model_test::traces().clear();
    auto e = nettest::readBody<ev::DamagePlayerEvent>(c.body, list);
    EXPECT_EQ(e->isValid(), c.valid);
    EXPECT_FALSE(e->element);
  }
  EXPECT_TRUE(logged("No Element found: ice"));
  // Every truncated body throws while reading.
  const Bytes whole = nettest::cat({{1, 5, 0, 0, 77, 0, 0}, str("fire"), {3, 0, 0, 0, 0x3F, 0xFF}, str("thud")});
  nettest::expectEveryCutThrows(whole, [] { return rt::make<ev::DamagePlayerEvent>(); }, list);
}

TEST_F(PlayerDamageEventTest, OnlyTheVictimsGameAppliesItAndOnlyWherePvpAndDodgingAllow) {
  auto runner = rt::make<mining::renderer::PlayerRenderer>(hostPlayer);
  struct Case {
    const char* what;
    const char* user;
    int32_t flags;
    bool attackerIsPlayer;
    bool pvp;
    double moveFrames;  // of the local player's sprite: above 15 it dodges
    int32_t health;
  };
  const Case cases[] = {
      {"another game's player", "bob", 0, false, false, 0, 20},
      {"an enemy's blow", "host", 0, false, false, 0, 15},
      {"another player's blow without PvP", "host", 0, true, false, 0, 20},
      {"another player's blow with PvP", "host", 0, true, true, 0, 15},
      {"a close blow while running", "host", 0x10, false, false, 16, 20},
      {"any other blow while running", "host", 0, false, false, 16, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hostPlayer->health = 20;
    bob->health = 20;
    striker->player = c.attackerIsPlayer;
    Player::PVP = c.pvp;
    runner->move_frames = c.moveFrames;
    hostPlayer->renderer = c.moveFrames > 0 ? rt::Ref<lerps::LerpSpriteBase>(runner) : nullptr;
    ASSERT_TRUE(receive(damage(c.user, 5, c.flags, striker), &hostLine));
    EXPECT_EQ(hostPlayer->health, c.health);
    EXPECT_EQ(bob->health, 20) << "a copy is never hurt by it";
  }
  hostPlayer->renderer = nullptr;
}

TEST_F(PlayerDamageEventTest, ARiddenVehicleTakesTheBlowAndItsEffects) {
  auto cart = rt::make<mining::world::vehicle::Vehicle>(
      rt::make<mining::world::vehicle::VehicleInfo>(model_test::view("<vehicle id='cart' health='10'/>")));
  cart->setPosition(32, 48);
  field->addObject(cart);
  cart->health = 10;
  hostPlayer->set_vehicle(cart);
  cart->player = hostPlayer;
  striker->hurtActing.clear();
  ASSERT_TRUE(receive(damage("host", 4, 0, striker, effects(0, -1.0, nullptr)), &hostLine));
  EXPECT_EQ(cart->health, 6);
  EXPECT_EQ(hostPlayer->health, 20);
  // The steal of the effects counted the vehicle's loss.
  EXPECT_EQ(striker->hurtActing, (std::vector<bool>{true}));
  cart->player = nullptr;
  hostPlayer->set_vehicle(nullptr);
}

TEST_F(PlayerDamageEventTest, TheEffectsRunAsALocalActionAndTheFlagIsRestoredOnEveryExit) {
  // The loss itself is applied as a replay; the effects as this game's action.
  auto actingAtLoss = std::make_shared<bool>(true);
  hostPlayer->addEventListener(rt::Atom("change_health"), rt::fn([actingAtLoss](const rt::Ref<rt::Event>&) {
                                 *actingAtLoss = orvexfl::TouchAdapter::__is_action_key;
                               }));
  ASSERT_TRUE(receive(damage("host", 5, 0, striker, effects(0, -1.0, nullptr)), &hostLine));
  EXPECT_EQ(hostPlayer->health, 15);
  EXPECT_FALSE(*actingAtLoss);
  EXPECT_EQ(striker->hurtActing, (std::vector<bool>{true}));
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  // Effects that throw: the session reports it, and the flag is back.
  striker->throws = true;
  model_test::traces().clear();
  EXPECT_FALSE(receive(damage("host", 5, 0, striker, effects(0, -1.0, nullptr)), &hostLine));
  EXPECT_TRUE(logged("Message Error: struck back"));
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  // A flag already set stays set.
  {
    orvexfl::transition::ActionKeyScope acting(true);
    EXPECT_THROW(damage("host", 1, 0, striker, effects(0, -1.0, nullptr))->run(), rt::Throw);
    EXPECT_TRUE(orvexfl::TouchAdapter::__is_action_key);
  }
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(PlayerDamageEventTest, TheHostTakesDamageForAnotherPlayerButDropsAForgedChangeExp) {
  // An enemy that cid's game runs hit its copy of bob (cid plays in bob's
  // area, the enemy beside him): the host lets it through and passes it to
  // bob's game alone.
  auto cid = remote(type());
  app->remotePlayers->set(rt::String("cid"), rt::Dynamic(cid));
  field->addObject(cid);
  field->addObject(striker);
  bob->experience = 100;
  rt::Ref<ev::NetworkEvent> got = receive(damage("bob", 5, 0, striker), &cidsLine);
  ASSERT_TRUE(got);
  EXPECT_EQ(bob->health, 20) << "the host is not bob's game";
  EXPECT_TRUE(Server::instance->forwardEvent(got, rt::String("cid")));
  ASSERT_EQ(Server::instance->forwarded->length(), 1);
  // Any other event about bob from cid is dropped before it runs.
  model_test::traces().clear();
  EXPECT_FALSE(receive(rt::make<ev::ChangeExp>(rt::String("bob"), 900), &cidsLine));
  EXPECT_TRUE(logged("Message Error: Event com.tamsinvoll.mining.network.event.ChangeExp for bob from cid"));
  EXPECT_EQ(bob->experience, 100);
  // From bob himself it applies.
  EXPECT_TRUE(receive(rt::make<ev::ChangeExp>(rt::String("bob"), 900), &bobsLine));
  EXPECT_EQ(bob->experience, 900);
}

TEST_F(PlayerDamageEventTest, AnEnemysBlowOnACopyReachesThatPlayersGameAndIsAppliedThere) {
  nettest::SentEvents sent{list};
  watch = rt::make<mining::network::WatchRemotePlayer>(bob, sent.send());
  platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME));
  ASSERT_TRUE(watch->started());
  // On the host, an enemy's attack strikes its copy of bob.
  {
    orvexfl::transition::ActionKeyScope acting(true);
    HitEffects::current = effects(2, 0, nullptr);
    EXPECT_EQ(bob->loseHealth(6, 0x10, rt::Dynamic(striker), fire, -1.0, true), 0) << "a copy is not hurt here";
    HitEffects::current = nullptr;
  }
  EXPECT_EQ(bob->health, 20);
  EXPECT_TRUE(watch->unsent->length() == 0);
  ASSERT_EQ(sent.codes(), (std::vector<int32_t>{103}));
  EXPECT_EQ(sent.sent[0].channel, -1);
  EXPECT_EQ(sent.sent[0].body, nettest::cat({{1, 6, 0, 0x10 | 0x20 | 0x80, 77, 0, 0}, str("fire"),
                                             {2, 0, 0, 0, 0, 0xFF}, {0xFF, 0xFF}}));
  // Bob's game receives it from the host and applies it to its own player.
  rt::Ref<ev::NetworkEvent> blow = sent.sent[0].event;
  app->player = bob;
  Server::localName = rt::String("bob");
  ASSERT_TRUE(receive(blow, &hostLine));
  EXPECT_EQ(bob->health, 14);
  EXPECT_EQ(hostPlayer->health, 20);
  app->player = hostPlayer;
}

}  // namespace

RT_REGISTER(damagetest::Striker, "tests.network.damage.Striker", mining::world::Object)
void damagetest::Striker::__reflect(rt::ClassBuilder<damagetest::Striker>&) {}

// The vitals events of another game's player: health (with the hit and the
// death shown on its sprite, the death notice and chat line), stamina,
// oxygen and the raised shield. Their bodies and channels, the clamping of
// values the body cannot carry, which of them the host passes on, and what
// each does to this game's copy of the player.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/support/ChatLines.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ChangeShield.hpp"
#include "mining/network/event/PHealthEvent.hpp"
#include "mining/network/event/POxygenEvent.hpp"
#include "mining/network/event/PStaminaEvent.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingNotices.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/renderer/RemotePlayerRenderer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::Player;
using mining::network::ChatWindow;
using mining::network::Server;
using mining::renderer::RemotePlayerRenderer;
using nettest::Bytes;
namespace ev = mining::network::event;

// The events hold a player's name rather than the player itself, so bob has to stand in
// app->remotePlayers under "bob" before an event named "bob" can change him. Language, trace
// function, chat lines and Server::instance are static state, which is why SetUp and TearDown both
// handle them.
class PlayerVitalsEventsTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    model_test::traces().clear();
    // setFunction hands back the function it replaces. It is kept so TearDown can restore it;
    // until then every trace lands in model_test::traces(), where the warning tests read it.
    previousTrace_ = rt::Trace::setFunction(&model_test::captureTrace);
    // The text names {user} twice, so a replacement that stopped after the first one would show:
    // for bob the full result is "bob fell, bob!".
    orvex::common::Lang::loadLanguage(*rt::Xml::parseElement(rt::String(
                                          "<lang id='en'><section id='multiplayer'>"
                                          "<text id='death'>{user} fell, {user}!</text>"
                                          "</section></lang>")),
                                      rt::String("data/"));
    orvex::common::Lang::setLang(rt::String("en"));
    ChatWindow::items = nullptr;
    local();
    app->remotePlayers = rt::make<rt::DynStringMap>();
    bob = remote(type("", "oxygen='40'"));
    // Several tests compare against this 20 to show that an event left health alone.
    bob->health = 20;
    app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bob));
  }
  void TearDown() override {
    // A sprite that played its death has already taken itself off the stage, so only those that
    // still have a parent are removed.
    for (const rt::Ref<RemotePlayerRenderer>& r : shown)
      if (r->get_parent()) platform::Lib::current()->removeChild(r);
    shown.clear();
    // Some tests install a recording server here; left in place, it would still be the session of
    // whatever test runs next.
    Server::instance = nullptr;
    ChatWindow::items = nullptr;
    orvex::common::Lang::reset();
    rt::Trace::setFunction(previousTrace_);
    bob = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // Bob standing in the field with his sprite on the stage.
  rt::Ref<RemotePlayerRenderer> showBob() {
    field->addObject(bob);
    auto r = rt::make<RemotePlayerRenderer>(bob);
    // The event finds the sprite through this field. Without it a death takes the path that has no
    // sprite to animate, and a hit has nothing to play on.
    bob->renderer = r;
    platform::Lib::current()->addChild(r);
    shown.push_back(r);
    return r;
  }
  // Sprite frames until its one-shot animation has completed (at most 200).
  static void untilComplete(const rt::Ref<RemotePlayerRenderer>& r) {
    // A pending onComplete is the sign that a one-shot animation is still running. The limit of
    // 200 frames ends the loop if it never completes, and with nothing pending no frame is
    // advanced at all.
    for (int i = 0; i < 200 && r->onComplete; ++i) r->advanceFrame(1);
  }
  static std::vector<std::string> chat() {
    return nettest::chatLines();
  }
  // Counts the player's announcements of the kind.
  int counting(const char* kind) {
    // The count is shared with the listener, so it stays valid when the vector of counters grows
    // and after this method returns. The result is an index into counters. Listeners are not taken
    // off again, so an earlier counter keeps counting during later cases; read only the one just
    // returned.
    auto count = std::make_shared<int>(0);
    counters.push_back(count);
    bob->addEventListener(rt::Atom(kind), rt::fn([count](const rt::Ref<rt::Event>&) { ++*count; }));
    return static_cast<int>(counters.size()) - 1;
  }

  // The position in this list is what the bodies carry as a player's first byte: ann 0, bob 1, cid
  // 2.
  const ev::Users users = nettest::users({"ann", "bob", "cid"});
  rt::Ref<Player> bob;
  std::vector<rt::Ref<RemotePlayerRenderer>> shown;
  std::vector<std::shared_ptr<int>> counters;
  nettest::RecordingNotices notices;

 private:
  rt::TraceFn previousTrace_ = nullptr;
};

TEST_F(PlayerVitalsEventsTest, BodiesCodesAndTheFlagsTheSessionAsks) {
  struct Case {
    const char* what;
    rt::Ref<ev::PlayerNetworkEvent> event;
    // Makes an empty event for the round trip to read the bytes into, so nothing from the original
    // can leak into the result.
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
    int32_t code;
    Bytes body;
    bool forwarded;
  };
  // Values travel as two bytes, low byte first, after the user's index: 0x1234 becomes 34 12, and
  // 300, which is 0x012C, becomes 2C 01. Health and shield end with one more byte for their flag.
  const Case cases[] = {
      {"health after a hit", rt::make<ev::PHealthEvent>(rt::String("bob"), 0x1234, true),
       [] { return rt::make<ev::PHealthEvent>(); }, 3, {1, 0x34, 0x12, 1}, true},
      {"stamina", rt::make<ev::PStaminaEvent>(rt::String("cid"), 300), [] { return rt::make<ev::PStaminaEvent>(); }, 4,
       {2, 0x2C, 0x01}, false},
      {"oxygen", rt::make<ev::POxygenEvent>(rt::String("ann"), 65535), [] { return rt::make<ev::POxygenEvent>(); }, 5,
       {0, 0xFF, 0xFF}, false},
      {"shield raised", rt::make<ev::ChangeShield>(rt::String("bob"), true),
       [] { return rt::make<ev::ChangeShield>(); }, 42, {1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.event->getCode(), c.code);
    // Read back against the list, it is the same event again.
    nettest::expectBodyRoundTrip(c.event, c.body, c.blank, users);
    // Each player's own sequenced channel for the kind.
    EXPECT_EQ(c.event->getChannel(rt::String("ann"), users), c.code | (c.body[0] << 8));
    // An event is not sent back to the player it is about. "dan" is accepted although he is not in
    // the list, so the decision rests on the name alone.
    EXPECT_FALSE(c.event->sendTo(c.event->user));
    EXPECT_TRUE(c.event->sendTo(rt::String("dan")));
    EXPECT_EQ(c.event->shouldForward(), c.forwarded);
    EXPECT_FALSE(c.event->compress());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->blockSendEvents());
    const std::string name = c.event->__class()->name().std();
    // Cutting after the last dot leaves only the package part, so one expected string serves all
    // four classes.
    EXPECT_EQ(name.substr(0, name.rfind('.') + 1), "com.tamsinvoll.mining.network.event.");
  }
  EXPECT_EQ(ev::PHealthEvent::CODE, 3);
  EXPECT_EQ(ev::PStaminaEvent::CODE, 4);
  EXPECT_EQ(ev::POxygenEvent::CODE, 5);
  EXPECT_EQ(ev::ChangeShield::CODE, 42);
  // Two players' stamina travels apart; a user outside the list rides 255.
  EXPECT_EQ(rt::make<ev::PStaminaEvent>(rt::String("ann"), 1)->getChannel(rt::String(), users), 4);
  // The index sits above the low eight bits, which hold the code: cid is 2, so the channel is 2 *
  // 256 + 4 = 516, while ann with index 0 gets plain 4.
  EXPECT_EQ(rt::make<ev::PStaminaEvent>(rt::String("cid"), 1)->getChannel(rt::String(), users), 2 * 256 + 4);
  EXPECT_EQ(rt::make<ev::PStaminaEvent>(rt::String("eve"), 1)->getChannel(rt::String(), users), 255 * 256 + 4);
}

TEST_F(PlayerVitalsEventsTest, OnlyTheByteOneIsTrueAndAnUnknownIndexIsInvalid) {
  // 2 and 0xFF are the telling values: a reader that took any nonzero byte as true would pass with
  // 0 and fail on these.
  for (uint8_t b : {uint8_t{0}, uint8_t{2}, uint8_t{0xFF}}) {
    SCOPED_TRACE(int(b));
    EXPECT_FALSE(nettest::readBody<ev::PHealthEvent>({1, 5, 0, b}, users)->hit);
    EXPECT_FALSE(nettest::readBody<ev::ChangeShield>({1, b}, users)->shield);
  }
  // With three users the indices run from 0 to 2, so 3 is the first one past the end and 0xFF is
  // the one a user outside the list is written with. The read itself still succeeds; it is isValid
  // that reports the unknown player.
  for (uint8_t index : {uint8_t{3}, uint8_t{0xFF}}) {
    SCOPED_TRACE(int(index));
    EXPECT_FALSE(nettest::readBody<ev::PHealthEvent>({index, 5, 0, 1}, users)->isValid());
    EXPECT_FALSE(nettest::readBody<ev::PStaminaEvent>({index, 5, 0}, users)->isValid());
    EXPECT_FALSE(nettest::readBody<ev::POxygenEvent>({index, 5, 0}, users)->isValid());
    EXPECT_FALSE(nettest::readBody<ev::ChangeShield>({index, 1}, users)->isValid());
  }
}

TEST_F(PlayerVitalsEventsTest, ValuesTheBodyCannotCarryAreSentClampedWithAWarning) {
  struct Case {
    // A factory rather than a finished event, because one case builds three of them: one at the
    // limit, one above and one below.
    std::function<rt::Ref<ev::NetworkEvent>(int32_t)> make;
    const char* warning;  // for 70000; -5 warns the same way with "sent as 0"
  };
  const Case cases[] = {
      {[](int32_t v) { return rt::make<ev::PHealthEvent>(rt::String("bob"), v, false); },
       "PHealthEvent: health 70000 is outside 0..65535, sent as 65535"},
      {[](int32_t v) { return rt::make<ev::PStaminaEvent>(rt::String("bob"), v); },
       "PStaminaEvent: stamina 70000 is outside 0..65535, sent as 65535"},
      {[](int32_t v) { return rt::make<ev::POxygenEvent>(rt::String("bob"), v); },
       "POxygenEvent: oxygen 70000 is outside 0..65535, sent as 65535"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    model_test::traces().clear();
    // 65535 is the largest value two bytes hold and must pass without a warning. Byte 2 is the
    // high half of the value, and at() fails the test on a body that is too short.
    EXPECT_EQ(Bytes(nettest::bodyOf(c.make(65535), users)).at(2), 0xFF);
    EXPECT_TRUE(model_test::traces().empty()) << "a value in range warns of nothing";
    const Bytes high = nettest::bodyOf(c.make(70000), users);
    // Byte 0 is the user's index, so the value is in bytes 1 and 2. Without the clamp 70000 would
    // lose its upper bits and arrive as 4464.
    EXPECT_EQ(Bytes(high.begin() + 1, high.begin() + 3), (Bytes{0xFF, 0xFF}));
    const Bytes low = nettest::bodyOf(c.make(-5), users);
    EXPECT_EQ(Bytes(low.begin() + 1, low.begin() + 3), (Bytes{0, 0}));
    // The traces were cleared at the top of the loop and 65535 added none, so the first entry
    // belongs to 70000 and the second to -5. The assertion stops the test before the indexing
    // below if either is missing.
    ASSERT_EQ(model_test::traces().size(), 2u);
    EXPECT_EQ(model_test::traces()[0], c.warning);
    EXPECT_NE(model_test::traces()[1].find(" -5 is outside 0..65535, sent as 0"), std::string::npos);
  }
  // The clamped value still goes out through the session.
  Server::instance = nettest::recordingServer();
  EXPECT_TRUE(Server::instance->sendEvent(rt::make<ev::PHealthEvent>(rt::String("bob"), 90000, false)));
  EXPECT_EQ(Server::instance->forwarded->length(), 1);
}

TEST_F(PlayerVitalsEventsTest, TheHostKeepsStaminaAndOxygenAndPassesHealthAndShieldOn) {
  Server::instance = nettest::recordingServer();
  EXPECT_FALSE(Server::instance->sendEvent(rt::make<ev::PStaminaEvent>(rt::String("ann"), 10)));
  // Both ways in are tried: sendEvent for an event of the host's own and forwardEvent for one that
  // came from a player. Each refuses here, and the forwarded list must stay empty.
  EXPECT_FALSE(Server::instance->forwardEvent(rt::make<ev::POxygenEvent>(rt::String("bob"), 10), rt::String("bob")));
  EXPECT_EQ(Server::instance->forwarded->length(), 0);
  EXPECT_TRUE(Server::instance->forwardEvent(rt::make<ev::PHealthEvent>(rt::String("bob"), 3, true), rt::String("bob")));
  EXPECT_TRUE(Server::instance->forwardEvent(rt::make<ev::ChangeShield>(rt::String("bob"), false), rt::String("bob")));
  // The list was empty before these two calls, so a length of 2 means health and shield each went
  // in once.
  EXPECT_EQ(Server::instance->forwarded->length(), 2);
}

TEST_F(PlayerVitalsEventsTest, StaminaAndOxygenReachTheValueThroughTheCopysOwnLossAndGain) {
  struct Case {
    const char* kind;
    int32_t from, to;
    // How many change announcements the event should cause: one for a move in either direction,
    // none when the copy already has the value.
    int announced;
  };
  for (const Case& c : {Case{"change_stamina", 20, 5, 1}, Case{"change_stamina", 5, 20, 1},
                        Case{"change_stamina", 12, 12, 0}, Case{"change_oxygen", 30, 2, 1},
                        Case{"change_oxygen", 2, 30, 1}, Case{"change_oxygen", 9, 9, 0}}) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.from) + " -> " + std::to_string(c.to));
    const bool stamina = std::string(c.kind) == "change_stamina";
    (stamina ? bob->stamina : bob->oxygen) = c.from;
    // The listener is added after the starting value is set, so only what the event itself does is
    // counted.
    const int counter = counting(c.kind);
    rt::Ref<ev::NetworkEvent> e;
    if (stamina)
      e = rt::make<ev::PStaminaEvent>(rt::String("bob"), c.to);
    else
      e = rt::make<ev::POxygenEvent>(rt::String("bob"), c.to);
    ASSERT_TRUE(e->run());
    EXPECT_EQ(stamina ? bob->stamina : bob->oxygen, c.to);
    EXPECT_EQ(*counters[counter], c.announced);
    // Oxygen falling from 30 to 2 is a loss of 28, more than bob's 20 health, so a loss that
    // spilled over into health would be plain to see here.
    EXPECT_EQ(bob->health, 20) << "no loss below the value reaches health";
  }
}

TEST_F(PlayerVitalsEventsTest, ARaisedShieldIsTheItemUsedInTheShieldSlotElseNone) {
  auto e = rt::Xml::parseElement(rt::String(R"(<item id="buckler" slot="shield"/>)"));
  mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(e, rt::String("")));
  // The equipment is replaced by a set with just the one slot the event looks in, and it starts
  // empty for the first check.
  bob->equipment = rt::make<mining::item::EquipmentSlots>(
      rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String("shield")}));
  auto buckler = rt::make<mining::item::Item>(mining::item::ItemInfo::_get(rt::String("buckler")), 0, rt::String());
  // Nothing in the slot: raised reads as lowered.
  rt::make<ev::ChangeShield>(rt::String("bob"), true)->run();
  EXPECT_TRUE(bob->shield->get().isNull());
  bob->equipment->forceEquip(rt::String("shield"), rt::Dynamic(bob), buckler);
  rt::make<ev::ChangeShield>(rt::String("bob"), true)->run();
  // The shield must be the very item the slot reports as used. Two nulls would also compare equal,
  // so the next line makes sure there is an item at all.
  EXPECT_EQ(bob->shield->get().as<mining::item::Item>(), bob->equipment->getItemUsed(rt::String("shield")));
  EXPECT_TRUE(bob->shield->get().as<mining::item::Item>());
  // The buckler is still equipped at this point; lowering clears the raised shield and does not
  // depend on the slot.
  rt::make<ev::ChangeShield>(rt::String("bob"), false)->run();
  EXPECT_TRUE(bob->shield->get().isNull());
}

TEST_F(PlayerVitalsEventsTest, AHitPlaysTheHitThenIdleAndAChangeWithoutOneOnlySetsTheHealth) {
  rt::Ref<RemotePlayerRenderer> r = showBob();
  ASSERT_TRUE(rt::make<ev::PHealthEvent>(rt::String("bob"), 12, false)->run());
  EXPECT_EQ(bob->health, 12);
  EXPECT_NE(r->anim_id.std(), "hit");
  EXPECT_FALSE(r->onComplete);

  rt::make<ev::PHealthEvent>(rt::String("bob"), 9, true)->run();
  EXPECT_EQ(bob->health, 9);
  EXPECT_EQ(r->anim_id.std(), "hit");
  // untilComplete returns at once when nothing is pending, so this is checked first; otherwise the
  // test could go on without the hit ever having been played.
  ASSERT_TRUE(r->onComplete);
  untilComplete(r);
  EXPECT_EQ(r->anim_id.std(), "idle");
  // A hit the player survives keeps him in place: same sprite, still in the field, and no notice
  // or chat line.
  EXPECT_EQ(bob->renderer.get(), r.get());
  EXPECT_TRUE(field->objects->contains(bob.get()));
  EXPECT_TRUE(notices.texts.empty());
  EXPECT_TRUE(chat().empty());
}

TEST_F(PlayerVitalsEventsTest, ADeathPlaysOnTheLetGoSpriteFadesItOutAndTellsEveryone) {
  rt::Ref<RemotePlayerRenderer> r = showBob();
  bob->stamina = 3;
  // The hit flag is set as well, to show that health 0 wins over it and the sprite plays the death
  // instead.
  ASSERT_TRUE(rt::make<ev::PHealthEvent>(rt::String("bob"), 0, true)->run());
  EXPECT_EQ(bob->health, 0);
  // Bob lets go of the sprite at once, but it stays on the stage to finish its animation. From
  // here on r is the test's only handle on it.
  EXPECT_FALSE(bob->renderer);
  EXPECT_FALSE(field->objects->contains(bob.get()));
  EXPECT_EQ(bob->stamina, 30) << "the death routine refills stamina";
  EXPECT_EQ(r->anim_id.std(), "death") << "never the hit";
  EXPECT_EQ(notices.texts, (std::vector<std::string>{"bob fell, bob!"}));
  // The second colour does not fit a positive 32-bit integer, so it is compared as the signed
  // value with the same bits.
  EXPECT_EQ(notices.colors[0], std::make_pair(0xFFFFFF, static_cast<int32_t>(0xAA000000u)));
  EXPECT_EQ(chat(), (std::vector<std::string>{"bob fell, bob!"}));
  // The sprite stays for the animation, then fades out over 10 frames and goes.
  untilComplete(r);
  EXPECT_TRUE(r->get_parent());
  // Nine of the ten fade frames leave the sprite on the stage and still slightly visible; the
  // tenth takes it off.
  for (int i = 0; i < 9; ++i) r->advanceFrame(1);
  EXPECT_TRUE(r->get_parent());
  EXPECT_GT(r->get_alpha(), 0);
  r->advanceFrame(1);
  EXPECT_FALSE(r->get_parent());
}

TEST_F(PlayerVitalsEventsTest, ADeathWithoutASpriteStillLeavesTheAreaAndTellsEveryone) {
  field->addObject(bob);
  bob->renderer = nullptr;
  bob->stamina = 3;
  // The hit flag is false here, so it is the health of 0 alone that makes this a death.
  rt::make<ev::PHealthEvent>(rt::String("bob"), 0, false)->run();
  EXPECT_FALSE(field->objects->contains(bob.get()));
  EXPECT_EQ(bob->health, 0);
  EXPECT_EQ(bob->stamina, 30);
  EXPECT_EQ(notices.texts, (std::vector<std::string>{"bob fell, bob!"}));
  EXPECT_EQ(chat(), (std::vector<std::string>{"bob fell, bob!"}));
}

TEST_F(PlayerVitalsEventsTest, TheSessionDropsHostileBodiesWithAMessageErrorAndNeverFires) {
  // handleEvent turns a code byte into an event, so the codes have to be registered before the
  // bodies below can be read.
  Server::registerAll();
  bob->health = 20;
  bob->stamina = 7;
  struct Case {
    const char* what;
    Bytes message;  // code byte first
    // Two kinds of refusal: a body that ends too early fails while it is read and is traced as a
    // message error, while a complete body with an unknown user is dropped without a word.
    bool reported;
  };
  const Case cases[] = {
      {"health cut short", {3, 1, 0x05}, true},
      {"stamina without its value", {4, 1}, true},
      {"shield without its flag", {42, 1}, true},
      {"an index past the list", {3, 9, 1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model_test::traces().clear();
    // With channel -1 the code is taken from the first byte of the message. {3, 1, 0x05} is thus a
    // health event for bob that stops after half of its value.
    EXPECT_FALSE(Server::handleEvent(c.message.data(), c.message.size(), nullptr, users, -1));
    bool reported = false;
    for (const std::string& l : model_test::traces()) reported |= l.find("Message Error") != std::string::npos;
    EXPECT_EQ(reported, c.reported);
    EXPECT_EQ(bob->health, 20);
    EXPECT_EQ(bob->stamina, 7);
  }
  // A whole body on the player's channel (no code byte) applies.
  const Bytes stamina = {1, 12, 0};
  // Channel 1 * 256 + 4 carries code 4 in its low byte, so the message starts directly with bob's
  // index, followed by 12 as two bytes. This also shows that the drops above came from the bodies
  // and not from a missing setup.
  Server::handleEvent(stamina.data(), stamina.size(), nullptr, users, 1 * 256 + 4);
  EXPECT_EQ(bob->stamina, 12);
}

}  // namespace

// The animations a player plays, shown on its copies: the bodies against the
// user list, each player's own sequenced channel for its body and familiar
// animations, the reliable slot animations, and what each plays on the copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/familiar/FamiliarHandler.hpp"
#include "mining/familiar/support/FamiliarFixture.hpp"
#include "mining/network/event/FPlayAnim.hpp"
#include "mining/network/event/PItemAnim.hpp"
#include "mining/network/event/PPlayAnim.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/renderer/ItemAnimationRenderer.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/renderer/PlayerSpriteFixture.hpp"
#include "runtime/Function.hpp"

namespace {

using nettest::Bytes;
using nettest::cat;
using nettest::str;
namespace ev = mining::network::event;

// The order matters: a user's index here is both the first byte of a body and the multiple of 256
// in a sequenced channel, so ann is 0, bob 1 and cid 2. The tests use eve as the player who is in
// no list.
ev::Users sessionUsers() { return nettest::users({"ann", "bob", "cid"}); }

// What the session asks of the three, and their bodies.
class PlayerAnimWireTest : public ::testing::Test {
 protected:
  const ev::Users kUsers = sessionUsers();
};

// Asks each kind of event for its code, its channel and its routing answers. The same animation is
// built for two listed players and one unlisted one, so that only the user differs within a case.
TEST_F(PlayerAnimWireTest, BodyAndFamiliarAnimationsRideThePlayersOwnChannelSlotAnimationsTheStream) {
  struct Case {
    rt::Ref<ev::NetworkEvent> bob, cid, stranger;
    int32_t code;
    // True where the channel is worked out from the player and the code, false where channel 0 is
    // expected.
    bool sequenced;
  };
  const Case cases[] = {
      {rt::make<ev::PPlayAnim>(rt::String("bob"), rt::String("wave")),
       rt::make<ev::PPlayAnim>(rt::String("cid"), rt::String("wave")),
       rt::make<ev::PPlayAnim>(rt::String("eve"), rt::String("wave")), 41, true},
      {rt::make<ev::FPlayAnim>(rt::String("bob"), rt::String("sit")),
       rt::make<ev::FPlayAnim>(rt::String("cid"), rt::String("sit")),
       rt::make<ev::FPlayAnim>(rt::String("eve"), rt::String("sit")), 114, true},
      {rt::make<ev::PItemAnim>(rt::String("bob"), rt::String("head"), rt::String("hit"), false),
       rt::make<ev::PItemAnim>(rt::String("cid"), rt::String("head"), rt::String("hit"), false),
       rt::make<ev::PItemAnim>(rt::String("eve"), rt::String("head"), rt::String("hit"), false), 76, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.bob->getCode(), c.code);
    if (c.sequenced) {
      // One channel per player and kind: a newer animation of bob replaces his
      // older one, never cid's.
      EXPECT_EQ(c.bob->getChannel(rt::String("bob"), kUsers), 256 + c.code);
      // cid's index is 2, so a body animation gets 2 * 256 + 41 = 553, while bob's gets 256 + 41 =
      // 297.
      EXPECT_EQ(c.cid->getChannel(rt::String("cid"), kUsers), 512 + c.code);
      // The channel follows the user named in the event, not the name passed in: eve's event is
      // asked with "bob" and still gets the index 255, which makes 65321 for code 41 and 65394 for
      // code 114.
      EXPECT_EQ(c.stranger->getChannel(rt::String("bob"), kUsers), 255 * 256 + c.code);
    } else {
      EXPECT_EQ(c.bob->getChannel(rt::String("bob"), kUsers), 0);
    }
    // Forwarding and sendTo work together: the event may be passed on to other games, but sendTo
    // turns down the one whose player it names.
    EXPECT_TRUE(c.bob->shouldForward());
    EXPECT_FALSE(c.bob->sendTo(rt::String("bob"))) << "never back to its player's game";
    EXPECT_TRUE(c.bob->sendTo(rt::String("cid")));
    EXPECT_FALSE(c.bob->compress());
    EXPECT_FALSE(c.bob->forwardSelf());
    EXPECT_FALSE(c.bob->blockSendEvents());
    // A player not in the sender's list goes as 255 and resolves to nobody.
    const Bytes stray = nettest::bodyOf(c.stranger, kUsers);
    // Only the index byte is compared here; the strings behind it are covered by the next test.
    EXPECT_EQ(stray[0], 0xFF);
  }
  EXPECT_EQ(ev::PPlayAnim::CODE, 41);
  EXPECT_EQ(ev::FPlayAnim::CODE, 114);
  EXPECT_EQ(ev::PItemAnim::CODE, 76);
}

// Writes each body, compares it byte for byte, reads it back with the same list, and requires a
// body that is cut short to throw instead of giving a half-filled event.
TEST_F(PlayerAnimWireTest, TheBodiesAreTheUserIndexThenTheStringsAndTheLoopByte) {
  const Bytes play = nettest::bodyOf(rt::make<ev::PPlayAnim>(rt::String("bob"), rt::String("wave")), kUsers);
  EXPECT_EQ(play, cat({{1}, str("wave")}));
  EXPECT_EQ(nettest::readBody<ev::PPlayAnim>(play, kUsers)->anim.std(), "wave");
  nettest::expectEveryCutThrows(play, [] { return rt::make<ev::PPlayAnim>(); }, kUsers);
  const Bytes pet = nettest::bodyOf(rt::make<ev::FPlayAnim>(rt::String("cid"), rt::String()), kUsers);
  EXPECT_EQ(pet, (Bytes{2, 0xFF, 0xFF})) << "a null animation is the length 0xFFFF alone";
  // Null has to come back as null and not as an empty string, since the two are different values.
  auto petBack = nettest::readBody<ev::FPlayAnim>(pet, kUsers);
  EXPECT_EQ(petBack->user.std(), "cid");
  EXPECT_TRUE(petBack->anim.isNull());
  nettest::expectEveryCutThrows(pet, [] { return rt::make<ev::FPlayAnim>(); }, kUsers);
  // The slot and the animation are both strings, so swapping them would still decode; the
  // different words "head" and "hit" are what show the order.
  const Bytes slot = nettest::bodyOf(rt::make<ev::PItemAnim>(rt::String("bob"), rt::String("head"), rt::String("hit"), true), kUsers);
  EXPECT_EQ(slot, cat({{1}, str("head"), str("hit"), {1}}));
  auto slotBack = nettest::readBody<ev::PItemAnim>(slot, kUsers);
  EXPECT_EQ(slotBack->slot.std(), "head");
  EXPECT_EQ(slotBack->anim.std(), "hit");
  EXPECT_TRUE(slotBack->loop);
  nettest::expectEveryCutThrows(slot, [] { return rt::make<ev::PItemAnim>(); }, kUsers);
  // Only the byte 1 loops.
  for (uint8_t b : {uint8_t{0}, uint8_t{2}, uint8_t{0xFF}})
    EXPECT_FALSE(nettest::readBody<ev::PItemAnim>(cat({{1}, str("head"), str("hit"), {b}}), kUsers)->loop) << int(b);
  // An index past the receiver's list is no user: invalid.
  EXPECT_FALSE(nettest::readBody<ev::PPlayAnim>(cat({{3}, str("wave")}), kUsers)->isValid());
  // 3 is the first index past the three users and 255 is what a sender writes for a player it
  // can't find. Both still decode without throwing, and it is isValid that turns them down.
  EXPECT_FALSE(nettest::readBody<ev::PPlayAnim>(cat({{0xFF}, str("wave")}), kUsers)->isValid());
}

// Playing them on a remote player's sprite.
class PlayerAnimEventsTest : public spritetest::PlayerSpriteFixture {
 protected:
  // Builds the path an event follows when it runs: the user's name finds bob in remotePlayers, and
  // his renderer field leads to the sprite. Without either link the event has nothing to play on.
  void SetUp() override {
    PlayerSpriteFixture::SetUp();
    bob = hero();
    app->player = nullptr;  // bob is a copy here
    field->addObject(bob);
    sprite = rt::make<mining::renderer::PlayerObjectRenderer>(bob);
    bob->renderer = sprite;
    app->remotePlayers = rt::make<rt::DynStringMap>();
    app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bob));
    // The listeners capture the fixture itself, so bob may only announce while the test object is
    // alive.
    for (const char* type : {"play", "item_anim"})
      bob->addEventListener(rt::Atom(type), rt::fn([this](rt::Ref<rt::Event> e) { announced.push_back(e->type.std()); }));
  }
  // The fixture's own references go before the base class takes down the world they were made in.
  void TearDown() override {
    sprite = nullptr;
    bob = nullptr;
    PlayerSpriteFixture::TearDown();
  }
  rt::Ref<mining::Player> bob;
  rt::Ref<mining::renderer::PlayerObjectRenderer> sprite;
  // Event types in the order bob fired them; a test clears it just before the step it checks.
  std::vector<std::string> announced;
  const ev::Users kUsers = sessionUsers();
};

TEST_F(PlayerAnimEventsTest, ABodyAnimationPlaysOnTheCopysSprite) {
  ASSERT_TRUE(nettest::readBody<ev::PPlayAnim>(cat({{1}, str("wave")}), kUsers)->run());
  EXPECT_EQ(sprite->anim_id.std(), "wave");
  // A user without a copy here: nothing.
  rt::make<ev::PPlayAnim>(rt::String("cid"), rt::String("jump"))->run();
  // cid is in the user list but has no entry in remotePlayers, so the event must not fall back on
  // another player's sprite.
  EXPECT_EQ(sprite->anim_id.std(), "wave");
}

TEST_F(PlayerAnimEventsTest, ASlotAnimationPlaysOnItsLayerWithoutBeingAnnouncedAgain) {
  wear(bob, "head", item("<item id='helm' slot='head'/>"));
  // The equipment has to be applied to the sprite after the item is worn, because the head layer
  // fetched next comes from the sprite's items.
  sprite->change_equipment();
  rt::Ref<mining::renderer::ItemAnimationRenderer> head = sprite->sprite->items->get(rt::String("head"));
  ASSERT_TRUE(head);
  announced.clear();
  ASSERT_TRUE(rt::make<ev::PItemAnim>(rt::String("bob"), rt::String("head"), rt::String("hit"), false)->run());
  EXPECT_EQ(head->_anim_id.std(), "hit");
  EXPECT_TRUE(announced.empty()) << "so this game's watchers do not send it back";
  // A slot without a layer, and a copy that is not shown, change nothing.
  EXPECT_TRUE(rt::make<ev::PItemAnim>(rt::String("bob"), rt::String("ring"), rt::String("hit"), true)->run());
  // With the renderer detached the sprite can't be reached through bob, but the local reference
  // keeps the head layer, so a "walk" played by mistake would show. run still returns true: it
  // doesn't tell whether anything was played.
  bob->renderer = nullptr;
  EXPECT_TRUE(rt::make<ev::PItemAnim>(rt::String("bob"), rt::String("head"), rt::String("walk"), true)->run());
  EXPECT_EQ(head->_anim_id.std(), "hit");
  EXPECT_TRUE(announced.empty());
}

// Playing one on a remote player's familiar.
class FamiliarAnimEventTest : public familiartest::FamiliarFixture {};

// Runs one and the same event twice, first with no familiar out and then with one, so running it
// must not use it up.
TEST_F(FamiliarAnimEventTest, TheCopysFamiliarPlaysItAndGoesBackToIdle) {
  famType("imp");
  anim("fam_t.cheer");
  rt::Ref<mining::Player> bob = remote(type(std::string(kSlots) + "<slot id='familiar'/>"));
  area->addObject(bob);
  app->remotePlayers = rt::make<rt::DynStringMap>();
  app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bob));
  auto cheer = rt::make<ev::FPlayAnim>(rt::String("bob"), rt::String("fam_t.cheer"));
  // Without a familiar out: nothing.
  ASSERT_TRUE(cheer->run());
  rt::Ref<mining::familiar::Familiar> pet = summon(summoner("stone", "imp"), 0, nullptr, bob);
  ASSERT_TRUE(pet);
  // Set by hand so that bob's handler holds the pet when the event runs again.
  bob->familiar->familiar = pet;
  // Idle plays are compared with this starting count, because the pet may already have played idle
  // when it was summoned.
  const int32_t idles = pet->idlePlays;
  ASSERT_TRUE(cheer->run());
  EXPECT_TRUE(pet->attacking) << "busy with the animation";
  EXPECT_EQ(pet->idlePlays, idles);
  // Ending the animation clears the busy state and starts idle exactly once more.
  pet->finish();
  EXPECT_FALSE(pet->attacking);
  EXPECT_EQ(pet->idlePlays, idles + 1);
  // Undoes the assignment above, so the handler no longer holds the pet when the fixture is torn
  // down.
  bob->familiar->familiar = nullptr;
}

}  // namespace

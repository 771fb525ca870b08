// Another game's player using a tool: the event's body (tool, projectile
// picture, name, slot and, for mining, the tile and direction), its channel
// and the flags the session asks, hostile and unknown bytes, values the body
// cannot carry, the receipt through the session's framing, and the playback
// on this game's copy of the player: the tool's animation, loop sound and
// sound, the end of a use, a fishing rod's cast and line, and a pickaxe's
// cracks (strength against cost, the dig pattern, a dug-out cell, a newer
// use, the area view off the stage, the tool's power taken once). The local
// player's watcher sends the event with the picture and the dig's tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mining/DigEvent.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/network/event/UseToolEvent.hpp"
#include "mining/network/event/usetoolevent/Proj.hpp"
#include "mining/network/support/Delivered.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/network/event/usetoolevent/ToolDig.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "mining/renderer/PlayerRendererBasePlayerSprite.hpp"
#include "mining/renderer/RecordedSound.hpp"
#include "mining/renderer/RemotePlayerRenderer.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/Generate.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/Lib.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace usetooltest {

// A projectile picture whose whiteness is not a whole number.
class HalfWhite : public rt::Object, public mining::renderer::IProjectile {
 public:
  RT_CLASS(HalfWhite)
  explicit HalfWhite(double w, int32_t color = 0x0000FF) : w(w), color(color) {}
  // A double, as getWhite returns one; this lets a test hand the event a fraction, a value too
  // large or NaN, which the whole-number `white` of Proj cannot hold.
  double w;
  int32_t color;
  // The tile is looked up on each call, so the "spark" tile that the fixture's SetUp defines must
  // exist before an event with this picture is written.
  rt::Ref<rt::Object> getTile() override { return tiles::Tile::_get(rt::String("spark")); }
  bool isGlow() override { return false; }
  int32_t getColor() override { return color; }
  double getWhite() override { return w; }
};

}  // namespace usetooltest

RT_REGISTER(usetooltest::HalfWhite, "tests.network.usetool.HalfWhite", rt::Object)
void usetooltest::HalfWhite::__reflect(rt::ClassBuilder<HalfWhite>&) {}

namespace {

using mining::network::Server;
using mining::renderer::RecordedSound;
using mining::renderer::RemotePlayerRenderer;
using mining::renderer::SoundSink;
using nettest::Bytes;
using nettest::cat;
using nettest::str;
using orvexfl::adv::sound::Sound;
namespace ev = mining::network::event;

// The fixture joins three things: sample tools, a recorder for sounds, and bob's copy on the stage
// once showBob has run. Tests either check bytes alone or send an event with deliver and then look
// at the sprite, the sounds and the view. What showBob sets up, hide takes down again.
class UseToolEventTest : public nettest::RemoteCopyFixture {
 protected:
  void SetUp() override {
    RemoteCopyFixture::SetUp();
    // A new array for each test keeps the sounds of one test out of the next; sounds() reads it
    // back.
    SoundSink::recorded = rt::make<rt::DynArray>();
    Sound::sound = rt::make<rt::StringMap<rt::String>>();
    // Each sound id maps to itself, so the recorded id is the very word used in the item
    // definitions below.
    for (const char* id : {"grind", "whirr", "clang", "swing"}) Sound::sound->set(rt::String(id), rt::String(id));
    for (const char* id : {"spark", "fishing_line"})
      tiles::Tile::setTile(rt::String(id), rt::String(""),
                           rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
    // The saw has a loop and an sfx, the pick has two different loops and no sfx, and the rod has
    // neither. The recorded names therefore tell which attribute a use took.
    saw = def("<item id='saw' type='tool' slot='weapon' loop='whirr' sfx='clang'/>");
    pick = def("<item id='pick' type='tool' slot='pickaxe' mine='3' mineLoop='grind' loop='whirr'/>");
    rod = def("<item id='rod' type='tool' slot='weapon' fishing='true'/>");
    Server::registerAll();
  }
  void TearDown() override {
    // The stage is cleared first, while bob, his sprite and the area still exist to be unlinked;
    // the base fixture's teardown comes last.
    hide();
    SoundSink::recorded = nullptr;
    Sound::reset();
    RemoteCopyFixture::TearDown();
  }

  // Bob at cell (column, row) of the area drawn by `plan`, his sprite and
  // the area's view on the stage; `onScreen` makes it the area shown.
  rt::Ref<RemotePlayerRenderer> showBob(const ascii_area::AsciiArea& plan, int32_t column, int32_t row,
                                        bool onScreen = true) {
    area = plan.build();
    view = rt::make<mining::renderer::AreaRenderer>(area);
    // Area and view refer to each other from here, and hide breaks the link from the area's side.
    area->renderer = view;
    platform::Lib::current()->addChild(view);
    if (onScreen) mining::Main::currentAreaRenderer = view;
    // A cell is 16 units wide and high, so column 2 puts bob at xPos 32.
    bob->xPos = column * 16;
    bob->yTile = row * 16;
    area->addObject(bob);
    sprite = rt::make<RemotePlayerRenderer>(bob);
    bob->renderer = sprite;
    platform::Lib::current()->addChild(sprite);
    return sprite;
  }
  // Every step checks for null and the members are cleared at the end, so a test may call this
  // between its cases and TearDown may call it again, or call it when nothing was shown.
  void hide() {
    mining::Main::currentAreaRenderer = nullptr;
    if (sprite && sprite->get_parent()) sprite->get_parent()->removeChild(sprite);
    if (view && view->get_parent()) view->get_parent()->removeChild(view);
    if (area && bob) area->removeObject(bob);
    if (bob) bob->renderer = nullptr;
    if (area) area->renderer = nullptr;
    sprite = nullptr;
    view = nullptr;
    area = nullptr;
  }
  // The event as bob's game frames it for its channel, received and run by
  // the host from bob's connection: the event run, or null.
  rt::Ref<ev::NetworkEvent> deliver(const rt::Ref<ev::NetworkEvent>& e) {
    // The user given here is the one whose connection is used, not the one named in the event, so
    // a test can make the two disagree.
    return nettest::delivered(e, list, &bobsLine, rt::String("bob"));
  }
  // A use without a picture. A null name or slot is allowed and travels as FF FF.
  rt::Ref<ev::UseToolEvent> use(const rt::Ref<mining::item::ItemInfo>& tool, const char* slot,
                                const char* name = nullptr) {
    return rt::make<ev::UseToolEvent>(rt::String("bob"), tool, nullptr, name ? rt::String(name) : rt::String(),
                                      rt::String(slot));
  }
  // An event with no tool is what marks the end of a use; its body stops after the user byte and
  // the absent tool.
  rt::Ref<ev::UseToolEvent> end() { return rt::make<ev::UseToolEvent>(rt::String("bob"), nullptr, nullptr, rt::String(), rt::String()); }
  // Gives each recorded sound in the order it was played, as its id with " loop" added for a
  // looping one, for example "whirr loop".
  std::vector<std::string> sounds() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < SoundSink::recorded->length(); ++i) {
      auto s = SoundSink::recorded->get(i).as<RecordedSound>();
      out.push_back(s->id.std() + (s->loop ? " loop" : ""));
    }
    return out;
  }

  static rt::Ref<ev::_UseToolEvent::Proj> spark(double white, bool glow) {
    auto p = rt::make<ev::_UseToolEvent::Proj>(tiles::Tile::_get(rt::String("spark")), 0x123456, 0, glow);
    // The cast drops a fraction, so this helper is for whole whiteness only; HalfWhite covers the
    // rest.
    p->white = static_cast<int32_t>(white);
    return p;
  }

  rt::Ref<mining::item::ItemInfo> saw, pick, rod;
  rt::Ref<mining::world::Area> area;
  rt::Ref<mining::renderer::AreaRenderer> view;
  rt::Ref<RemotePlayerRenderer> sprite;
};

using usetooltest::HalfWhite;

// The two bytes that stand for an absent string. The tests use them for a missing tile and also
// for a missing name or slot.
const Bytes kNoTile = {0xFF, 0xFF};

TEST_F(UseToolEventTest, BodiesCarryTheToolItsPictureNameAndSlotAndTheTileOnlyForMining) {
  struct Case {
    const char* what;
    rt::Ref<ev::UseToolEvent> event;
    Bytes body;
  };
  // The tint 0x123456 goes out as three bytes, lowest first.
  const Bytes sparkHead = cat({str("spark"), {0x56, 0x34, 0x12}});
  // The first byte is the user's place in the list: 1 for bob, 2 for cid. Whiteness travels as
  // white + 1, negated for glow, so that even 0 has a sign to carry the glow: 4 with glow is -5,
  // or FB FF. In the mining row, -3 is FD FF and 300 is 2C 01, while each part of the direction
  // takes a single byte.
  const Case cases[] = {
      {"the end of a use: no tool and nothing after it", end(), {1, 0xFF, 0xFF}},
      {"a swing without a picture", use(saw, "weapon", "&m=keen"),
       cat({{1}, str("saw"), kNoTile, str("&m=keen"), str("weapon")})},
      {"no name and no slot", use(saw, nullptr), cat({{1}, str("saw"), kNoTile, kNoTile, kNoTile})},
      {"mining adds the tile and the direction",
       rt::make<ev::UseToolEvent>(rt::String("bob"), pick, nullptr, rt::String(), rt::String("pickaxe"), -3, 300, -1, 1),
       cat({{1}, str("pick"), kNoTile, kNoTile, str("pickaxe"), {0xFD, 0xFF, 0x2C, 0x01, 0xFF, 0x01}})},
      {"whiteness 0 without glow is 1",
       rt::make<ev::UseToolEvent>(rt::String("cid"), saw, spark(0, false), rt::String(), rt::String("weapon")),
       cat({{2}, str("saw"), sparkHead, {0x01, 0x00}, kNoTile, str("weapon")})},
      {"whiteness 0 with glow is -1",
       rt::make<ev::UseToolEvent>(rt::String("cid"), saw, spark(0, true), rt::String(), rt::String("weapon")),
       cat({{2}, str("saw"), sparkHead, {0xFF, 0xFF}, kNoTile, str("weapon")})},
      {"whiteness 4 with glow is -5",
       rt::make<ev::UseToolEvent>(rt::String("cid"), saw, spark(4, true), rt::String(), rt::String("weapon")),
       cat({{2}, str("saw"), sparkHead, {0xFB, 0xFF}, kNoTile, str("weapon")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto back = rt::as<ev::UseToolEvent>(
        nettest::expectBodyRoundTrip(c.event, c.body, [] { return rt::make<ev::UseToolEvent>(); }, list));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->user, c.event->user);
    // The same pointer is expected, since reading looks the tool up by its id; for the end of a
    // use both sides are null.
    EXPECT_EQ(back->tool.get(), c.event->tool.get());
    // tx and dy are the first and last values of the mining part, so a field read at the wrong
    // width would show in dy. Outside mining both must come back as they were in the event sent.
    EXPECT_EQ(back->tx, c.event->tx);
    EXPECT_EQ(back->dy, c.event->dy);
    EXPECT_EQ(c.event->getCode(), 39);
    // The player's own sequenced channel for the kind.
    EXPECT_EQ(c.event->getChannel(rt::String("host"), list), 39 | (c.body[0] << 8));
    // The event is withheld from the player who made it but goes to the others.
    EXPECT_FALSE(c.event->sendTo(c.event->user));
    EXPECT_TRUE(c.event->sendTo(rt::String("host")));
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_FALSE(c.event->compress());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->blockSendEvents());
  }
  // A whiteness of 2.5 rounds to 3 and travels as 4.
  const Bytes half = nettest::bodyOf(
      rt::make<ev::UseToolEvent>(rt::String("bob"), saw, rt::make<HalfWhite>(2.5), rt::String(), rt::String("weapon")),
      list);
  // The whiteness starts at byte 16: 1 for the user, 5 for "saw" and 7 for "spark", each with a
  // two-byte length, and 3 for the tint.
  EXPECT_EQ(Bytes(half.begin() + 16, half.begin() + 18), (Bytes{0x04, 0x00}));
  EXPECT_EQ(ev::UseToolEvent::CODE, 39);
}

TEST_F(UseToolEventTest, ThePictureIsRebuiltFromItsTileTintWhitenessAndGlow) {
  // Reading reverses the packing: the whiteness is the size of the field less 1, and a negative
  // field means glow. So 4 gives 3 without glow, and -6 gives 5 with glow.
  struct Case {
    int16_t field;
    int32_t white;
    bool glow;
  } cases[] = {{1, 0, false}, {-1, 0, true}, {4, 3, false}, {-6, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // The field is split by hand, low byte first, so -6 goes in as FA FF and the reader is tested
    // without help from the writer.
    const Bytes body = cat({{1}, str("saw"), str("spark"), {0x56, 0x34, 0x12},
                            {static_cast<uint8_t>(c.field & 0xFF), static_cast<uint8_t>((c.field >> 8) & 0xFF)},
                            kNoTile, str("weapon")});
    auto e = nettest::readBody<ev::UseToolEvent>(body, list);
    auto* p = dynamic_cast<mining::renderer::IProjectile*>(e->projectile.get());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getTile().get(), tiles::Tile::_get(rt::String("spark")).get());
    EXPECT_EQ(p->getColor(), 0x123456);
    EXPECT_EQ(p->getWhite(), c.white);
    EXPECT_EQ(p->isGlow(), c.glow);
    EXPECT_TRUE(e->isValid());
  }
}

TEST_F(UseToolEventTest, AnUnknownToolIsInvalidAnUnknownPictureOnlyDropsThePicture) {
  // Each body is read whole, whatever did not resolve.
  struct Case {
    const char* what;
    Bytes body;
    bool valid;
    bool picture;
  };
  // The first body has the slot "pickaxe", so six bytes of tile and direction follow and must be
  // read even though the tool is unknown. The last one names place 7, which the user list does not
  // have, and is invalid although its tool is known.
  const Case cases[] = {
      {"an unknown tool", cat({{1}, str("lute"), str("spark"), {1, 2, 3, 1, 0}, str("x"), str("pickaxe"), {1, 0, 2, 0, 1, 0}}),
       false, true},
      {"an unknown picture", cat({{1}, str("saw"), str("smoke"), {1, 2, 3, 1, 0}, kNoTile, str("weapon")}), true, false},
      {"an unknown user", cat({{7}, str("saw"), kNoTile, kNoTile, str("weapon")}), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that a report is charged to the body that caused it.
    model_test::traces().clear();
    auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(c.body));
    auto e = rt::make<ev::UseToolEvent>();
    e->read(in, list);
    // One more byte must fail to read, which shows that nothing was left over. Bytes left behind
    // would mean that a field had been skipped.
    EXPECT_THROW(in->readByte(), rt::Throw) << "the whole body was read";
    EXPECT_EQ(e->isValid(), c.valid);
    EXPECT_EQ(static_cast<bool>(e->projectile), c.picture);
    EXPECT_TRUE(model_test::traces().empty()) << "the look-ups report nothing";
    nettest::expectEveryCutThrows(c.body, [] { return rt::make<ev::UseToolEvent>(); }, list);
  }
  // The session drops the invalid one without running it.
  showBob(ascii_area::AsciiArea{{"  "}}, 0, 0);
  const Bytes unknown = cat({{1}, str("lute"), kNoTile, kNoTile, str("weapon")});
  // The channel is the right one for bob, so a wrong channel cannot be why the event is refused.
  // The sprite on show would be locked if the event had run.
  EXPECT_FALSE(Server::handleEvent(unknown.data(), unknown.size(), &bobsLine, list, 39 | (1 << 8)));
  EXPECT_FALSE(sprite->sprite->locked);
}

TEST_F(UseToolEventTest, ValuesOutsideTheirFieldsFailTheWrite) {
  // The tile is two signed 16-bit numbers, so 40000 and -40000 do not fit. A colour of 0x1000000
  // needs a 25th bit where three bytes are written, and a whiteness of 40000 or NaN has no 16-bit
  // value. The first two use the slot "pickaxe", because only then is the tile written.
  const rt::Ref<ev::UseToolEvent> cases[] = {
      rt::make<ev::UseToolEvent>(rt::String("bob"), pick, nullptr, rt::String(), rt::String("pickaxe"), 40000, 0, 0, 0),
      rt::make<ev::UseToolEvent>(rt::String("bob"), pick, nullptr, rt::String(), rt::String("pickaxe"), 0, -40000, 0, 0),
      rt::make<ev::UseToolEvent>(rt::String("bob"), saw, rt::make<HalfWhite>(0, 0x1000000), rt::String(), rt::String()),
      rt::make<ev::UseToolEvent>(rt::String("bob"), saw, rt::make<HalfWhite>(40000), rt::String(), rt::String()),
      rt::make<ev::UseToolEvent>(rt::String("bob"), saw, rt::make<HalfWhite>(std::nan("")), rt::String(), rt::String()),
  };
  // The write must throw and not wrap: 40000 cut to 16 bits would arrive as -25536 and crack a
  // tile far away.
  for (const auto& e : cases) EXPECT_THROW(nettest::bodyOf(e, list), rt::Throw);
  // Outside mining the tile fields are not written at all.
  EXPECT_NO_THROW(nettest::bodyOf(
      rt::make<ev::UseToolEvent>(rt::String("bob"), saw, nullptr, rt::String(), rt::String("weapon"), 40000, 0, 9, 9),
      list));
}

TEST_F(UseToolEventTest, ALocalUseSendsTheToolWithItsProjectilePictureOnce) {
  // The local player's sprite announces the use; its watcher, speaking for
  // bob as bob's own game does, sends the tool with the picture drawn.
  nettest::SentEvents log{list};
  // The watcher observes the host's player but is told to speak as "bob", so the body it sends
  // starts with 1.
  auto watch = rt::make<mining::network::WatchPlayer>(rt::String("bob"), hostPlayer, log.send());
  auto own = rt::make<mining::renderer::PlayerRendererBase>(hostPlayer);
  hostPlayer->renderer = own;
  own->useTool(saw, spark(2, true), rt::make<mining::item::ItemMutable>(nullptr, rt::String("mkeen&")),
               rt::String("weapon"));
  // No end came after the first use, so this second one must not be announced.
  own->useTool(saw, spark(2, true), nullptr, rt::String("weapon"));
  watch->stop();
  hostPlayer->renderer = nullptr;
  std::vector<Bytes> bodies;
  // The log may hold events of other kinds, so only tool uses are counted.
  for (const auto& s : log.sent)
    if (rt::as<ev::UseToolEvent>(s.event)) bodies.push_back(s.body);
  ASSERT_EQ(bodies.size(), 1u) << "a use is announced once until its end";
  // Whiteness 2 with glow is -3, hence FD FF after the tint. The name is the string held by the
  // ItemMutable given to the first call.
  EXPECT_EQ(bodies[0], cat({{1}, str("saw"), str("spark"), {0x56, 0x34, 0x12, 0xFD, 0xFF}, str("mkeen&"),
                            str("weapon")}));
}

TEST_F(UseToolEventTest, TheHostPlaysBobsUseOnHisCopyAndPassesItOnToTheOthers) {
  showBob(ascii_area::AsciiArea{{"  "}}, 0, 0);
  Server::instance = nettest::recordingServer();
  rt::Ref<ev::NetworkEvent> ran = deliver(use(saw, "weapon"));
  ASSERT_TRUE(rt::as<ev::UseToolEvent>(ran));
  EXPECT_TRUE(sprite->sprite->locked) << "the tool's animation holds bob's sprite";
  EXPECT_TRUE(Server::instance->forwardEvent(ran, rt::String("bob")));
  ASSERT_EQ(Server::instance->forwarded->length(), 1);
  EXPECT_EQ(Server::instance->excluded->get(0).toString().std(), "bob");
  // A use that bob's line claims for cid is dropped before it runs.
  sprite->clearEquipment();
  auto forCid = use(saw, "weapon");
  // The event now claims to be cid's while it arrives on bob's connection.
  forCid->user = rt::String("cid");
  EXPECT_FALSE(deliver(forCid));
  EXPECT_FALSE(sprite->sprite->locked);
}

TEST_F(UseToolEventTest, TheUsePlaysTheToolsLoopAndItsSoundOnlyWhenBobsAreaIsShown) {
  struct Case {
    const char* what;
    rt::Ref<mining::item::ItemInfo>* tool;
    const char* slot;
    bool onScreen;
    std::vector<std::string> sounds;  // the positional sound first, then the loop
  };
  // "swing" appears in no item definition: it is what plays for a tool without an sfx, and the
  // saw's "clang" takes its place. The pick plays its mineLoop in the slot "pickaxe" and its
  // ordinary loop in any other slot listed here. When the area is not shown, the saw's "clang" is
  // left out and its loop still starts.
  const Case cases[] = {
      {"mining: mineLoop, the swing sound", &pick, "pickaxe", true, {"swing", "grind loop"}},
      {"the pickaxe outside mining: loop", &pick, "weapon", true, {"swing", "whirr loop"}},
      {"sfx before the swing", &saw, "weapon", true, {"clang", "whirr loop"}},
      {"an area not shown: only the loop", &saw, "weapon", false, {"whirr loop"}},
      {"no loop", &rod, "weapon", true, {"swing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    showBob(ascii_area::AsciiArea{{"  "}}, 0, 0, c.onScreen);
    // Recording starts afresh after the setup, so the list holds only what the event itself
    // played.
    SoundSink::recorded = rt::make<rt::DynArray>();
    ASSERT_TRUE(deliver(use(*c.tool, c.slot)));
    EXPECT_EQ(sounds(), c.sounds);
    // Loops and single sounds alike must be placed at bob's sprite.
    for (int32_t i = 0; i < SoundSink::recorded->length(); ++i)
      EXPECT_EQ(SoundSink::recorded->get(i).as<RecordedSound>()->get_location().get(), sprite.get());
    EXPECT_TRUE(sprite->advEq);
    hide();
  }
}

TEST_F(UseToolEventTest, TheEndStopsTheLoopAndReturnsAStillLockedSpriteToIdle) {
  showBob(ascii_area::AsciiArea{{"  "}}, 0, 0);
  ASSERT_TRUE(deliver(use(saw, "weapon", "&m=keen")));
  ASSERT_TRUE(sprite->sprite->locked);
  ASSERT_FALSE(sprite->loop_sfx.isNull());
  // Kept separately because the sprite lets go of its loop when the use ends, and the number of
  // stops is read after that.
  auto loop = sprite->loop_sfx.as<RecordedSound>();
  ASSERT_TRUE(loop);
  ASSERT_TRUE(deliver(end()));
  EXPECT_FALSE(sprite->sprite->locked);
  EXPECT_FALSE(sprite->equipComplete);
  EXPECT_EQ(sprite->anim_id, rt::String("idle"));
  EXPECT_TRUE(sprite->loop_sfx.isNull()) << "the loop sound stopped";
  EXPECT_EQ(loop->stops, 1);
  // An end for a sprite that shows nothing changes nothing and throws nothing.
  EXPECT_TRUE(deliver(end()));
  EXPECT_EQ(sprite->anim_id, rt::String("idle"));
}

TEST_F(UseToolEventTest, ANewerUseReplacesTheCompletionOfTheOneBefore) {
  showBob(ascii_area::AsciiArea{{"  "}}, 0, 0);
  ASSERT_TRUE(deliver(use(saw, "weapon")));
  // Holding this reference keeps the first function alive, so its address cannot be reused and the
  // comparison below really tells two functions apart.
  rt::Ref<rt::Function> first = sprite->equipComplete;
  ASSERT_TRUE(first);
  ASSERT_TRUE(deliver(use(saw, "weapon")));
  EXPECT_TRUE(sprite->equipComplete);
  EXPECT_NE(sprite->equipComplete.get(), first.get());
  EXPECT_TRUE(sprite->sprite->locked);
}

// Fishing: a pond of full water below row 0, with fishing defined for it.
class UseToolFishingTest : public UseToolEventTest {
 protected:
  // The fishing entry is found by the area's name, so the id "pond" here must match the name that
  // atPond gives its area.
  void SetUp() override {
    UseToolEventTest::SetUp();
    mining::world::Generate::set(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<area id='pond'><fishing/></area>")), rt::String("")));
  }
  // Bob at (2, 0) facing right (x scale below 0): the spot is (3, 0).
  void atPond(const char* spotRow, const char* below) {
    showBob(ascii_area::AsciiArea{{spotRow, below}}.named("pond"), 2, 0);
    // Taking the absolute value first makes the result negative whichever way the sprite faced
    // before; a plain change of sign would not.
    sprite->set_scaleX(-std::abs(sprite->get_scaleX()));
  }
  // Finds the line among the sprite's children by the start of its animation's name, so it is
  // found while casting and while fishing. Null means that no line is drawn.
  rt::Ref<tiles::render::PlayAnimation> line() const {
    for (const auto& child : sprite->__children())
      if (auto a = rt::as<tiles::render::PlayAnimation>(child))
        if (!a->animation.isNull() && a->animation.std().rfind("fishing_line.", 0) == 0) return a;
    return nullptr;
  }
  void completeCast() {
    ASSERT_TRUE(sprite->equipComplete);
    rt::Ref<rt::Function> done = sprite->equipComplete;
    // The completion is taken out before it is called, because the call may install the next one;
    // clearing the member afterwards would throw that one away.
    sprite->equipComplete = nullptr;
    // The argument tells whether the action was cleared; false means that it ran to its end.
    rt::callFunction(rt::Dynamic(done), {rt::Dynamic(false)});
  }
};

TEST_F(UseToolFishingTest, ACompletedCastOverFishableWaterFishesWithTheLineUntilTheUseEnds) {
  atPond("    ", "WWWW");
  ASSERT_TRUE(deliver(use(rod, "weapon")));
  completeCast();
  rt::Ref<tiles::render::PlayAnimation> l = line();
  ASSERT_TRUE(l) << "the line is drawn at the sprite";
  EXPECT_EQ(l->animation, rt::String("fishing_line.cast"));
  // Each completed round plays "fishing" again, rod and line.
  completeCast();
  EXPECT_EQ(l->animation, rt::String("fishing_line.fishing"));
  completeCast();
  EXPECT_EQ(l->animation, rt::String("fishing_line.fishing"));
  EXPECT_TRUE(sprite->equipComplete);
  // The end of bob's use clears the rod, which ends the tool action: the
  // line goes.
  ASSERT_TRUE(deliver(end()));
  // The search finds no line any more, and the line held since the cast has no parent, so it was
  // removed and not just renamed.
  EXPECT_FALSE(line());
  EXPECT_FALSE(l->get_parent());
}

TEST_F(UseToolFishingTest, ElsewhereTheCastPlaysOnceWithoutALineOrNotAtAll) {
  struct Case {
    const char* what;
    const char* spot;
    const char* below;
    bool clearedCast;
    bool castAgain;  // the rod's cast is played once more, then idle
  } cases[] = {
      {"no water below the spot", "    ", "####", false, true},
      {"a front tile on the spot", "   F", "WWWW", false, false},
      {"the cast was cleared", "    ", "WWWW", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    atPond(c.spot, c.below);
    ASSERT_TRUE(deliver(use(rod, "weapon")));
    // The completion is called by hand here because completeCast always passes false and one of
    // the cases needs true.
    rt::Ref<rt::Function> done = sprite->equipComplete;
    ASSERT_TRUE(done);
    sprite->equipComplete = nullptr;
    rt::callFunction(rt::Dynamic(done), {rt::Dynamic(c.clearedCast)});
    EXPECT_FALSE(line());
    // Only the missing water leaves a new completion behind, for the one further cast. A blocked
    // spot and a cleared cast leave none.
    EXPECT_EQ(static_cast<bool>(sprite->equipComplete), c.castAgain);
    if (c.castAgain) {
      // This completes the extra cast, after which the sprite must be unlocked and idle and not
      // start another round.
      completeCast();
      EXPECT_FALSE(sprite->sprite->locked) << "back to idle";
      EXPECT_EQ(sprite->anim_id, rt::String("idle"));
    }
    hide();
  }
}

// Mining played on bob's copy: rocks "rock1" .. "rock5" cost 1 .. 5 to mine;
// bob's "mine" stat is 0 unless a test sets it; the crack animation is long
// enough that no test reaches its end.
class UseToolDigTest : public UseToolEventTest {
 protected:
  void SetUp() override {
    UseToolEventTest::SetUp();
    // The cost is part of the id, so a map can give a cell's cost by its digit: '4' is "rock4" and
    // costs 4.
    for (int cost = 1; cost <= 5; ++cost)
      mining::world::Area::setDig(rt::make<orvexfl::XmlPath>(
          rt::Xml::parseElement(rt::String("<dig id='rock" + std::to_string(cost) + "' cost='" +
                                           std::to_string(cost) + "'/>")),
          rt::String("data/")));
    tiles::Tile::setTile(rt::String("crack"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='crack'/>")));
    tiles::TileAnimation::setAnimation(rt::String("crack"),
                                       rt::Xml::parseElement(rt::String("<animation count='50' length='1000'/>")));
    // The plain dig entry counts in every direction, horiz is added for a sideways dig and vert
    // for one up or down. A mine of 9 against rocks of cost 1 makes every cell that is hit crack
    // at once.
    patterned = def("<item id='patterned' type='tool' slot='pickaxe' mine='9'>"
                    "<dig x='1' y='1'/>"
                    "<horiz><dig x='0' y='-2'/></horiz><horiz><dig x='5' y='5'/></horiz>"
                    "<vert><dig x='2' y='0'/></vert></item>");
    def("<item id='keen'><modifiers mine='2'/></item>");
    // With a frame time of 1, the growth of a crack in one frame equals its rate, which is what
    // the expected numbers rest on. TearDown puts it back to 0.
    orvexfl::OrvexFL::frameTime = 1;
  }
  void TearDown() override {
    orvexfl::OrvexFL::frameTime = 0;
    UseToolEventTest::TearDown();
  }
  // Builds a map whose digits are rocks of that cost; `top` is the row number of the first string,
  // so -3 with seven strings covers rows -3 to 3.
  static ascii_area::AsciiArea rocks(const std::vector<std::string>& rows, int32_t top = 0) {
    ascii_area::AsciiArea a{rows};
    a.at(0, top);
    for (char c = '1'; c <= '5'; ++c) {
      // Static, because the map is handed pointers into these strings and is returned to the
      // caller; local strings would be gone by then.
      static std::string names[5];
      names[c - '1'] = std::string("rock") + c;
      a.with(c, {names[c - '1'].c_str(), "stone"});
    }
    return a;
  }
  // One stage frame of the running game (frame delta 1).
  static void frame() { minetest::MainFixture::frame(); }
  // The progress of the crack on a cell. It is 0 when there is no crack at all, so 0 alone does
  // not tell an untouched cell from a marked one whose crack does not grow.
  double crack(int32_t x, int32_t y) const {
    const rt::Ref<mining::renderer::BreakBrick>* b =
        view->break_map ? view->break_map->find(mining::renderer::AreaRenderer::tileKey(x, y)) : nullptr;
    return b && *b ? (*b)->frame : 0;
  }
  // The slot is fixed to "pickaxe", without which the tile and direction would not be sent.
  rt::Ref<ev::UseToolEvent> digAt(const rt::Ref<mining::item::ItemInfo>& tool, int32_t x, int32_t y, int32_t dx = 1,
                                  int32_t dy = 0, const char* name = nullptr) {
    return rt::make<ev::UseToolEvent>(rt::String("bob"), tool, nullptr, name ? rt::String(name) : rt::String(),
                                      rt::String("pickaxe"), x, y, dx, dy);
  }
  // A playback of bob's current tool use, made directly.
  rt::Ref<ev::_UseToolEvent::ToolDig> playback(const rt::Ref<mining::item::ItemInfo>& tool, int32_t x, int32_t y,
                                               const char* name = nullptr) {
    // Takes the place of the completion that a received use installs, so that a tool use is under
    // way on the sprite when the playback starts. Each call makes a new one.
    sprite->equipComplete = rt::fn([](bool) {});
    return ev::_UseToolEvent::ToolDig::start(bob, tool, name ? rt::String(name) : rt::String(), view, sprite, x, y, 1, 0);
  }

  rt::Ref<mining::item::ItemInfo> patterned;
};

TEST_F(UseToolDigTest, StrengthAgainstCostMarksTheCellAndGrowsItsCrackFromOneOn) {
  // The pick's 3 against costs 5 .. 1 with break power 1: L = -2 leaves the
  // cell alone, -1 and 0 mark it, from 1 on the crack grows (L + 1 - 1) x
  // delta per frame; the playback's first frame runs at its start.
  struct Case {
    int32_t x;
    bool marked;
    double perFrame;
  } cases[] = {{1, false, 0}, {2, true, 0}, {3, true, 0}, {4, true, 1}, {5, true, 2}};
  // The digits fall from left to right, so x 1 costs 5 and x 5 costs 1. With a strength of 3, x 4
  // has L = 3 - 2 = 1 and grows by 1 a frame.
  showBob(rocks({"#54321", "######"}), 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    auto dig = playback(pick, c.x, 0);
    EXPECT_TRUE(dig->playing());
    EXPECT_EQ(dig->marks(c.x, 0), c.marked);
    // The crack already shows one step here, before any frame() call, because the start itself
    // plays the first one.
    EXPECT_DOUBLE_EQ(crack(c.x, 0), c.perFrame);
    frame();
    EXPECT_DOUBLE_EQ(crack(c.x, 0), 2 * c.perFrame);
    // Stopped before the next case, so that playbacks do not pile up.
    dig->kill();
  }
  // Bob's own "mine" stat counts as strength: cost 5 now grows by 1.
  bob->stats->get(rt::String("mine"))->base = 3;
  auto dig = playback(pick, 1, 0);
  EXPECT_DOUBLE_EQ(crack(1, 0), 1);
  dig->kill();
}

TEST_F(UseToolDigTest, TheReceivedEventDigsTheTileAndTheToolsPatternMirroredByFacingAndDirection) {
  struct Case {
    const char* what;
    bool facingLeft;  // x scale above 0
    int32_t dx, dy;
    std::vector<std::pair<int32_t, int32_t>> cells;  // besides the target (6, 0)
  } cases[] = {
      {"sideways, facing left", true, 1, 0, {{7, 1}, {6, -2}}},
      {"sideways, facing right", false, -1, 0, {{5, 1}, {6, -2}}},
      {"upwards, facing right", false, 0, -1, {{5, -1}, {4, 0}}},
      {"downwards, facing left", true, 0, 1, {{7, 1}, {8, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The map starts at row -3 so that the target in row 0 has rock on all sides, including the
    // cell two rows above it.
    showBob(rocks({"11111111111111", "11111111111111", "11111111111111", "11111111111111", "11111111111111",
                   "11111111111111", "11111111111111"},
                  -3),
            6, 1);
    const double scale = std::abs(sprite->get_scaleX());
    // The sign of the scale is the facing, and its size is kept so that only the direction
    // changes.
    sprite->set_scaleX(c.facingLeft ? scale : -scale);
    // For the upward dig facing right, the plain entry (1, 1) turns into (-1, -1) and hits (5,
    // -1), and the vert entry (2, 0) turns into (-2, 0) and hits (4, 0).
    ASSERT_TRUE(deliver(digAt(patterned, 6, 0, c.dx, c.dy)));
    std::vector<std::pair<int32_t, int32_t>> grown;
    // The whole map is searched, so a cell cracked by mistake fails the test as surely as one left
    // out.
    for (int32_t y = -3; y <= 3; ++y)
      for (int32_t x = 0; x < 14; ++x)
        if (crack(x, y) > 0 && !(x == 6 && y == 0)) grown.emplace_back(x, y);
    auto expected = c.cells;
    // The search goes row by row, so the expected cells are put in the same order, by y and then
    // by x.
    std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    EXPECT_EQ(grown, expected);
    EXPECT_GT(crack(6, 0), 0);
    ASSERT_TRUE(deliver(end()));
    hide();
  }
}

TEST_F(UseToolDigTest, AMarkedCellThatWasDugOutEndsItsCrackAnEmptyOneNeverMarkedDoesNothing) {
  showBob(rocks({"#1 ", "###"}), 0, 0);
  ASSERT_TRUE(deliver(digAt(pick, 1, 0)));
  ASSERT_GT(crack(1, 0), 0);
  // The crack's own object is kept, since the map entry that leads to it is expected to vanish.
  rt::Ref<mining::renderer::BreakBrick> shown = view->getBrickBreak(1, 0);
  // Naming the base class calls its setTile directly, even if the area has one of its own. The
  // check that follows confirms that the cell is empty.
  area->tiles::TileMap::setTile(1, 0, 0, -1);
  ASSERT_FALSE(area->getTile(1, 0, 0));
  frame();
  // The entry itself must be gone, not just stop growing.
  EXPECT_FALSE(view->break_map->find(mining::renderer::AreaRenderer::tileKey(1, 0)));
  EXPECT_FALSE(shown->get_parent()) << "the crack is gone";
  // An empty target: nothing is marked, no crack is asked for.
  ASSERT_TRUE(deliver(digAt(pick, 2, 0)));
  frame();
  EXPECT_FALSE(view->break_map->find(mining::renderer::AreaRenderer::tileKey(2, 0)));
}

TEST_F(UseToolDigTest, ANewerEventOrTheEndStopsThePlaybackOfTheOneBefore) {
  showBob(rocks({"#11", "###"}), 0, 0);
  ASSERT_TRUE(deliver(digAt(pick, 1, 0)));
  frame();
  // The starting step and one frame, each worth 3 - 1 = 2, make 4.
  const double first = crack(1, 0);
  ASSERT_DOUBLE_EQ(first, 4);  // L = 2, two frames
  ASSERT_TRUE(deliver(digAt(pick, 2, 0)));
  frame();
  frame();
  // The first playback ended at its next frame: its crack, fed no more,
  // heals, while the newer one grows.
  EXPECT_LT(crack(1, 0), first);
  // The newer playback has had its starting step and two frames: 3 x 2 = 6.
  EXPECT_DOUBLE_EQ(crack(2, 0), 6);
  ASSERT_TRUE(deliver(end()));
  // Two frames are run because a playback ends only at its next frame, and the healing needs time
  // after that.
  frame();
  frame();
  EXPECT_LT(crack(2, 0), 6);
}

TEST_F(UseToolDigTest, ItRestsOffTheStageAndEndsWhenThePlayerHasNoSprite) {
  showBob(rocks({"#1", "##"}), 0, 0);
  auto dig = playback(pick, 1, 0);
  ASSERT_DOUBLE_EQ(crack(1, 0), 2);
  platform::Lib::current()->removeChild(view);
  EXPECT_FALSE(dig->playing());
  frame();
  // Off the stage the crack neither grows nor heals, although a frame has passed.
  EXPECT_DOUBLE_EQ(crack(1, 0), 2);
  platform::Lib::current()->addChild(view);
  EXPECT_TRUE(dig->playing()) << "back on the stage it plays at once";
  // Returning the view adds a step of 2 by itself; no frame() call lies between.
  EXPECT_DOUBLE_EQ(crack(1, 0), 4);
  bob->renderer = nullptr;
  frame();
  EXPECT_FALSE(dig->playing());
  // A resting playback is also not playing, so this is the check that tells a final end from a
  // pause.
  EXPECT_FALSE(dig->alive());
  EXPECT_LT(crack(1, 0), 4) << "fed no more, the crack heals";
  // Ended, nothing holds it any more.
  rt::WeakRef<ev::_UseToolEvent::ToolDig> gone(dig);
  // With the test's own reference dropped, the weak one expires only if no other owner, such as a
  // frame handler, has kept the playback.
  dig = nullptr;
  EXPECT_TRUE(gone.expired());
}

TEST_F(UseToolDigTest, ThePowerIsTakenOnceAtTheStartAndAToolThatIsNoEquipmentDigsWithPowerZero) {
  showBob(rocks({"#1", "##"}), 0, 0);
  // The modifier's "mine" adds to the tool's: 3 + 2 - 1 = 4 per frame.
  auto keen = playback(pick, 1, 0, "mkeen&Pick");
  EXPECT_EQ(keen->power, 5);
  EXPECT_DOUBLE_EQ(crack(1, 0), 4);
  keen->kill();
  // A modifier naming no item is reported once, not every frame.
  model_test::traces().clear();
  auto ghost = playback(pick, 1, 0, "mghost&Pick");
  // Several frames are run so that a power worked out anew on each would show up as repeated
  // reports.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(ghost->power, 3);
  EXPECT_EQ(model_test::traces(), (std::vector<std::string>{"No Item found: ghost"}));
  ghost->kill();
  // A plain item used from the pickaxe slot: power 0, no break power of its
  // own; with a "mine" stat of 3 it still digs: (3 - 1 + 0 - 1) per frame.
  auto stick = def("<item id='stick'/>");
  // Guards the premise: if the stick were equipment, the case would no longer test a plain item.
  ASSERT_FALSE(rt::as<mining::item::Equipment>(stick));
  bob->stats->get(rt::String("mine"))->base = 3;
  // The cell still carries cracks from the playbacks above, so the growth is measured from this
  // value.
  const double before = crack(1, 0);
  ASSERT_TRUE(deliver(digAt(stick, 1, 0)));
  frame();
  // One step at the receipt and one in the frame, each worth 1, add 2.
  EXPECT_DOUBLE_EQ(crack(1, 0), before + 2);
  ASSERT_TRUE(deliver(end()));
}

TEST_F(UseToolDigTest, TheWatchersDigGoesOutWithTheTileAndDirectionAndPlaysOnTheCopy) {
  showBob(rocks({"#1", "##"}), 0, 0);
  // The local player's watcher, speaking for bob as bob's own game does.
  nettest::SentEvents log{list};
  auto watch = rt::make<mining::network::WatchPlayer>(rt::String("bob"), hostPlayer, log.send());
  // With the player at the origin, the tile and the direction are both (1, 0). The body therefore
  // ends in two 16-bit numbers, 1 and 0, and then two single bytes, 1 and 0.
  hostPlayer->xPos = 0;
  hostPlayer->yTile = 0;
  hostPlayer->dispatchEvent(
      rt::make<mining::DigEvent>(mining::Player::DIG, pick, nullptr, rt::String(), rt::String("pickaxe"), 1, 0));
  // The watcher stops before its bytes are played back, so the log holds only what the dig itself
  // sent.
  watch->stop();
  std::vector<nettest::SentEvents::Sent> tools;
  for (const auto& s : log.sent)
    if (rt::as<ev::UseToolEvent>(s.event)) tools.push_back(s);
  ASSERT_EQ(tools.size(), 1u);
  EXPECT_EQ(tools[0].channel, 39 | (1 << 8));
  EXPECT_EQ(tools[0].body, cat({{1}, str("pick"), kNoTile, kNoTile, str("pickaxe"), {1, 0, 0, 0, 1, 0}}));
  // The recorded bytes and channel are handed over unchanged, which shows that what one side
  // writes is what the other accepts from bob's connection.
  EXPECT_TRUE(Server::handleEvent(tools[0].body.data(), tools[0].body.size(), &bobsLine, list, tools[0].channel));
  // The pick's 3 against a cost of 1 gives one step of 2 at the receipt.
  EXPECT_DOUBLE_EQ(crack(1, 0), 2);
  ASSERT_TRUE(deliver(end()));
}

}  // namespace

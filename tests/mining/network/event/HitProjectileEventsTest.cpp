// The hit effect, projectile and vehicle tool events: bodies, hostile bytes,
// validity and the replays; a hit effect from another game read under a run
// budget, refused when a name in it reaches outside the game's folders, kept
// by its text until the data is reloaded, and played under a budget that
// stops a runaway script; a shot the host passes on written in full; the
// tool channel of each rider and slot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ember/ScriptRunner.hpp"
#include "lerp/LerpSprite.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/event/OHitEffect.hpp"
#include "mining/network/event/SpawnProjectile.hpp"
#include "mining/network/event/VUseTool.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/renderer/RecordedSound.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/HitEffect.hpp"
#include "mining/world/HitEffectEvent.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/LocalGameFixture.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/AdvAppTestSupport.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/RunBudget.hpp"
#include "tiles/render/LinkedPlayAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace {

namespace ev = mining::network::event;
using areatest::AreaFixture;
using mining::world::HitEffect;
using mining::world::HitEffectEvent;
using mining::world::Object;
using mining::world::Projectile;
using nettest::Bytes;
using nettest::cat;
using nettest::str;

// Puts the low 24 bits out lowest byte first, the form object ids have in the bodies below: 0x7777
// gives 77 77 00 and 0xFFFFFF gives FF FF FF. Bits above the 24th are dropped.
Bytes hitProjectileEventsU24(int32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16)};
}
// Copies the float's bytes in the machine's own order, so the expected bodies suit a little-endian
// machine, where 1.0f gives 00 00 80 3F.
Bytes hitProjectileEventsF32(float v) {
  uint8_t b[4];
  std::memcpy(b, &v, 4);
  return {b[0], b[1], b[2], b[3]};
}
// Fills the place of a coordinate that is null. The bodies are compared as bytes, so this has to
// be the same NaN bit pattern the event writes; a float comparison could not be used, since NaN
// equals nothing.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// An effect made from definition text, as the game's data makes one.
rt::Ref<HitEffect> effectOf(const std::string& def, const rt::Dynamic& attacker = rt::Dynamic(),
                            const rt::Ref<mining::world::Element>& element = nullptr) {
  return rt::make<HitEffect>(rt::make<orvexfl::XmlPath>(areatest::xml(def), rt::String("data/")), attacker, element);
}

// The body read as the receiving game reads it, followed by a marker byte
// that must still be there: the reader took its whole body, no more.
template <class E>
rt::Ref<E> readWhole(const Bytes& body) {
  // The marker goes on a copy, so the caller's body stays as it was. A reader that stops early
  // finds a byte of its own body where the marker should be, and one that reads too far has
  // already used the marker up.
  Bytes withTail = body;
  withTail.push_back(0x5A);
  auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(withTail));
  auto e = rt::make<E>();
  e->read(in, {});
  EXPECT_EQ(in->readByte(), 0x5A) << "the whole body, and only it, was read";
  return e;
}

// ---- the hit-effect record --------------------------------------------------------------------

class HitEffectRecordTest : public AreaFixture {
 protected:
  // The area has to be defined before makeArea can find it by its id. The two objects stand for
  // the one hit and the one that hits it; both have to be in the area with an id before a body can
  // name them.
  void SetUp() override {
    AreaFixture::SetUp();
    AreaFixture::defineArea(R"(<area id="range"/>)");
    area = AreaFixture::makeArea("range");
    target = objects_test::thing(nullptr, 32, 48);
    attacker = objects_test::thing(nullptr, 64, 48);
    area->addObject(target);
    area->addObject(attacker);
    // Joining the area may already have given an id, so a new one is assigned just where the id is
    // still negative. A negative id could not be told apart in the three header bytes from the
    // mark for no object.
    for (const auto& o : {target, attacker})
      if (o->__id < 0) o->__assignId();
    // Loading the element registers it under its name. The record carries the word "fire" alone,
    // so the reader can find this same instance again only if it was loaded first.
    fire = rt::make<mining::world::Element>(rt::String("fire"));
    mining::world::Element::loadElement(fire);
  }
  // The body of an effect on the target.
  Bytes bodyOf(const std::string& def, const rt::Dynamic& x, const rt::Dynamic& y, bool flip, double scale) {
    return nettest::bodyOf(rt::make<ev::OHitEffect>(rt::Ref<Object>(target), effectOf(def), x, y, flip, scale));
  }
  // A body for the target with the definition text `def`.
  Bytes hostile(const std::string& def) {
    // The order is object id, count 1, FFFFFF for no source object, FF FF for no element name, the
    // definition, then x, y and scale. With both coordinates NaN and scale 1, the definition text
    // is the one part that differs between two such bodies for the same target.
    return cat({hitProjectileEventsU24(target->__id),
                {1},
                hitProjectileEventsU24(0xFFFFFF),
                {0xFF, 0xFF},
                str(def),
                hitProjectileEventsF32(kNaN),
                hitProjectileEventsF32(kNaN),
                hitProjectileEventsF32(1)});
  }

  rt::Ref<mining::world::Area> area;
  rt::Ref<objects_test::Thing> target, attacker;
  rt::Ref<mining::world::Element> fire;
};

TEST_F(HitEffectRecordTest, TheBodyIsTheObjectHeaderThenTheHitEffectRecord) {
  // The definition allows a count of 2 to 3, which matters for the count set below.
  const std::string def = R"(<hitEffect tile="crack" animation="crack" min="2" max="3"/>)";
  auto effect = effectOf(def, rt::Dynamic(attacker), fire);
  // Four lies outside the range of 2 to 3, so a reader that rolled the count again from the
  // definition could not arrive at it by chance.
  effect->count = 4;
  auto e = rt::make<ev::OHitEffect>(rt::Ref<Object>(target), effect, rt::Dynamic(8.0), rt::Dynamic(-4.0), true, 1.5);
  // Flip and scale share the last float: the scale 1.5 goes out as -1.5, its sign saying that the
  // effect is flipped. Both 1.5 and the coordinates are exact in 32 bits, so the checks after
  // reading can use plain equality.
  const Bytes body = cat({hitProjectileEventsU24(target->__id),
                          {4},
                          hitProjectileEventsU24(attacker->__id),
                          str("fire"),
                          str(def),
                          hitProjectileEventsF32(8),
                          hitProjectileEventsF32(-4),
                          hitProjectileEventsF32(-1.5f)});
  auto back = rt::as<ev::OHitEffect>(
      nettest::expectBodyRoundTrip(e, body, [] { return rt::make<ev::OHitEffect>(); }));
  ASSERT_TRUE(back && back->hitEffect);
  EXPECT_EQ(back->object.get(), target.get());
  EXPECT_EQ(back->hitEffect->count, 4) << "the count sent, not a new roll";
  EXPECT_EQ(back->hitEffect->attacker.as<Object>().get(), attacker.get());
  // Identity, not equal names: the reader looked "fire" up and got the element loaded in SetUp.
  EXPECT_EQ(back->hitEffect->element.get(), fire.get());
  EXPECT_EQ(back->x.toFloat(), 8);
  EXPECT_EQ(back->y.toFloat(), -4);
  EXPECT_TRUE(back->flip);
  EXPECT_EQ(back->scale, 1.5);
  // No effect: the count byte 0xFF ends the record.
  const Bytes none = cat({hitProjectileEventsU24(target->__id), {0xFF}});
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::OHitEffect>(rt::Ref<Object>(target), nullptr, rt::Dynamic(), rt::Dynamic(),
                                                    false, 1.0)),
            none);
  // This body has four bytes, three of id and the 0xFF, so the cuts also cover one that ends just
  // before the count byte.
  nettest::expectEveryCutThrows(none, [] { return rt::make<ev::OHitEffect>(); });
  EXPECT_FALSE(readWhole<ev::OHitEffect>(none)->isValid());
}

TEST_F(HitEffectRecordTest, PointFlipAndScaleTravelInTheirFloats) {
  const std::string def = R"(<hitEffect tile="crack"/>)";
  // Each row gives what is sent, the last twelve bytes expected, and what the reader makes of
  // them. flipBack and scaleBack stand apart from flip and scale because one row does not survive
  // the trip: a flip at scale 0 is sent as -0.0, which is not below zero, so the sign no longer
  // tells of a flip.
  const struct {
    const char* what;
    rt::Dynamic x, y;
    bool flip;
    double scale;
    Bytes tail;  // the three floats
    bool flipBack;
    double scaleBack;
  } cases[] = {
      {"no point: NaN both ways", rt::Dynamic(), rt::Dynamic(), false, 1.0,
       cat({hitProjectileEventsF32(kNaN), hitProjectileEventsF32(kNaN), hitProjectileEventsF32(1)}), false, 1},
      {"flipped at 1.5", rt::Dynamic(2.0), rt::Dynamic(), true, 1.5,
       cat({hitProjectileEventsF32(2), hitProjectileEventsF32(kNaN), hitProjectileEventsF32(-1.5f)}), true, 1.5},
      {"flipped at 0 arrives unflipped", rt::Dynamic(), rt::Dynamic(3.0), true, 0.0,
       cat({hitProjectileEventsF32(kNaN), hitProjectileEventsF32(3), hitProjectileEventsF32(-0.0f)}), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes body = bodyOf(def, c.x, c.y, c.flip, c.scale);
    // Guards the iterator arithmetic on the next line, which would be undefined on a body shorter
    // than the three floats.
    ASSERT_GE(body.size(), 12u);
    // Comparing bytes rather than floats lets NaN match NaN and keeps -0.0 apart from 0.0.
    EXPECT_EQ(Bytes(body.end() - 12, body.end()), c.tail);
    auto back = readWhole<ev::OHitEffect>(body);
    // Null and a number are told apart here, not the numbers themselves: NaN has to come back as
    // null, so that a missing coordinate is not taken for the point 0.
    EXPECT_EQ(back->x.isNull(), c.x.isNull());
    EXPECT_EQ(back->y.isNull(), c.y.isNull());
    EXPECT_EQ(back->flip, c.flipBack);
    // In the row for scale 0 the value read may be -0.0; it compares equal to 0, so the check
    // holds either way.
    EXPECT_EQ(back->scale, c.scaleBack);
  }
}

// Whatever the record names that does not resolve, or that is refused,
// leaves the event invalid with its body read whole.
TEST_F(HitEffectRecordTest, HostileOrStaleRecordsAreReadWholeAndLeaveTheEventInvalid) {
  // The rows fall in two groups. A missing target, unreadable text or a resource path outside the
  // folders makes the event invalid, while an unknown element or a missing source object costs
  // just that part and the effect stays valid.
  const struct {
    const char* what;
    Bytes body;
    bool valid;
    const char* logged;  // a trace line starting so, or null
  } cases[] = {
      {"an object gone here",
       cat({hitProjectileEventsU24(0x7777),
            {1},
            hitProjectileEventsU24(0xFFFFFF),
            {0xFF, 0xFF},
            str("<hitEffect/>"),
            hitProjectileEventsF32(1),
            hitProjectileEventsF32(1),
            hitProjectileEventsF32(1)}),
       false, nullptr},
      {"a text that is no XML", hostile("<hitEffect"), false,
       "Hit effect from another game refused: unreadable definition"},
      {"a tile climbing out of the data folder", hostile(R"(<hitEffect tile="../../../etc/passwd"/>)"), false,
       "Hit effect from another game refused: it names a resource outside the game's folders: "
       "tile=\"../../../etc/passwd\""},
      {"an absolute sound", hostile(R"(<hitEffect sfx="/etc/shadow"/>)"), false,
       "Hit effect from another game refused: it names a resource outside the game's folders: sfx=\"/etc/shadow\""},
      {"a core path leaving the core folder", hostile(R"(<hitEffect animation="{core}/../../../x.png"/>)"), false,
       "Hit effect from another game refused"},
      {"a light inside it naming a file outside", hostile(R"(<hitEffect><light tile="../../home/x"/></hitEffect>)"),
       false, "Hit effect from another game refused: it names a resource outside the game's folders: tile="},
      {"an unknown element: the effect without it",
       cat({hitProjectileEventsU24(target->__id),
            {1},
            hitProjectileEventsU24(0xFFFFFF),
            str("ice"),
            str("<hitEffect/>"),
            hitProjectileEventsF32(kNaN),
            hitProjectileEventsF32(kNaN),
            hitProjectileEventsF32(1)}),
       true, "No Element found: ice"},
      {"an attacker gone here: the effect without one",
       cat({hitProjectileEventsU24(target->__id),
            {1},
            hitProjectileEventsU24(0x7777),
            {0xFF, 0xFF},
            str(R"(<hitEffect tile="crack" sfx="hit_1"/>)"),
            hitProjectileEventsF32(kNaN),
            hitProjectileEventsF32(kNaN),
            hitProjectileEventsF32(1)}),
       true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // readWhole checks the marker byte too, so a refused record still has to be consumed to its
    // end. Otherwise what follows it in the same stream would be read from the wrong place.
    auto e = readWhole<ev::OHitEffect>(c.body);
    EXPECT_EQ(e->isValid(), c.valid);
    // A row with null here makes no claim about the trace; it does not assert that nothing was
    // logged.
    if (c.logged) { EXPECT_TRUE(AreaFixture::loggedPrefix(c.logged)); }
    // The effect is looked into for valid rows alone, as an invalid event may have none. Both
    // valid rows end up without a source object, one because it sent FFFFFF and one because 0x7777
    // does not resolve.
    if (c.valid) { EXPECT_FALSE(e->hitEffect->attacker.as<Object>()); }
  }
}

// A definition is read under the budget installed (else one of its own): a
// stop leaves the event invalid, is not kept, and the same text reads later.
TEST_F(HitEffectRecordTest, ReadingADefinitionStopsWithItsBudgetAndIsNotKept) {
  // Two hundred child elements make the text cost far more than the three steps allowed below,
  // while it remains a definition that can be read in full.
  std::string def = "<hitEffect tile=\"crack\">";
  for (int i = 0; i < 200; ++i) def += "<frame n=\"" + std::to_string(i) + "\"/>";
  def += "</hitEffect>";
  {
    // The first argument is the number of steps. The budget applies while the Use object lives, so
    // the closing brace ends it and the second read of the same text runs without it.
    rt::RunBudget tight(3, -1);
    rt::RunBudget::Use use(&tight);
    EXPECT_FALSE(readWhole<ev::OHitEffect>(hostile(def))->isValid());
  }
  // The trace tells a stop from a refusal over content. That difference matters because a refusal
  // is remembered by its text, and a stop must not be, or the read that follows would fail as
  // well.
  EXPECT_TRUE(AreaFixture::loggedPrefix("Hit effect from another game refused: reading it was stopped: Step budget exhausted"));
  EXPECT_TRUE(readWhole<ev::OHitEffect>(hostile(def))->isValid()) << "the stop was not kept";
}

// One text is read once: its definition serves every later record until the
// data is reloaded or a hit effect is defined; a refusal is kept (and
// traced) once too.
TEST_F(HitEffectRecordTest, ADefinitionIsKeptByItsTextUntilTheDataChanges) {
  // One body is used for all the reads of this text, so a change of definition object below comes
  // from the memory having been emptied and not from a different text.
  const Bytes body = hostile(R"(<hitEffect tile="crack"/>)");
  auto first = readWhole<ev::OHitEffect>(body);
  auto second = readWhole<ev::OHitEffect>(body);
  ASSERT_TRUE(first->hitEffect && second->hitEffect);
  EXPECT_NE(first->hitEffect.get(), second->hitEffect.get()) << "each record its own effect";
  // The shared xml pointer is the evidence that the text was parsed once. The effects themselves
  // must stay separate, since each carries its own count and source object.
  EXPECT_EQ(first->hitEffect->xml.get(), second->hitEffect->xml.get()) << "over one definition";
  // Resetting the object data drops the remembered definitions too, so the next read parses the
  // text again.
  mining::world::ObjectInfo::reset();
  auto afterReload = readWhole<ev::OHitEffect>(body);
  // Unequal addresses prove a new parse because the first event still holds the old definition, so
  // its memory cannot have been given to the new one. The later comparisons rest on afterReload
  // and kept in the same way.
  EXPECT_NE(afterReload->hitEffect->xml.get(), first->hitEffect->xml.get());
  // Defining one hit effect is enough to empty the memory, even though its id "burn" has nothing
  // to do with the text being read.
  mining::world::ObjectInfo::loadHitEffect(
      rt::make<orvexfl::XmlPath>(areatest::xml(R"(<hitEffect id="burn"/>)"), rt::String("data/")));
  EXPECT_NE(readWhole<ev::OHitEffect>(body)->hitEffect->xml.get(), afterReload->hitEffect->xml.get());
  // The memory is bounded: past its count of texts it starts again.
  const rt::Ref<orvexfl::IXml> kept = readWhole<ev::OHitEffect>(body)->hitEffect->xml;
  // Every text differs by its number, so each takes a place of its own. Together with the text
  // already kept that is one more than kMaxDefinitions, which forces the memory to start again.
  for (int i = 0; i < HitEffectEvent::kMaxDefinitions; ++i)
    readWhole<ev::OHitEffect>(hostile("<hitEffect tile=\"t" + std::to_string(i) + "\"/>"));
  // Both halves are needed: the size shows that the limit holds, and the new definition for the
  // first text shows that it was dropped on the way.
  EXPECT_LE(HitEffectEvent::definitions->size(), HitEffectEvent::kMaxDefinitions);
  EXPECT_NE(readWhole<ev::OHitEffect>(body)->hitEffect->xml.get(), kept.get());
  // A refused text is refused from memory.
  const Bytes bad = hostile(R"(<hitEffect tile="/etc/x"/>)");
  // The result of both reads is ignored on purpose; what counts is that two refusals leave one
  // trace line.
  readWhole<ev::OHitEffect>(bad);
  readWhole<ev::OHitEffect>(bad);
  EXPECT_EQ(AreaFixture::loggedCount(
                "Hit effect from another game refused: it names a resource outside the game's folders: tile=\"/etc/x\""),
            1u);
}

TEST_F(HitEffectRecordTest, TheEventAnswersTheSessionsQuestions) {
  auto e = rt::make<ev::OHitEffect>(rt::Ref<Object>(target), effectOf("<hitEffect/>"), rt::Dynamic(), rt::Dynamic(),
                                    false, 1.0);
  EXPECT_EQ(e->getCode(), 78);
  EXPECT_TRUE(e->compress());
  EXPECT_FALSE(e->blockSendEvents());
  EXPECT_TRUE(e->shouldForward());
  EXPECT_EQ(e->getChannel(rt::String(), {}), e->unreliableChannel());
  // The low byte of the channel number is the event's own code, 78, so its channel cannot be the
  // same as that of an event with another code built the same way.
  EXPECT_EQ(e->getChannel(rt::String(), {}) & 0xFF, 78);
  EXPECT_TRUE(e->isValid());
  EXPECT_FALSE(rt::make<ev::OHitEffect>(rt::Ref<Object>(target), nullptr, rt::Dynamic(), rt::Dynamic(), false, 1.0)
                   ->isValid());
}

// ---- playing a received hit effect ------------------------------------------------------------

class HitEffectPlayTest : public orvexfl::adv::test::AppTest {
 protected:
  // The font is put in the cache before start() is called, and the area is defined before it is
  // made. The sprite serves as the target's renderer and is also a child of the app, which gives
  // an effect a place on the display list.
  void SetUp() override {
    AppTest::SetUp();
    AreaFixture::begin();
    orvex::common::Lang::fontCache = rt::make<rt::StringMap<rt::Ref<orvex::text::Font>>>();
    orvex::common::Lang::fontCache->set(orvexfl::adv::test::kFont, rt::make<orvex::text::Font>());
    start();
    AreaFixture::defineArea(R"(<area id="field" width="40" height="40"/>)");
    area = AreaFixture::makeArea("field");
    target = rt::make<objects_test::Thing>();
    target->info = objects_test::thingInfo(R"(<object id="slime" health="50"/>)");
    target->xPos = 64;
    target->yTile = 32;
    target->health = 50;
    sprite = rt::make<lerps::LerpSprite>();
    target->renderer = sprite;
    app->addChild(sprite);
    area->addObject(target);
    if (target->__id < 0) target->__assignId();
    // stepsPerRun is static and outlives the test, so its value is kept here for TearDown to put
    // back.
    oldSteps = ember::ScriptRunner::stepsPerRun;
  }
  // The shared flags are restored first, then the fixtures are taken down in the reverse of the
  // order in which SetUp brought them up.
  void TearDown() override {
    ember::ScriptRunner::stepsPerRun = oldSteps;
    orvexfl::TouchAdapter::__is_action_key = false;
    AreaFixture::end();
    AppTest::TearDown();
  }
  // Looks through the app's direct children and gives the first effect sprite, or null when none
  // is playing. A sprite nested deeper would not be found.
  rt::Ref<tiles::render::LinkedPlayAnimation> effectSprite() {
    for (int32_t i = 0; i < app->get_numChildren(); ++i)
      if (auto s = rt::as<tiles::render::LinkedPlayAnimation>(app->getChildAt(i))) return s;
    return nullptr;
  }
  // The event as the other game sent it, read here.
  rt::Ref<ev::OHitEffect> received(const std::string& def, bool flip, double scale) {
    // The effect goes through bytes and back, so the one in the returned event is a different
    // object from the one made by effectOf. The tests therefore compare with the returned event's
    // own hitEffect.
    return readWhole<ev::OHitEffect>(nettest::bodyOf(rt::make<ev::OHitEffect>(
        rt::Ref<Object>(target), effectOf(def), rt::Dynamic(), rt::Dynamic(), flip, scale)));
  }

  rt::Ref<mining::world::Area> area;
  rt::Ref<objects_test::Thing> target;
  rt::Ref<lerps::LerpSprite> sprite;
  int64_t oldSteps = 0;
};

TEST_F(HitEffectPlayTest, TheReplayPlaysTheEffectAsSentAndNotOverOneThatPlays) {
  auto e = received(R"(<hitEffect tile="crack" animation="crack" fps="50"/>)", true, 1.5);
  ASSERT_TRUE(e->isValid());
  EXPECT_TRUE(e->run());
  // The object keeps the effect that is playing in hitFx; the later checks use it to tell which
  // effect won.
  EXPECT_EQ(target->hitFx.get(), e->hitEffect.get());
  auto fx = effectSprite();
  ASSERT_TRUE(fx);
  // A flip is a negative horizontal scale, so x shows -1.5 while y stays at 1.5.
  EXPECT_EQ(fx->get_scaleX(), -1.5) << "flipped at the scale sent";
  EXPECT_EQ(fx->get_scaleY(), 1.5);
  // A second effect while one plays changes nothing.
  auto other = received(R"(<hitEffect tile="crack" animation="crack" color="FF0000"/>)", false, 1.0);
  // The replay still reports true although it plays nothing. The unchanged hitFx is what shows
  // that the second effect was passed over.
  EXPECT_TRUE(other->run());
  EXPECT_EQ(target->hitFx.get(), e->hitEffect.get());
}

// A script the effect sets off (here a listener of "hit_effect") that never
// ends is stopped by the replay's budget; the object is free again.
TEST_F(HitEffectPlayTest, ARunawayScriptTheEffectStartsIsStoppedAndTheObjectStaysFree) {
  // Caps a script run at 20000 steps so that the endless loop below comes to an end; TearDown
  // restores the old value.
  ember::ScriptRunner::stepsPerRun = 20000;
  // Running the text yields the function it declares as a value, without calling it. The loop
  // starts when the effect dispatches its event to the listener.
  rt::Dynamic loop = orvexfl::events::EventHandler::_execute(
      rt::String("function(e) { var n = 0; while (true) { n++; } }"), orvexfl::events::EventHandler::createVariables());
  ASSERT_TRUE(loop.as<rt::Function>());
  target->addEventListener(HitEffectEvent::HIT_EFFECT, loop.as<rt::Function>());
  auto e = received(R"(<hitEffect tile="crack" animation="crack"/>)", false, 1.0);
  // Stopping the script does not make the replay fail: run() still gives true, and the trace line
  // is the sign of what happened.
  EXPECT_TRUE(e->run());
  EXPECT_TRUE(AreaFixture::loggedPrefix("OHitEffect: the hit effect on object " + std::to_string(target->__id) +
                                        " was stopped: Step budget exhausted"));
  // If the stopped effect stayed in hitFx, it would count as playing and later effects on this
  // object would be passed over.
  EXPECT_FALSE(target->hitFx) << "not left as playing";
  // Without this the next effect would set off the same loop and be stopped too, and the test
  // could not show that the object accepts a new one.
  target->removeEventListener(HitEffectEvent::HIT_EFFECT, loop.as<rt::Function>());
  auto next = received(R"(<hitEffect tile="crack" animation="crack"/>)", false, 1.0);
  EXPECT_TRUE(next->run());
  EXPECT_EQ(target->hitFx.get(), next->hitEffect.get());
}

// The object watcher sends an effect this game started, and none that a
// replay started; what it sends reads back as the same effect.
TEST_F(HitEffectPlayTest, TheObjectWatcherSendsOnlyThisGamesEffects) {
  nettest::RecordingSend sends;
  auto w = rt::make<mining::network::WatchObject>(rt::Ref<Object>(target), sends.fn);
  {
    // The scope sets the flag that tells this game's own actions from replayed ones, and its end
    // puts the flag back; false stands for a replay.
    orvexfl::transition::ActionKeyScope replay(false);
    target->hitEffect(effectOf(R"(<hitEffect tile="crack" animation="crack"/>)"), rt::Dynamic(), rt::Dynamic());
  }
  EXPECT_TRUE(sends.events.empty());
  // The replayed effect did start, it just was not sent. It has to be cleared, because an effect
  // started while another plays changes nothing and the second half would then send nothing
  // either.
  target->clearHitEffect(rt::as<HitEffect>(target->hitFx), nullptr);
  {
    orvexfl::transition::ActionKeyScope mine(true);
    // The y is left null and x, flip and scale have values other than their plain ones, so the
    // checks below would notice if the watcher dropped one of them.
    target->hitEffect(effectOf(R"(<hitEffect tile="crack" animation="crack"/>)"), rt::Dynamic(70.0), rt::Dynamic(),
                      false, true, 2.0);
  }
  auto sent = sends.of<ev::OHitEffect>();
  ASSERT_EQ(sent.size(), 1u);
  // The recorded event is turned into bytes and read again, which checks what another game would
  // get and not merely the object handed to the send function.
  auto back = readWhole<ev::OHitEffect>(nettest::bodyOf(sent[0]));
  ASSERT_TRUE(back->isValid());
  EXPECT_EQ(back->object.get(), target.get());
  EXPECT_EQ(back->x.toFloat(), 70);
  EXPECT_TRUE(back->flip);
  EXPECT_EQ(back->scale, 2.0);
  w->stop();
}

// The player's watcher sends every effect that starts on the local player,
// whatever the flag, for the player's object.
class WatchPlayerHitEffectTest : public nettest::RemoteCopyFixture {};

// Unlike the object watcher, this one ignores the action flag, so the loop expects one event under
// both of its values.
TEST_F(WatchPlayerHitEffectTest, AnEffectOnTheLocalPlayerAlwaysGoesOut) {
  nettest::SentEvents log{list};
  auto watch = rt::make<mining::network::WatchPlayer>(rt::String("host"), hostPlayer, log.send());
  for (bool acting : {true, false}) {
    SCOPED_TRACE(acting ? "this game's" : "a replay's");
    // Emptying the log for each pass keeps the count at one; without it the second pass would find
    // two events.
    log.clear();
    orvexfl::transition::ActionKeyScope flag(acting);
    // The event is dispatched directly, without starting an effect on the player. So nothing is
    // left playing after the first pass that could hold back the second.
    hostPlayer->dispatchEvent(rt::make<HitEffectEvent>(HitEffectEvent::HIT_EFFECT, effectOf("<hitEffect tile='crack'/>"),
                                                       rt::Dynamic(5.0), rt::Dynamic(), false, 1.0));
    ASSERT_EQ(log.sent.size(), 1u);
    auto e = rt::as<ev::OHitEffect>(log.sent[0].event);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->object.get(), static_cast<Object*>(hostPlayer.get()));
    EXPECT_EQ(e->x.toFloat(), 5);
  }
  // An event sent at once must not also be queued, or it could go out twice.
  EXPECT_TRUE(watch->unsent->length() == 0) << "nothing kept as unsent";
  watch->stop();
}

// ---- the fired shot ---------------------------------------------------------------------------

class SpawnProjectileForwardTest : public areatest::LocalGameFixture {
 protected:
  // registerAll has to run before a message can be received, since the session makes the event
  // from its code. The area gets an id because a shot's body begins with the area and then the
  // spawner.
  void SetUp() override {
    LocalGameFixture::SetUp();
    mining::network::Server::registerAll();
    AreaFixture::defineArea(R"(<area id="range"/>)");
    area = AreaFixture::makeArea("range");
    area->__assignId();
    spawner = objects_test::thing(nullptr, 32, 48);
    area->addObject(spawner);
    if (spawner->__id < 0) spawner->__assignId();
  }
  // A shot of the spawner that may go in the short form (its scale target set).
  rt::Ref<Projectile> shot(int32_t x) {
    // Two calls with the same x give equal shots, and that equality is what lets the second be
    // written in the short form.
    auto p = rt::make<Projectile>(spawner, areatest::xml(R"(<projectile tile="shot_pebble" speed="3" range="40"/>)"), 4,
                                  0, 0, x, nullptr, 1, 0, 1, nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic(),
                                  nullptr);
    p->scaleTo = 2;
    return p;
  }
  // Builds the whole message as the session sends it, while nettest::bodyOf gives the body alone.
  // The index tests in isShort fit the body and not this.
  Bytes message(const rt::Ref<ev::NetworkEvent>& e) {
    std::vector<uint8_t> m;
    EXPECT_TRUE(mining::network::Server::frame(e, users, -1, m));
    return m;
  }
  // The message received as the session takes it: the executed event, or null.
  rt::Ref<ev::NetworkEvent> receive(const Bytes& m, mining::network::IConnection* from) {
    // The connection tells the session who sent the message. The result is null when the event was
    // not executed, so callers test it before use.
    return mining::network::Server::handleEvent(m.data(), m.size(), from, users, -1);
  }
  // Whether the body after the area and spawner headers starts with the short form's mark.
  static bool isShort(const Bytes& body) { return body.size() > 6 && body[5] == 0xFF && body[6] == 0xFF; }

  // One list serves both for writing and for reading, as the games of a session must agree on it.
  const ev::Users users = nettest::users({"host", "bob", "cid"});
  rt::Ref<mining::world::Area> area;
  rt::Ref<objects_test::Thing> spawner;
};

TEST_F(SpawnProjectileForwardTest, TheEventAnswersTheSessionsQuestions) {
  auto e = rt::make<ev::SpawnProjectile>(area, shot(48));
  EXPECT_EQ(e->getCode(), 77);
  EXPECT_TRUE(e->compress());
  EXPECT_EQ(e->getChannel(rt::String(), users), -1) << "one datagram";
  EXPECT_FALSE(e->blockSendEvents());
  EXPECT_TRUE(e->shouldForward());
  EXPECT_TRUE(e->isValid());
  EXPECT_FALSE(rt::make<ev::SpawnProjectile>(area, nullptr)->isValid());
  // Hostile bytes: every cut of a body throws.
  const Bytes body = nettest::bodyOf(rt::make<ev::SpawnProjectile>(area, shot(48)));
  // Writing leaves the shot in the spawner's memory. Clearing it makes the cut bodies be read as
  // by a game that has seen no shot of this spawner.
  spawner->__last_projectile = nullptr;
  nettest::expectEveryCutThrows(body, [] { return rt::make<ev::SpawnProjectile>(); });
}

// Bob's game sends its spawner's shots, the second in the short form; the
// host passes each on in full, so cid's game, which never saw bob's full
// record, rebuilds both. The host's own repeated shot still goes short.
TEST_F(SpawnProjectileForwardTest, TheHostPassesAShotOnInFullWhateverFormItCameIn) {
  // Bob's game writes two identical shots: full, then short.
  const Bytes first = message(rt::make<ev::SpawnProjectile>(area, shot(48)));
  // Writing the first shot left its record on the spawner, so this equal one goes short. The size
  // check that follows makes sure the test really has one message of each form.
  const Bytes second = message(rt::make<ev::SpawnProjectile>(area, shot(48)));
  ASSERT_LT(second.size(), first.size());
  // The host has bob's full record in its memory of the spawner: it takes
  // the first shot fresh and the second from that memory.
  spawner->__last_projectile = nullptr;
  nettest::RecordingConnection bob(rt::String("bob"));
  // One process plays bob, the host and cid, and all three use the same __last_projectile on the
  // one spawner. The loop therefore swaps that field whenever it changes from one game to another.
  for (const Bytes* m : {&first, &second}) {
    auto e = rt::as<ev::SpawnProjectile>(receive(*m, &bob));
    ASSERT_TRUE(e) << "executed on the host";
    ASSERT_TRUE(e->projectile);
    // At this point the host's memory holds this very shot, so an own repeat would go short. The
    // event came from outside, and so it has to be written in full.
    const Bytes copy = nettest::bodyOf(e, users);
    EXPECT_FALSE(isShort(copy)) << "passed on in full";
    // Cid's game: no memory of this spawner.
    rt::Ref<rt::Object> hostMemory = spawner->__last_projectile;
    // Now the reader plays cid, who has no record to build on. A short copy could not be rebuilt
    // here, so a valid event with the right tile proves that the copy was complete.
    spawner->__last_projectile = nullptr;
    auto atCid = readWhole<ev::SpawnProjectile>(copy);
    ASSERT_TRUE(atCid->isValid());
    EXPECT_EQ(atCid->projectile->tile.std(), "shot_pebble");
    EXPECT_EQ(atCid->projectile->get_spawner().get(), spawner.get());
    // Back to the host: bob's second message is in the short form and can be rebuilt only from the
    // record that the first one left.
    spawner->__last_projectile = hostMemory;
  }
  // The host's own shots: the first full, a repeat short.
  spawner->__last_projectile = nullptr;
  // The same helper and the same x are used twice. The first write fills the memory emptied above,
  // and the second finds its equal there and goes short.
  EXPECT_FALSE(isShort(nettest::bodyOf(rt::make<ev::SpawnProjectile>(area, shot(48)))));
  EXPECT_TRUE(isShort(nettest::bodyOf(rt::make<ev::SpawnProjectile>(area, shot(48)))));
}

// ---- the vehicle's tool -----------------------------------------------------------------------

// A vehicle that stands wherever it is put.
class Buggy : public mining::world::vehicle::Vehicle {
 public:
  RT_CLASS(Buggy)
  Buggy(const rt::Ref<mining::world::ObjectInfo>& info, int32_t x, int32_t y) : Vehicle(info, x, y) {}
  // Makes an instance without the usual arguments, the form that class registration can use.
  explicit Buggy(rt::EmptyTag t) : Vehicle(t) {}
  // Every tile is open and the vehicle does not fly, so neither the terrain nor a fall comes into
  // the tests of the tool event.
  bool canEnterTile(int32_t, int32_t) override { return true; }
  bool isFlying(int32_t, int32_t) override { return false; }
};

}  // namespace

// Stands between the two unnamed namespaces; Buggy is still found here, because the names of an
// unnamed namespace are visible in the rest of the file.
RT_REGISTER(Buggy, "hitprojectiletest.Buggy", mining::world::vehicle::Vehicle)
void Buggy::__reflect(rt::ClassBuilder<Buggy>&) {}

namespace {

using mining::renderer::RecordedSound;
using mining::renderer::SoundSink;
using mining::world::vehicle::VehicleRenderer;

// Twenty columns and five rows with the # row at the bottom. The vehicle is put at y 48, which is
// 3 * 16 and so the row just above it.
const ascii_area::AsciiArea kFlat{{"                    ", "                    ", "                    ",
                                   "                    ", "####################"}};

// A rider on a vehicle with three slots and two tools that differ on purpose: the drill has a
// sound and no repeat, the saw has a repeat and no sound. That lets one test cover both choices of
// sound and of looping.
class VUseToolTest : public playercontrol::PlayerControlFixture {
 protected:
  // Tiles, animations, items and sounds are all in place before the vehicle is made, as the sprite
  // and the replay look them up by name.
  void SetUp() override {
    PlayerControlFixture::SetUp();
    ascii_area::ensureTile("buggy");
    const std::string anim = "<animation count='2' length='5'/>";
    for (const char* a : {"buggy.idle", "equipment.drill", "equipment.drill.idle", "equipment.drill.dig",
                          "equipment.saw", "equipment.saw.idle", "equipment.saw.cut"})
      tiles::TileAnimation::setAnimation(rt::String(a), rt::Xml::parseElement(rt::String(anim)));
    for (const char* t : {"drill", "saw"}) ascii_area::ensureTile(t);
    def("<item id='drill' type='tool' slot='tool' sfx='whirr'><equipOn id='buggy'/></item>");
    def("<item id='saw' type='tool' slot='tool' repeat='2'><equipOn id='buggy'/></item>");
    SoundSink::recorded = rt::make<rt::DynArray>();
    orvexfl::adv::sound::Sound::sound = rt::make<rt::StringMap<rt::String>>();
    // "swing" is named by neither item; it is registered because a tool without a sound of its own
    // falls back on it.
    for (const char* id : {"whirr", "swing"}) orvexfl::adv::sound::Sound::sound->set(rt::String(id), rt::String(id));
    enter(kFlat, 1, 3);
    // The order of the slots matters: attack is 0, defend 1 and tool 2, and the channel number is
    // worked out from that index.
    auto info = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='buggy' tile='buggy' health='20'>"
                                         "<slot id='attack'/><slot id='defend'/><slot id='tool'/></vehicle>")),
        rt::String("data/core/")));
    buggy = rt::make<Buggy>(info, 8 * 16, 48);
    buggy->setPlayer(me);
    area->addObject(buggy);
    if (buggy->__id < 0) buggy->__assignId();
    // The renderer exists once the vehicle has joined the area. The tests use its parts without
    // checking, so the setup stops here if it is missing or not on the stage.
    vsprite = rt::as<VehicleRenderer>(buggy->renderer);
    ASSERT_TRUE(vsprite && vsprite->get_stage());
  }
  void TearDown() override {
    SoundSink::recorded = nullptr;
    orvexfl::adv::sound::Sound::reset();
    // The null test on the sprite is needed because TearDown also runs when the assertion at the
    // end of SetUp failed. The sprite is taken off its parent before the base fixture goes down.
    if (vsprite && vsprite->get_parent()) vsprite->get_parent()->removeChild(vsprite);
    vsprite = nullptr;
    buggy = nullptr;
    PlayerControlFixture::TearDown();
  }
  // A null id empties the slot. The slot itself has to exist on the vehicle, since the result of
  // the lookup is used unchecked.
  rt::Ref<mining::item::Item> put(const char* slot, const char* id) {
    rt::Ref<mining::item::Item> it = id ? item(id) : nullptr;
    buggy->equipment->get(rt::String(slot))->set(it ? rt::Dynamic(it) : rt::Dynamic());
    return it;
  }
  // Gives an empty string when the sprite has no parts, no part in that slot or no animation on
  // it, so a test can compare the result without null checks.
  std::string slotAnim(const char* slot) {
    rt::Ref<tiles::render::PlayAnimation> s = vsprite->equipment ? vsprite->equipment->get(rt::String(slot)) : nullptr;
    return s && !s->animation.isNull() ? s->animation.std() : "";
  }
  // Gives the sound ids in the order they were played. It needs SoundSink::recorded to be set,
  // which SetUp does and TearDown undoes.
  std::vector<std::string> sounds() const {
    std::vector<std::string> out;
    for (const auto& s : SoundSink::recorded->items()) out.push_back(s.as<RecordedSound>()->id.std());
    return out;
  }
  // The event as the rider's game sent it, read here.
  static rt::Ref<ev::VUseTool> received(const rt::Ref<Object>& v, const char* slot, const char* anim) {
    // A null slot or animation becomes a null string, not an empty one. The difference counts: a
    // null animation means that the tool has ended.
    return readWhole<ev::VUseTool>(nettest::bodyOf(
        rt::make<ev::VUseTool>(v, slot ? rt::String(slot) : rt::String(), anim ? rt::String(anim) : rt::String())));
  }

  rt::Ref<Buggy> buggy;
  rt::Ref<VehicleRenderer> vsprite;
};

TEST_F(VUseToolTest, TheBodyIsTheObjectHeaderSlotAndAnimation) {
  const Bytes body = cat({hitProjectileEventsU24(buggy->__id), str("tool"), str("equipment.drill.dig")});
  auto back = rt::as<ev::VUseTool>(nettest::expectBodyRoundTrip(
      rt::make<ev::VUseTool>(rt::Ref<Object>(buggy), rt::String("tool"), rt::String("equipment.drill.dig")), body,
      [] { return rt::make<ev::VUseTool>(); }));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->anim.std(), "equipment.drill.dig");
  // The two bytes FF FF stand for the null animation, so ending a tool uses the same record as
  // starting one.
  const Bytes ending = cat({hitProjectileEventsU24(buggy->__id), str("tool"), {0xFF, 0xFF}});
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::VUseTool>(rt::Ref<Object>(buggy), rt::String("tool"), rt::String())), ending);
  EXPECT_TRUE(readWhole<ev::VUseTool>(ending)->anim.isNull());
  auto sign = objects_test::thing(nullptr, 0, 48);
  // The sign has an id and can be found by it, so its row fails for not being a vehicle and not
  // for being gone, which the 0x7777 row covers.
  sign->__assignId();
  const struct {
    const char* what;
    Bytes body;
    bool valid;
  } cases[] = {
      {"a vehicle and a slot", body, true},
      {"no slot", cat({hitProjectileEventsU24(buggy->__id), {0xFF, 0xFF}, str("x")}), false},
      {"an object that is no vehicle", cat({hitProjectileEventsU24(sign->__id), str("tool"), str("x")}), false},
      {"an object gone here", cat({hitProjectileEventsU24(0x7777), str("tool"), str("x")}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(readWhole<ev::VUseTool>(c.body)->isValid(), c.valid);
  }
  auto e = rt::make<ev::VUseTool>(rt::Ref<Object>(buggy), rt::String("tool"), rt::String());
  EXPECT_EQ(e->getCode(), 90);
  // These answers differ from the hit effect's, which does not block and is compressed.
  EXPECT_TRUE(e->blockSendEvents());
  EXPECT_FALSE(e->compress());
}

// Each rider and slot has a channel of its own; nobody riding: the stream.
TEST_F(VUseToolTest, TheChannelIsTheRidersAndTheSlots) {
  // A second player is made from the "miner" definition, so that the rider can be someone other
  // than the local player.
  auto miner = rt::as<mining::PlayerInfo>(mining::world::ObjectInfo::get(rt::String("miner")));
  ASSERT_TRUE(miner);
  auto bob = rt::as<mining::Player>(miner->create(rt::Dynamic(0), rt::Dynamic(0)));
  ASSERT_TRUE(bob);
  // The rider is matched to a user through this map: bob's object leads to the name "bob", which
  // has index 1 in the list {"ann", "bob"}.
  app->remotePlayers = rt::make<rt::DynStringMap>();
  app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bob));
  const ev::Users users = nettest::users({"ann", "bob"});
  // The channel is slot * 4096 + rider * 256 + 90, with 15 standing for a slot or rider not found.
  // Bob on the third slot gives 8192 + 256 + 90 = 8538; the slot "wing" gives 61440 + 256 + 90 =
  // 61786. Without a rider the result is 0.
  const struct {
    const char* what;
    rt::Ref<rt::Object> rider;
    const char* slot;
    int32_t channel;
  } cases[] = {
      {"bob at 1, the third slot", bob, "tool", 2 * 4096 + 1 * 256 + 90},
      {"bob, the first slot", bob, "attack", 1 * 256 + 90},
      {"a slot the vehicle lacks", bob, "wing", 15 * 4096 + 1 * 256 + 90},
      {"a rider not in the list", me, "tool", 2 * 4096 + 15 * 256 + 90},
      {"nobody rides", nullptr, "tool", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The field is set directly because just the channel is under test. The event is asked right
    // after, and the rider it finds is the one riding at that moment.
    buggy->player = c.rider;
    EXPECT_EQ(rt::make<ev::VUseTool>(rt::Ref<Object>(buggy), rt::String(c.slot), rt::String("x"))->getChannel(
                  rt::String(), users),
              c.channel);
  }
  // The rider is put back so that the vehicle leaves the test as SetUp made it. The sign below is
  // no vehicle, so it has neither rider nor slots and gets channel 0.
  buggy->player = me;
  auto sign = objects_test::thing(nullptr, 0, 48);
  EXPECT_EQ(rt::make<ev::VUseTool>(rt::Ref<Object>(sign), rt::String("tool"), rt::String("x"))->getChannel(
                rt::String(), users),
            0);
}

TEST_F(VUseToolTest, TheReplayPlaysTheToolOnItsPartWithItsSoundAndEndsIt) {
  put("tool", "drill");
  EXPECT_TRUE(received(buggy, "tool", "equipment.drill.dig")->run());
  EXPECT_EQ(slotAnim("tool"), "equipment.drill.dig");
  EXPECT_EQ(sounds(), std::vector<std::string>{"whirr"}) << "the item's own sound";
  rt::Ref<tiles::render::PlayAnimation> part = vsprite->equipment->get(rt::String("tool"));
  // The drill has no "repeat", so its animation plays once.
  EXPECT_FALSE(part->loop);
  // Ending it: the part goes back to the vehicle's state; no sound.
  EXPECT_TRUE(received(buggy, "tool", nullptr)->run());
  EXPECT_FALSE(vsprite->_showEquip);
  EXPECT_EQ(slotAnim("tool"), "equipment.drill.idle");
  EXPECT_EQ(sounds().size(), 1u);
  // A tool without a sound of its own swings; "repeat" makes it loop.
  put("tool", "saw");
  EXPECT_TRUE(received(buggy, "tool", "equipment.saw.cut")->run());
  EXPECT_EQ(sounds(), (std::vector<std::string>{"whirr", "swing"}));
  // The saw's repeat='2' makes the part loop, in contrast to the drill above.
  EXPECT_TRUE(vsprite->equipment->get(rt::String("tool"))->loop);
  // Elsewhere than the area shown: the animation without the sound.
  SoundSink::recorded = rt::make<rt::DynArray>();
  // The renderer's area is swapped for another one, so the vehicle is no longer in the area shown.
  // The old area is kept to be put back at the end.
  auto shown = rt::as<mining::renderer::AreaRenderer>(mining::Main::currentAreaRenderer);
  ASSERT_TRUE(shown);
  rt::Ref<mining::world::Area> was = shown->area;
  shown->area = rt::make<mining::world::Area>(rt::String(), -1);
  // The slot still shows equipment.saw.cut from before. Ending it first means that the check below
  // sees the animation set by the next call and not the leftover.
  EXPECT_TRUE(received(buggy, "tool", nullptr)->run());
  EXPECT_TRUE(received(buggy, "tool", "equipment.saw.cut")->run());
  EXPECT_EQ(slotAnim("tool"), "equipment.saw.cut");
  EXPECT_TRUE(sounds().empty());
  shown->area = was;
}

TEST_F(VUseToolTest, ASlotItLacksAnEmptySlotOrNoSpriteChangeNothing) {
  put("tool", "drill");
  // In each row the event arrives and runs, but some part the replay needs is missing. It has to
  // give true, leave the tool's part alone and make no sound.
  const struct {
    const char* what;
    const char* slot;
    bool empty;
    bool noSprite;
  } cases[] = {
      {"a slot the vehicle lacks", "wing", false, false},
      {"an empty slot", "tool", true, false},
      {"no sprite", "tool", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.empty) put("tool", nullptr);
    // The renderer is kept so that it can be put back straight after the run. The checks read the
    // part through vsprite, which holds the same sprite throughout.
    rt::Ref<lerps::LerpSpriteBase> kept = buggy->renderer;
    if (c.noSprite) buggy->renderer = nullptr;
    EXPECT_TRUE(received(buggy, c.slot, "equipment.drill.dig")->run());
    buggy->renderer = kept;
    EXPECT_NE(slotAnim("tool"), "equipment.drill.dig");
    EXPECT_FALSE(vsprite->_showEquip);
    EXPECT_TRUE(sounds().empty());
    // Fills the slot again for the next row. The row before the last empties it, and without this
    // the last one would test an empty slot instead of a missing sprite.
    put("tool", "drill");
  }
}

}  // namespace

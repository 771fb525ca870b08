// The attack events: an attack started by its place in the fighter's list or
// with its definition, the end of a repeated attack, a dragon's attack set
// and a regrown arm. Their bodies through the session's framing, every cut
// body throws, what leaves them invalid, the replay on the receiver's real
// attack engine, and a hostile definition: numbers past what an attack holds
// saturate, a resource name that climbs or is absolute (or a nesting too
// deep) is refused with a message error, a script that never ends is
// stopped with a clear error while the attack still plays, and nothing else
// is lost.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ember/ScriptRunner.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/familiar/Familiar.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ArrayAttackNetworkEvent.hpp"
#include "mining/network/event/DragonAttacks.hpp"
#include "mining/network/event/EndAttackEvent.hpp"
#include "mining/network/event/RegrowArm.hpp"
#include "mining/network/event/XmlAttackNetworkEvent.hpp"
#include "mining/network/support/Delivered.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/familiar/support/FamiliarFixture.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/TestFighter.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/io/Zlib.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

namespace ev = mining::network::event;
using mining::enemy::Attack;
using mining::network::Server;
using minetest::TestFighter;
using nettest::Bytes;
using nettest::cat;
using nettest::str;

// Gives the three low bytes, lowest first, as object ids are written: 0x345678 becomes 78 56 34.
// Bits above the 24th are dropped.
Bytes u24(int32_t v) {
  return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF), static_cast<uint8_t>((v >> 16) & 0xFF)};
}

// Gives each test a registered event table, captured traces and one fighter called copy that
// stands for the receiving game's side. The trace function and the script budget are process-wide,
// so SetUp saves them and TearDown puts them back.
class AttackEventsTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    model_test::traces().clear();
    // Errors inside a delivered event are reported as traces and not thrown to the test, so they
    // have to be captured to be checked.
    previousTrace_ = rt::Trace::setFunction(&model_test::captureTrace);
    savedSteps_ = ember::ScriptRunner::stepsPerRun;
    me = local();
    // The session finds an event's class by its code, so the table must be filled before anything
    // is delivered.
    Server::registerAll();
    // Tiles outlive a single test, so the definition is added just the first time.
    if (!tiles::Tile::exists(rt::String("fighter_test")))
      tiles::Tile::setTile(rt::String("fighter_test"), rt::String(""),
                           rt::Xml::parseElement(rt::String("<tile id='fighter_test'/>")));
    // One animation for each name the tests expect to see. An attack's animation name is shown
    // with the "f." prefix: bite plays f.bite.
    for (const char* name : {"f.idle", "f.attack", "f.bite", "f.zap"})
      tiles::TileAnimation::setAnimation(rt::String(name),
                                         rt::Xml::parseElement(rt::String("<animation count='4' length='1'/>")));
    // The receiving game's copy of a fighter: this game does not own it.
    copy = fighter("<attack/><attack animation='bite'><pre animation='zap'/></attack>");
    // Tests that need the received steps' scripts to run, or want to show that ownership changes
    // nothing, turn this on themselves.
    copy->owner = false;
  }
  void TearDown() override {
    // Undone before the base fixture tears down, and needed since one test lowers the budget to
    // 50,000 steps.
    ember::ScriptRunner::stepsPerRun = savedSteps_;
    rt::Trace::setFunction(previousTrace_);
    LocalPlayerFixture::TearDown();
  }
  // Builds a fighter from the attack elements given as text. The order of those elements is the
  // order of its attack list, and so the index an event sends.
  rt::Ref<TestFighter> fighter(const std::string& inner) {
    auto list = Attack::readAll(rt::Xml::parseElement(rt::String("<enemy id='e'>" + inner + "</enemy>")));
    auto f = rt::create<TestFighter>(rt::Ref<rt::Object>(tiles::Tile::_get(rt::String("fighter_test"))), nullptr, list,
                                     60, rt::String());
    f->self = rt::make<mining::world::Object>();
    field->addObject(f->self);
    // Events name the object by id, so a fighter without one could not be found again when the
    // body is read.
    if (f->self->__id < 0) f->self->__assignId();
    // A replay goes from the event's object through its renderer to the attack engine. Without
    // this link the events would arrive and show nothing.
    f->self->renderer = f;
    f->target = rt::make<mining::world::Object>();
    return f;
  }
  // Framed for its own channel and handled as the receiving game does; the
  // event executed, or null.
  static rt::Ref<ev::NetworkEvent> deliver(const rt::Ref<ev::NetworkEvent>& e) {
    return nettest::delivered(e, nettest::users({"ann"}), nullptr, rt::String("ann"));
  }
  // Matches any part of a captured line, so a test can name the telling words and ignore the rest.
  // Clear the traces first, or an earlier error may satisfy it.
  static bool traced(const std::string& text) {
    for (const std::string& l : model_test::traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  rt::Ref<mining::Player> me;
  // Its list has two attacks: index 0 plays attack and has no steps, index 1 plays bite and has a
  // pre step that plays zap. Index 2 is the first one past the end.
  rt::Ref<TestFighter> copy;
  rt::TraceFn previousTrace_ = nullptr;
  int32_t savedSteps_ = 0;
};

TEST_F(AttackEventsTest, BodiesReadBackAsWrittenAndEveryCutThrows) {
  const rt::Ref<mining::world::Object> o = copy->self;
  const Bytes id = u24(o->__id);
  auto loose = rt::make<Attack>(3, rt::String("omni"), rt::String("bite"));
  // What is sent is this element's text, not the fields of the Attack, so it has to be set by hand
  // for an attack made in code.
  loose->xml = rt::Xml::parseElement(rt::String("<attack damage='3' type='omni'><pre n='a'/></attack>"));
  struct Case {
    const char* what;
    rt::Ref<ev::NetworkEvent> event;
    Bytes body;
    // Makes an empty event of the same class to read the body into, once for the round trip and
    // again for the cuts.
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
  };
  // The hit count and the facing share one byte. 130 keeps its low seven bits, 2, and a scale of
  // 2.0 sets the top bit, giving 0x82. A scale of 0 or -1 leaves that bit clear. A null elem is FF
  // FF, and index 300 keeps its low byte: 300 - 256 = 44.
  const Case cases[] = {
      {"by index: elem, hit 130 as 2 with the facing bit, index", rt::make<ev::ArrayAttackNetworkEvent>(o, 1, rt::String("cont"), 130, 2.0),
       cat({id, str("cont"), {0x82, 1}}), [] { return rt::make<ev::ArrayAttackNetworkEvent>(); }},
      {"by index: no elem, a zero scale faces right, index 300 as 44",
       rt::make<ev::ArrayAttackNetworkEvent>(o, 300, rt::String(), 5, 0.0), cat({id, {0xFF, 0xFF, 5, 44}}),
       [] { return rt::make<ev::ArrayAttackNetworkEvent>(); }},
      {"with its definition",
       rt::make<ev::XmlAttackNetworkEvent>(o, loose, rt::String("pre"), 0, -1.0),
       cat({id, str("pre"), {0}, str("<attack damage=\"3\" type=\"omni\"><pre n=\"a\"/></attack>")}),
       [] { return rt::make<ev::XmlAttackNetworkEvent>(); }},
      {"the end of an attack", rt::make<ev::EndAttackEvent>(o), id, [] { return rt::make<ev::EndAttackEvent>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Ref<ev::NetworkEvent> back = nettest::expectBodyRoundTrip(c.event, c.body, c.blank);
    EXPECT_EQ(rt::as<ev::ObjectNetworkEvent>(back)->object.get(), o.get());
  }
  // The bytes alone must give back the shared byte's two parts: 0x82 is hit 2 and facing left.
  auto first = nettest::readBody<ev::ArrayAttackNetworkEvent>(cases[0].body);
  EXPECT_EQ(first->hit_ct, 2);
  EXPECT_TRUE(first->leftFacing);
  auto second = nettest::readBody<ev::ArrayAttackNetworkEvent>(cases[1].body);
  EXPECT_TRUE(second->elem.isNull());
  EXPECT_FALSE(second->leftFacing);
  // The receiver gets 44 and can't tell that 300 was meant, so an index is only faithful from 0 to
  // 255.
  EXPECT_EQ(second->attack, 44);
  EXPECT_FALSE(rt::make<ev::EndAttackEvent>(o)->compress());
  // NaN compares false with everything, so it counts as facing right, just like zero.
  EXPECT_FALSE(rt::make<ev::ArrayAttackNetworkEvent>(o, 0, rt::String(), 0, std::nan(""))->leftFacing);
  // Codes, channels and the rest the session asks.
  const auto list = nettest::users({"ann"});
  // One event of each class; the second case is left out because it has the same class as the
  // first.
  for (const auto& e : {rt::as<ev::ObjectNetworkEvent>(cases[0].event), rt::as<ev::ObjectNetworkEvent>(cases[2].event),
                        rt::as<ev::ObjectNetworkEvent>(cases[3].event)}) {
    SCOPED_TRACE(e->getCode());
    // The table entry for a code must be the class that reports that code, or the receiver would
    // read the body with the wrong layout.
    EXPECT_EQ(Server::events->get(e->getCode())->info(), e->__class());
    EXPECT_EQ(e->getChannel(rt::String("ann"), list), e->unreliableChannel());
    EXPECT_TRUE(e->blockSendEvents());
    EXPECT_TRUE(e->shouldForward());
    EXPECT_FALSE(e->forwardSelf());
  }
  EXPECT_EQ(cases[0].event->getCode(), 93);
  EXPECT_EQ(cases[2].event->getCode(), 124);
  EXPECT_TRUE(cases[2].event->compress());
  EXPECT_EQ(cases[3].event->getCode(), 94);
  // The base starts no attack of its own.
  auto base = rt::make<ev::AttackNetworkEvent>(o, rt::String(), 0, 1.0);
  // AttackNetworkEvent shares the header, hit byte and replay. A subclass has to supply both the
  // code and the way to find the attack.
  EXPECT_THROW(base->getCode(), rt::Throw);
  EXPECT_THROW(base->getAttack(copy), rt::Throw);
}

TEST_F(AttackEventsTest, TheDragonsSetAndARegrownArmAndWhatLeavesThemInvalid) {
  const rt::Ref<mining::world::Object> o = copy->self;
  const Bytes id = u24(o->__id);
  // The set travels as one signed byte, so -1 is FF.
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::DragonAttacks>(o, -1)), cat({id, {0xFF}}));
  nettest::expectEveryCutThrows(cat({id, {3}}), [] { return rt::make<ev::DragonAttacks>(); });
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::RegrowArm>(o)), id);
  nettest::expectEveryCutThrows(id, [] { return rt::make<ev::RegrowArm>(); });
  // 200 is past the signed byte's 127. It throws instead of arriving as -56.
  EXPECT_THROW(nettest::bodyOf(rt::make<ev::DragonAttacks>(o, 200)), rt::Throw);
  const auto list = nettest::users({"ann"});
  auto dragon = rt::make<ev::DragonAttacks>(o, 2);
  EXPECT_EQ(dragon->getCode(), 115);
  // The dragon's set uses its own code as channel for ann, who is at place 0, while the regrown
  // arm uses channel 0.
  EXPECT_EQ(dragon->getChannel(rt::String("ann"), list), 115);
  EXPECT_TRUE(dragon->blockSendEvents());
  auto arm = rt::make<ev::RegrowArm>(o);
  EXPECT_EQ(arm->getCode(), 121);
  EXPECT_EQ(arm->getChannel(rt::String("ann"), list), 0);
  EXPECT_TRUE(arm->blockSendEvents());
  // A plain object is neither a dragon nor part of an enemy; an unknown id names nothing.
  EXPECT_FALSE(nettest::readBody<ev::DragonAttacks>(cat({id, {1}}))->isValid());
  EXPECT_FALSE(nettest::readBody<ev::RegrowArm>(id)->isValid());
  // No object has this id, and reading it still doesn't throw: a receiver may simply not know the
  // object, which is no reason to fail the message.
  EXPECT_FALSE(nettest::readBody<ev::EndAttackEvent>(u24(0x345678))->isValid());
  EXPECT_FALSE(nettest::readBody<ev::ArrayAttackNetworkEvent>(cat({u24(0x345678), {0xFF, 0xFF, 0, 0}}))->isValid());
}

TEST_F(AttackEventsTest, AReceivedDefinitionIsRebuiltFromItsTextAlone) {
  struct Case {
    const char* text;
    int32_t damage;
    const char* type;
    const char* animation;
    int32_t range;  // pixels
    double cost;
    double cooldown;
  };
  // Range is given in tiles of 16 pixels, so 2 becomes 32. Numbers that can't be read count as 0,
  // and a missing type or animation becomes melee or attack, so a poor definition still yields a
  // usable attack.
  const Case cases[] = {
      {"<attack damage='4' type='beam' animation='zap' range='2' cost='1.5' cooldown='6'/>", 4, "beam", "zap", 32, 1.5,
       6},
      {"<attack/>", 0, "melee", "attack", 0, 0, 0},
      {"<attack damage='lots' range='far' cost='x' cooldown='soon'/>", 0, "melee", "attack", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Works from the text alone, without a fighter, so the parsing can be checked apart from any
    // replay.
    rt::Ref<Attack> a = ev::XmlAttackNetworkEvent::attackOf(rt::String(c.text));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->damage, c.damage);
    EXPECT_EQ(a->type.std(), c.type);
    EXPECT_EQ(a->animation.std(), c.animation);
    EXPECT_EQ(a->range, c.range);
    EXPECT_DOUBLE_EQ(a->cost, c.cost);
    EXPECT_DOUBLE_EQ(a->cooldown, c.cooldown);
    ASSERT_TRUE(a->xml);
    // Every received attack gets this path, whatever the text says, so its resource names are
    // resolved from the game's data.
    EXPECT_EQ(a->path.std(), "data/");
  }
  // The bytes in front of the definition: the fighter's id, a null elem and a zero hit byte. Each
  // body below differs only in the text that follows.
  const Bytes head = cat({u24(copy->self->__id), {0xFF, 0xFF, 0}});
  // No text, or one without an element: invalid. A text that is not XML: the read fails.
  EXPECT_FALSE(nettest::readBody<ev::XmlAttackNetworkEvent>(cat({head, {0xFF, 0xFF}}))->isValid());
  // This parses as XML but holds no element to build an attack from, so the event is invalid,
  // unlike the broken text below, which makes the read itself throw.
  EXPECT_FALSE(nettest::readBody<ev::XmlAttackNetworkEvent>(cat({head, str("<!-- none -->")}))->isValid());
  EXPECT_THROW(nettest::readBody<ev::XmlAttackNetworkEvent>(cat({head, str("<attack")})), rt::Throw);
  // Through the session a broken text is a message error and nothing runs.
  model_test::traces().clear();
  // Puts the fighter in a known animation first, so any replay that slipped through would show as
  // a change.
  copy->setAnimation(rt::String("f.idle"));
  const Bytes broken = cat({head, str("<attack")});
  // Builds the message by hand, since the test needs a body the event class would not write: the
  // code byte 124, then the body deflated because this event is a compressed one.
  Bytes message = cat({{124}, rt::io::Zlib::deflate(broken.data(), broken.size(), rt::io::Zlib::Format::Zlib)});
  EXPECT_FALSE(Server::handleEvent(message.data(), message.size(), nullptr, nettest::users({"ann"}), -1));
  EXPECT_TRUE(traced("Message Error"));
  EXPECT_EQ(copy->animation.std(), "f.idle");
  // A text of 65534 bytes is the longest that travels (0xFFFF is the null
  // mark); one byte more is not written at all, with a clear line.
  auto sized = [](size_t bytes) {
    // Makes an attack whose serialized text has exactly the asked number of bytes. The value is
    // filled with x, which needs no escaping, and the size is asserted so that a change in the
    // serializer can't quietly move the limit being tested.
    auto a = rt::make<Attack>(1);
    // <attack n="...."/> takes 14 bytes around the value.
    a->xml = rt::Xml::parseElement(rt::String("<attack n='" + std::string(bytes - 14, 'x') + "'/>"));
    EXPECT_EQ(a->xml->toString().view().size(), bytes);
    return a;
  };
  const auto list = nettest::users({"ann"});
  auto longest = rt::make<ev::XmlAttackNetworkEvent>(copy->self, sized(65534), rt::String(), 0, 1.0);
  const Bytes body = nettest::bodyOf(longest);
  // After the head come the two length bytes and the text. 65534 is 0xFFFE, so the length is
  // written FE FF, one below the null mark FF FF.
  EXPECT_EQ(body.size(), head.size() + 2 + 65534);
  EXPECT_EQ(body[head.size()], 0xFE);
  EXPECT_EQ(body[head.size() + 1], 0xFF);
  EXPECT_TRUE(nettest::readBody<ev::XmlAttackNetworkEvent>(body)->isValid());
  std::vector<uint8_t> out;
  EXPECT_TRUE(Server::frame(longest, list, longest->getChannel(rt::String("ann"), list), out));
  auto over = rt::make<ev::XmlAttackNetworkEvent>(copy->self, sized(65535), rt::String(), 0, 1.0);
  auto partial = rt::make<rt::io::BytesOutput>();
  EXPECT_THROW(over->write(partial, list), rt::Throw);
  // The length is checked before the first byte goes out. A check made halfway would leave an id
  // and a hit byte in the output for the next event to trip over.
  EXPECT_EQ(partial->data().size(), 0u) << "nothing of the event is written";
  model_test::traces().clear();
  // Framing turns the throw into a false result and a trace, so an attack that is too large costs
  // its own event and not the sender's session.
  EXPECT_FALSE(Server::frame(over, list, over->getChannel(rt::String("ann"), list), out));
  EXPECT_TRUE(traced("XmlAttackNetworkEvent: the attack's XML text takes 65535 bytes, more than 65534"));
}

TEST_F(AttackEventsTest, AReceivedDefinitionsNumbersSaturateInsteadOfWrapping) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    const char* attrs;
    int32_t damage;
    int32_t range;  // pixels
    double cost;
    double cooldown;
  };
  // 4294967297 is 2^32 + 1 and would wrap to 1; it becomes the largest int instead. Range
  // saturates after the step to pixels: 1e9 * 16 is too large, while 134217727.9 * 16 =
  // 2147483646.4 still fits. Damage is cut, 7.9 to 7, but pixels are rounded, 1.99 * 16 = 31.84 to
  // 32. Cost and cooldown are held to the same limits although they are doubles.
  const Case cases[] = {
      {"damage='4294967297' range='1e9' cost='1e999' cooldown='3e10'", kMax, kMax, kMax, kMax},
      {"damage='-99999999999' range='-1e300' cost='-5e12' cooldown='-1e999'", kMin, kMin, kMin, kMin},
      {"damage='0xFFFFFFFF'", kMax, 0, 0, 0},
      {"damage='2147483647' range='134217727.9' cost='2147483647'", kMax, 2147483646, kMax, 0},
      {"damage=' -0x10' range='-2.5' cost='0.25' cooldown='12.5'", -16, -40, 0.25, 12.5},
      {"damage='7.9' range='1.99'", 7, 32, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    rt::Ref<Attack> a = ev::XmlAttackNetworkEvent::attackOf(rt::String(std::string("<attack ") + c.attrs + "/>"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->damage, c.damage);
    EXPECT_EQ(a->range, c.range);
    EXPECT_DOUBLE_EQ(a->cost, c.cost);
    EXPECT_DOUBLE_EQ(a->cooldown, c.cooldown);
  }
}

TEST_F(AttackEventsTest, AReceivedDefinitionNamingAPathOutOfTheDataOrNestedTooDeepIsRefused) {
  struct Case {
    const char* inner;
    bool refused;
  };
  // A name is refused when a whole segment is "..", with either slash as separator, or when it
  // starts at a root or a drive, even after spaces. Dots inside a longer name, as in ..x or
  // Wait..., are fine, and so is ../x in an action's script text, which is not a resource
  // attribute.
  const Case cases[] = {
      {"<pre><include id='../../../etc/passwd'/></pre>", true},
      {"<pre sfx='/etc/passwd'/>", true},
      {"<pre sfx='  /etc/passwd'/>", true},
      {"<cont><effect image='C:\\Windows\\x.png'/></cont>", true},
      {"<cont><effect image='c:/x.png'/></cont>", true},
      {"<cont><effect image='\\\\host\\share'/></cont>", true},
      {"<post><include id='defs/..\\..\\x.xml'/></post>", true},
      {"<post><include id='{core}/../../secret.xml'/></post>", true},
      {"<post><include id='a/b/..'/></post>", true},
      {"<pre sfx='sounds/hit.ogg' text='Wait... what?'/>", false},
      {"<cont><effect image='{core}/fx/flame.png' id='..x' name='x..'/></cont>", false},
      {"<post><action>a = b / 2; c = '../x'</action></post>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner);
    const std::string text = std::string("<attack animation='bite'>") + c.inner + "</attack>";
    if (c.refused) {
      try {
        ev::XmlAttackNetworkEvent::attackOf(rt::String(text));
        ADD_FAILURE() << "accepted";
      } catch (const rt::Throw& t) {
        // Checks the message as well as the throw, since a parse error would also throw and would
        // hide a refusal that no longer works.
        EXPECT_NE(t.value().toString().std().find("XmlAttackNetworkEvent: resource name refused"), std::string::npos)
            << t.value().toString().std();
      }
    } else {
      EXPECT_TRUE(ev::XmlAttackNetworkEvent::attackOf(rt::String(text)));
    }
  }
  // Nesting: 64 elements deep is taken, 65 refused.
  auto nested = [](int depth) {
    // The attack element counts as the first level, so the loop starts at 1: depth 64 is the
    // attack and 63 nested g elements.
    std::string open, close;
    for (int i = 1; i < depth; ++i) {
      open += "<g>";
      close = "</g>" + close;
    }
    return "<attack>" + open + close + "</attack>";
  };
  EXPECT_TRUE(ev::XmlAttackNetworkEvent::attackOf(rt::String(nested(64))));
  EXPECT_THROW(ev::XmlAttackNetworkEvent::attackOf(rt::String(nested(65))), rt::Throw);
  // Through the session: a message error, nothing plays, the fighter goes on.
  copy->owner = true;
  // The fighter is owned here, the case in which received steps would really run, so an unchanged
  // idle animation shows that the refusal came before any replay.
  copy->setAnimation(rt::String("f.idle"));
  const Bytes bad = cat({u24(copy->self->__id), str("pre"), {0},
                         str("<attack animation='bite'><pre><include id='../x.xml'/></pre></attack>")});
  Bytes message = cat({{124}, rt::io::Zlib::deflate(bad.data(), bad.size(), rt::io::Zlib::Format::Zlib)});
  model_test::traces().clear();
  EXPECT_FALSE(Server::handleEvent(message.data(), message.size(), nullptr, nettest::users({"ann"}), -1));
  EXPECT_TRUE(traced("Message Error"));
  EXPECT_TRUE(traced("resource name refused, it climbs or is absolute: include id=\"../x.xml\""));
  EXPECT_EQ(copy->animation.std(), "f.idle");
  // The same fighter still takes the next event, so a refused message leaves nothing behind that
  // blocks later ones.
  EXPECT_TRUE(deliver(rt::make<ev::ArrayAttackNetworkEvent>(copy->self, 1, rt::String("cont"), 0, 1.0)));
  EXPECT_EQ(copy->animation.std(), "f.bite");
}

TEST_F(AttackEventsTest, TheReceiverReplaysTheStepOnItsEngineWithoutDamageOrANewAttackEvent) {
  struct Case {
    const char* what;
    int32_t index;
    const char* elem;  // null: none sent
    double scaleX;     // the sender's
    const char* animation;
    double facing;  // the copy's scaleX afterwards
  };
  // The second case sends no elem and gets the pre step's zap. The third asks for pre on an attack
  // that has no such step and falls back to the attack's own animation.
  const Case cases[] = {
      {"the attack's own animation, facing left", 1, "cont", 1, "f.bite", 1},
      {"no step name shows the pre step, facing right", 1, nullptr, -1, "f.zap", -1},
      {"a zero scale faces right", 0, "pre", 0, "f.attack", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    copy->log.clear();
    copy->setAnimation(rt::String("f.idle"));
    // Starts the copy facing the opposite way, so the final scale can only come from the replay.
    // That is also why exactly one flip is expected in the log.
    copy->set_scaleX(-c.facing);
    ASSERT_TRUE(deliver(rt::make<ev::ArrayAttackNetworkEvent>(copy->self, c.index,
                                                              c.elem ? rt::String(c.elem) : rt::String(), 0, c.scaleX)));
    EXPECT_EQ(copy->animation.std(), c.animation);
    EXPECT_DOUBLE_EQ(copy->get_scaleX(), c.facing);
    EXPECT_EQ(copy->only("flip").size(), 1u);
    // The log has no hit and no attack event: damage is not dealt again by the replay, and nothing
    // is sent back that could echo between games.
    EXPECT_TRUE(copy->only("hit").empty());
    EXPECT_TRUE(copy->only("event").empty());
    // Lets the shown animation end, which takes the copy back to idle and ready for the next case.
    copy->finish();
    EXPECT_EQ(copy->animation.std(), "f.idle");
  }
  // Even where this game owns the fighter, a replay fires no attack event.
  copy->owner = true;
  copy->log.clear();
  // Ownership is what could make the fighter announce its attack, so the check is repeated with it
  // turned on.
  ASSERT_TRUE(deliver(rt::make<ev::ArrayAttackNetworkEvent>(copy->self, 1, rt::String("pre"), 0, 1.0)));
  EXPECT_TRUE(copy->only("event").empty());
  // An index past the list shows nothing; an end returns the copy to idle.
  copy->setAnimation(rt::String("f.attack"));
  // Index 2 is one past the list. The event still counts as executed, so deliver returns it, but
  // the animation set above stays.
  ASSERT_TRUE(deliver(rt::make<ev::ArrayAttackNetworkEvent>(copy->self, 2, rt::String("pre"), 0, 1.0)));
  EXPECT_EQ(copy->animation.std(), "f.attack");
  ASSERT_TRUE(deliver(rt::make<ev::EndAttackEvent>(copy->self)));
  EXPECT_EQ(copy->animation.std(), "f.idle");
  // An attack carried whole plays its own animation.
  auto loose = rt::make<Attack>(3, rt::String("omni"), rt::String("zap"));
  // The animation has to be in the XML too, because the receiver rebuilds the attack from the text
  // and never sees the constructor's arguments.
  loose->xml = rt::Xml::parseElement(rt::String("<attack type='omni' animation='zap'/>"));
  ASSERT_TRUE(deliver(rt::make<ev::XmlAttackNetworkEvent>(copy->self, loose, rt::String("pre"), 0, 1.0)));
  EXPECT_EQ(copy->animation.std(), "f.zap");
  // An object whose sprite is no attack engine: nothing happens.
  auto plain = rt::make<mining::world::Object>();
  field->addObject(plain);
  if (plain->__id < 0) plain->__assignId();
  // Ids resolve to any kind of object, so the replay has to cope with one that can't attack; both
  // events run to the end without an error.
  EXPECT_TRUE(deliver(rt::make<ev::ArrayAttackNetworkEvent>(plain, 0, rt::String("pre"), 0, 1.0)));
  EXPECT_TRUE(deliver(rt::make<ev::EndAttackEvent>(plain)));
}

TEST_F(AttackEventsTest, APlayersAttackIsItsFamiliarsAndAPlayerWithoutAHandlerIsAMessageError) {
  if (me->__id < 0) me->__assignId();
  ASSERT_TRUE(me->familiar);
  // The player's familiar is a handler, and the handler's familiar is the creature itself.
  // Clearing the inner one means none is out, which is an ordinary state.
  me->familiar->familiar = nullptr;
  // No familiar out: nothing happens.
  EXPECT_TRUE(deliver(rt::make<ev::ArrayAttackNetworkEvent>(me, 0, rt::String("pre"), 0, 1.0)));
  EXPECT_TRUE(deliver(rt::make<ev::EndAttackEvent>(me)));
  // No handler at all: the replay fails, reported and dropped.
  rt::Ref<mining::familiar::FamiliarHandler> handler = me->familiar;
  me->familiar = nullptr;
  model_test::traces().clear();
  // Deliver returns null because the event did not complete. The error stays inside the session's
  // handling and does not reach the caller as a throw.
  EXPECT_FALSE(deliver(rt::make<ev::EndAttackEvent>(me)));
  EXPECT_TRUE(traced("Message Error"));
  // Given back so that the player enters teardown with the handler it started with.
  me->familiar = handler;
}

TEST_F(AttackEventsTest, AHostileDefinitionIsStoppedWithAClearErrorAndTheAttackStillPlays) {
  // Where this game owns the fighter, the received steps' scripts run: under
  // the script budget, and with resource names taken inside "data/".
  copy->owner = true;
  // A small budget makes the endless loop stop quickly. TearDown restores the old value.
  ember::ScriptRunner::stepsPerRun = 50'000;
  struct Case {
    const char* what;
    const char* step;
    const char* error;
  };
  // The include passes the name check, since {mod:nobody}/x.xml neither climbs nor is absolute. It
  // fails later, when the step is played and the mod is looked up.
  const Case cases[] = {
      {"a script that never ends", "<pre><action>while (true) {}</action></pre>", "Step budget exhausted"},
      {"an include of the mod of no loaded mod", "<pre><include id='{mod:nobody}/x.xml'/></pre>", "names no loaded mod"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model_test::traces().clear();
    copy->setAnimation(rt::String("f.idle"));
    auto a = ev::XmlAttackNetworkEvent::attackOf(rt::String("<attack animation='bite'>" + std::string(c.step) +
                                                            "</attack>"));
    // The event itself succeeds, because a step's error is traced and contained. This differs from
    // a refused name, where the whole message is dropped.
    ASSERT_TRUE(deliver(rt::make<ev::XmlAttackNetworkEvent>(copy->self, a, rt::String("pre"), 0, 1.0)));
    EXPECT_TRUE(traced(c.error)) << testing::PrintToString(model_test::traces());
    // The attack is shown and completes; the fighter goes on.
    EXPECT_EQ(copy->animation.std(), "f.bite");
    // Finishing must still lead to idle; a step that failed could otherwise leave the fighter
    // stuck in its attack.
    copy->finish();
    EXPECT_EQ(copy->animation.std(), "f.idle");
  }
  EXPECT_TRUE(deliver(rt::make<ev::ArrayAttackNetworkEvent>(copy->self, 1, rt::String("cont"), 0, 1.0)));
  EXPECT_EQ(copy->animation.std(), "f.bite");
}

// Needs a player with a summoned familiar, which the fighter fixture above doesn't provide.
class AttackEventsFamiliarTest : public familiartest::FamiliarFixture {};

TEST_F(AttackEventsFamiliarTest, APlayersAttackPlaysOnItsFamiliar) {
  famType("imp");
  rt::Ref<mining::familiar::Familiar> pet = summon(summoner("stone", "imp"));
  ASSERT_TRUE(pet);
  player->familiar->familiar = pet;
  // The event names the player, not the familiar, so it is the player who needs an id.
  if (player->__id < 0) player->__assignId();
  if (!pet->attacks) pet->attacks = rt::make<rt::Array<rt::Ref<Attack>>>();
  pet->attacks->push(rt::make<Attack>(3, rt::String(), rt::String("bite")));
  // The list may already hold attacks from the familiar's type, so the index is taken from its end
  // and not assumed to be 0.
  const int32_t last = pet->attacks->length() - 1;
  // Turns the familiar right, the opposite of what the event's scale of 1.0 asks for, so the later
  // check proves that the replay turned it.
  pet->set_scaleX(-pet->get_scaleY());
  // Read back as the receiving game reads it, then run.
  auto sent = rt::make<ev::ArrayAttackNetworkEvent>(player, last, rt::String("pre"), 0, 1.0);
  auto got = nettest::readBody<ev::ArrayAttackNetworkEvent>(nettest::bodyOf(sent));
  ASSERT_TRUE(got->isValid());
  EXPECT_EQ(got->object.get(), player.get());
  // Runs directly and not through the session, so an error would reach the test as a throw.
  got->run();
  EXPECT_DOUBLE_EQ(pet->get_scaleX(), pet->get_scaleY()) << "turned to face left as the sender's familiar";
  // The familiar has its own animation names, so the expected one is asked from getAnim instead of
  // being written out.
  EXPECT_EQ(pet->animation.std(), pet->getAnim(rt::String("bite")).std());
  // The attack plays once and does not loop; the end event below then has to bring back idle.
  EXPECT_FALSE(pet->loop);
  auto end = nettest::readBody<ev::EndAttackEvent>(nettest::bodyOf(rt::make<ev::EndAttackEvent>(player)));
  end->run();
  EXPECT_EQ(pet->animation.std(), pet->getAnim(rt::String("idle")).std());
  // Takes the familiar off the handler again, so teardown starts without one out.
  player->familiar->familiar = nullptr;
}

}  // namespace

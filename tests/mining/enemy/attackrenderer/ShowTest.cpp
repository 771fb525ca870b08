// Showing attacks: the phase element a hit index picks, the phase script and
// when the hit lands, the effect and the sound, the attack event, and the
// shared play: which game announces an attack and what the others replay.

#include <gtest/gtest.h>

#include "mining/enemy/Attack.hpp"
#include "mining/enemy/AttackEvent.hpp"
#include "mining/enemy/AttackEventHandler.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "mining/world/AttackableInfo.hpp"
#include "runtime/RunBudget.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/network/event/ArrayAttackNetworkEvent.hpp"
#include "mining/network/event/EndAttackEvent.hpp"
#include "mining/network/event/XmlAttackNetworkEvent.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/TestFighter.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/adv/sound/LocationSound.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/LinkedPlayAnimation.hpp"

namespace attackshowtest {

// Dispatches its events on the world object it fights for, as enemies do.
class DispatchingFighter : public minetest::TestFighter {
 public:
  RT_CLASS(DispatchingFighter)
  DispatchingFighter() = default;
  // The base class takes the event first, and only then do listeners on self get it. A fighter
  // whose self is null skips the dispatch.
  void fireEvent(const rt::Ref<rt::Event>& e) override {
    TestFighter::fireEvent(e);
    if (self) self->dispatchEvent(e);
  }
};

}  // namespace attackshowtest

// The registration names TestFighter as the base. The __reflect below it has an empty body because
// the class adds no members that need describing.
RT_REGISTER(attackshowtest::DispatchingFighter, "attackshowtest.DispatchingFighter", minetest::TestFighter)
void attackshowtest::DispatchingFighter::__reflect(rt::ClassBuilder<DispatchingFighter>&) {}

namespace {

using attackshowtest::DispatchingFighter;
using mining::enemy::Attack;
using minetest::TestFighter;
namespace ev = mining::network::event;

// Tests here write to two lists: f->log takes the fighter's own hits, events and flips, and notes
// takes what phase scripts write through note(). Order can only be checked within one list, so
// some tests route their hit callback into the list they compare.
class AttackShowTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    local();
    // Tiles are kept in a static table that outlives a single test, so each id is defined only
    // when it is not there yet.
    if (!tiles::Tile::exists(rt::String("fighter_test")))
      tiles::Tile::setTile(rt::String("fighter_test"), rt::String(""),
                           rt::Xml::parseElement(rt::String("<tile id='fighter_test'/>")));
    if (!tiles::Tile::exists(rt::String("f.bite")))  // an effect: tile and animation of one name
      tiles::Tile::setTile(rt::String("f.bite"), rt::String(""),
                           rt::Xml::parseElement(rt::String("<tile id='f.bite'/>")));
    // The animations are set again before each test, without an existence check. f.bite gets one
    // as well as its tile, since the effect test looks it up under that one name.
    for (const char* name : {"f.idle", "f.attack", "f.bite"})
      tiles::TileAnimation::setAnimation(rt::String(name),
                                         rt::Xml::parseElement(rt::String("<animation count='4' length='1'/>")));
  }
  // F selects the fighter class. Tests that need events to reach f->self ask for
  // DispatchingFighter, the rest take the default.
  template <class F = TestFighter>
  rt::Ref<F> fighter(const std::string& inner) {
    // The text is wrapped in an enemy element and read as a whole, so f->attacks holds the attacks
    // in document order and index 0 is the first one written.
    auto list = Attack::readAll(rt::Xml::parseElement(rt::String("<enemy id='e'>" + inner + "</enemy>")));
    auto f = rt::create<F>(rt::Ref<rt::Object>(tiles::Tile::_get(rt::String("fighter_test"))), nullptr, list, 60,
                           rt::String());
    f->self = rt::make<mining::world::Object>();
    // self is placed in the area, while target stays a bare object in none.
    f->self->set_area(field);
    f->target = rt::make<mining::world::Object>();
    // The variables from noteVars give phase scripts their note() function, so a fighter made here
    // can run the scripts in these tests without further setup.
    f->vars = noteVars();
    return f;
  }
};

// An index past the end falls back to the last element of its kind: there are three pre elements,
// so index 5 gives c. A phase with no element, such as post here, still lands a hit, logged as
// "hit -".
TEST_F(AttackShowTest, TheHitIndexPicksThePhaseElement) {
  struct Case {
    const char* phase;
    int32_t index;
    const char* hit;
  };
  const Case cases[] = {{"pre", 0, "hit a"}, {"pre", 1, "hit b"}, {"pre", 5, "hit c"},
                        {"cont", 0, "hit x"}, {"cont", 2, "hit z"}, {"post", 0, "hit -"}};
  for (const Case& c : cases) {
    auto f = fighter("<attack><pre n='a'/><pre n='b'/><pre n='c'/><cont n='x'/><cont n='y'/><cont n='z'/></attack>");
    f->attackWith(f->target, f->attacks->get(0), rt::String(c.phase), true, c.index);
    EXPECT_EQ(f->only("hit"), (std::vector<std::string>{c.hit})) << c.phase << " " << c.index;
    // The hit lands first, then the event tells of it, once.
    ASSERT_EQ(f->log.size(), 3u);
    // The event carries the index as asked for, not the one it was limited to: for pre 5 the hit
    // is c but the event says 5.
    EXPECT_EQ(f->log[2], "event attack " + std::string(c.phase) + " " + std::to_string(c.index));
  }
}

// The pre element counts as the first of the four hits, which leaves three for cont. The cont
// index starts again at 0 instead of going on from the pre hit.
TEST_F(AttackShowTest, AMultiHitAttackShowsPreThenEachContWithItsIndex) {
  auto f = fighter("<attack hits='4'><pre n='p'/><cont n='c0'/><cont n='c1'/><cont n='c2'/></attack>");
  rt::Ref<Attack> a = f->attacks->get(0);
  ASSERT_TRUE(f->doAttack(f->target, 0));
  // Of the four calls, the first three show cont 0, 1 and 2. The fourth finds all hits used up and
  // returns the fighter to f.idle, with no further hit or event.
  for (int i = 0; i < 4; ++i) f->afterAttack(a, rt::Dynamic(f));
  EXPECT_EQ(f->only("hit"), (std::vector<std::string>{"hit p", "hit c0", "hit c1", "hit c2"}));
  EXPECT_EQ(f->only("event"), (std::vector<std::string>{"event attack pre 0", "event attack cont 0",
                                                         "event attack cont 1", "event attack cont 2"}));
  EXPECT_EQ(f->animation.std(), "f.idle");
}

// Either owning the fighter or having started the attack is enough for the script to run. With
// neither, the script is left out, but the hit callback and the event still come.
TEST_F(AttackShowTest, APhaseScriptRunsBeforeItsHitUnlessThisGameHasNoSay) {
  struct Case {
    bool owner;
    bool own;  // this game started the attack
    std::vector<std::string> notes;
  };
  const Case cases[] = {{true, false, {"pre"}}, {false, true, {"pre"}}, {false, false, {}}};
  for (const Case& c : cases) {
    notes.clear();
    // The projectile and hitEffect elements sit beside the script as data. They must neither run
    // as script steps nor keep the hit from landing.
    auto f = fighter("<attack><pre n='s'><action>note('pre')</action><projectile speed='3'/>"
                     "<hitEffect id='spark'/></pre></attack>");
    f->owner = c.owner;
    rt::Ref<Attack> a = f->attacks->get(0);
    // The callback writes to notes, the same list the script uses, so comparing that one list
    // proves that "pre" comes before "hit s".
    auto hit = rt::fn([this](rt::Ref<rt::Xml> x) { notes.push_back("hit " + x->get(rt::String("n")).std()); });
    // Starting an attack is expressed by putting that same Attack object in __own_attack; null
    // means this game did not start it.
    f->__own_attack = c.own ? a : nullptr;
    f->showAttack(a, hit, rt::String("pre"), 0, true);
    std::vector<std::string> want = c.notes;
    want.push_back("hit s");
    EXPECT_EQ(notes, want) << c.owner << " " << c.own;
    EXPECT_EQ(f->only("event").size(), 1u);
  }
  // Without fire no event goes out.
  auto f = fighter("<attack><pre/></attack>");
  // The hit callback may be null: the phase is then shown without landing anything.
  f->showAttack(f->attacks->get(0), nullptr, rt::String("pre"), 0, false);
  EXPECT_TRUE(f->only("event").empty());
}

// attackWith returns while the script is still waiting, so the hit cannot be expected right after
// the call. Both hit and event are held back until the script completes, and then come once.
TEST_F(AttackShowTest, AWaitingPhaseScriptLandsTheHitWhenItEnds) {
  auto f = fighter("<attack><pre n='w'><wait frames='3'/><action>note('waited')</action></pre></attack>");
  f->attackWith(f->target, f->attacks->get(0));
  EXPECT_TRUE(f->only("hit").empty());
  // Six frames are more than the three the script waits, which leaves room for the steps around
  // the wait.
  frame(6);
  EXPECT_EQ(notes, (std::vector<std::string>{"waited"}));
  EXPECT_EQ(f->only("hit"), (std::vector<std::string>{"hit w"}));
  EXPECT_EQ(f->only("event").size(), 1u);
}

// Running out of steps and stopping differ on purpose: a script that runs out must not cost the
// attacker its hit, while a plain stop is the script's way to call the hit off. A stop with
// complete='true' counts as finished, so the hit lands once and not a second time.
TEST_F(AttackShowTest, APhaseScriptThatFailsIsSkippedAndAStopWithholdsTheHit) {
  struct Case {
    const char* pre;
    int64_t steps;  // the script's step allowance; -1: unlimited
    size_t hits;    // hits landed, each followed by its event
  };
  const Case cases[] = {
      {"<action>note('a')</action><action>note('b')</action>", 1, 1},  // runs out: skipped, the hit lands
      {"<action>note('a')</action><stop complete='true'/>", -1, 1},    // completes and stops: one hit
      {"<action>note('a')</action><stop/>", -1, 0},                    // stopped: no hit, no event
  };
  for (const Case& c : cases) {
    auto f = fighter(std::string("<attack><pre n='s'>") + c.pre + "</pre></attack>");
    rt::Ref<Attack> a = f->attacks->get(0);
    // This callback logs into f->log, where only("hit") looks, since showAttack is called directly
    // here with a callback of the test's own.
    auto hit = rt::fn([f](rt::Ref<rt::Xml> x) { f->log.push_back("hit " + x->get(rt::String("n")).std()); });
    f->__own_attack = a;
    // The flag is static and shared by all code in the process. It is set to a known value first,
    // so the check below shows that showAttack puts it back on each of the three ways out.
    orvexfl::TouchAdapter::__is_action_key = false;
    {
      rt::RunBudget budget(c.steps, -1);
      // A negative step count installs no budget at all, which is how -1 comes to mean unlimited.
      // The inner block ends the budget before the checks run.
      rt::RunBudget::Use use(c.steps < 0 ? nullptr : &budget);
      f->showAttack(a, hit, rt::String("pre"), 0, true);
    }
    EXPECT_EQ(f->only("hit").size(), c.hits) << c.pre;
    EXPECT_EQ(f->only("event").size(), c.hits) << c.pre;
    EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key) << c.pre;
  }
}

TEST_F(AttackShowTest, AttackScriptsNameResourcesFromTheirDefinitionsFolder) {
  std::vector<std::string> asked;
  rt::Ref<rt::Function> previous = orvexfl::events::EventHandler::getResource;
  // The static resource hook is swapped for one that records the folder and the name asked for. It
  // holds a reference to the local list asked, so it must be put back before the test returns.
  orvexfl::events::EventHandler::getResource = rt::fn([&asked](rt::String path, rt::String ref) {
    asked.push_back((path.isNull() ? std::string("null") : path.std()) + "|" + ref.std());
    return rt::String();
  });
  // XmlPath ties the definition to its folder. The folder has to survive reading into the attack
  // list and also copy(), or includes would be looked up without it.
  auto definition = rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<enemy id='e'><attack><pre><include id='swing.xml'/></pre>"
                                       "<post><include id='after.xml'/></post></attack></enemy>")),
      rt::String("mods/wild/defs/"));
  auto info = rt::make<mining::world::AttackableInfo>(rt::Ref<orvexfl::IXml>(definition));
  ASSERT_EQ(info->attacks->length(), 1);
  auto f = fighter("");
  // The fighter is built with no attacks and then takes over the list read from the definition,
  // whose attacks carry the folder.
  f->attacks = info->attacks;
  rt::Ref<Attack> a = f->attacks->get(0);
  EXPECT_EQ(a->copy()->path.std(), "mods/wild/defs/");
  f->attackWith(f->target, a);
  // The attack names no hit count and has no cont, so this one call already moves on to post, and
  // after.xml is asked for second.
  f->afterAttack(a, rt::Dynamic(f));
  orvexfl::events::EventHandler::getResource = previous;
  EXPECT_EQ(asked, (std::vector<std::string>{"mods/wild/defs/|swing.xml", "mods/wild/defs/|after.xml"}));
}

TEST_F(AttackShowTest, TheHandlerPassesOverTheAttacksDataElements) {
  // Nested ones too: the interpreter sends every node through the same dispatcher.
  auto x = rt::Xml::parseElement(rt::String(
      "<pre><projectile id='nothing'/><section><hitEffect/><action>note('in group')</action></section>"
      "<action>note('end')</action></pre>"));
  // The counter shows that the end of the nested section does not count as the end of the script:
  // completion is reported once, for the whole.
  int completed = 0;
  auto node = rt::make<orvexfl::ENode>(rt::Dynamic(x->elements()), rt::String());
  mining::npc::NPCEventHandler::runAll(rt::make<mining::enemy::_AttackRenderer::AttackEventHandler>(
      rt::Dynamic(node), app->player, rt::Dynamic(), rt::fn([&completed]() { ++completed; }), noteVars()));
  EXPECT_EQ(notes, (std::vector<std::string>{"in group", "end"}));
  EXPECT_EQ(completed, 1);
}

// The effect is added two levels up, to outer and not to the fighter's own parent, so it lands
// beside inner as child 1. Two children in all show that the second effect element is ignored.
TEST_F(AttackShowTest, TheFirstEffectFollowsTheFighterMirrored) {
  auto f = fighter("<attack><effect id='f.bite' offsetX='12' offsetY='-3'/><effect id='f.attack'/><pre/></attack>");
  auto outer = rt::make<platform::display::Sprite>();
  auto inner = rt::make<platform::display::Sprite>();
  outer->addChild(inner);
  inner->addChild(f);
  f->set_scaleX(-1);  // facing right
  f->attackWith(f->target, f->attacks->get(0));
  EXPECT_EQ(f->only("hit").size(), 1u);
  ASSERT_EQ(outer->get_numChildren(), 2);
  auto fx = rt::as<tiles::render::LinkedPlayAnimation>(outer->getChildAt(1));
  ASSERT_TRUE(fx);
  EXPECT_EQ(fx->animation.std(), "f.bite");
  // The x offset is multiplied by the facing, 12 * -1 = -12, while the y offset stays as written.
  EXPECT_DOUBLE_EQ(fx->get_x(), -12);
  EXPECT_DOUBLE_EQ(fx->get_y(), -3);
  EXPECT_DOUBLE_EQ(fx->get_scaleX(), -1);
  EXPECT_FALSE(fx->loop);
}

TEST_F(AttackShowTest, TheHitSoundComesFromThePhaseElseTheAttack) {
  using orvexfl::adv::sound::Sound;
  // The sound table may not exist yet when this test runs first, so it is created on demand.
  if (!Sound::sound) Sound::sound = rt::make<rt::StringMap<rt::String>>();
  Sound::sound->set(rt::String("zap"), rt::String("zap.ogg"));
  Sound::sound->set(rt::String("thud"), rt::String("thud.ogg"));
  auto f = fighter("<attack sfx='thud'><pre sfx='zap'/><cont/></attack><attack/>");
  rt::Ref<Attack> a = f->attacks->get(0);
  auto pre = a->xml->firstElement();
  auto cont = rt::Xml::parseElement(rt::String("<cont/>"));
  auto s1 = rt::as<orvexfl::adv::sound::LocationSound>(f->playSFX(a, pre));
  // This cont element has no sfx, so the attack's own thud is used. With none on either, as for
  // the second attack below, playSFX returns null.
  auto s2 = rt::as<orvexfl::adv::sound::LocationSound>(f->playSFX(a, cont));
  ASSERT_TRUE(s1);
  ASSERT_TRUE(s2);
  EXPECT_EQ(s1->sound.std(), "zap.ogg");
  EXPECT_EQ(s2->sound.std(), "thud.ogg");
  EXPECT_FALSE(s1->loops);
  EXPECT_DOUBLE_EQ(s1->scaleX, 2);
  EXPECT_FALSE(f->playSFX(f->attacks->get(1), nullptr));
  // The table is static, so the two names are taken out again to leave it as other tests expect.
  Sound::sound->remove(rt::String("zap"));
  Sound::sound->remove(rt::String("thud"));
}

// An attack in the fighter's list travels as its index, and one outside the list travels whole.
// The receiving side only shows it: it turns and animates the copy but runs no script, lands no
// hit and fires no event.
TEST_F(AttackShowTest, TheOwnerAnnouncesAttacksAndOthersReplayThem) {
  // The watch is made on f->self, so the fighter must pass its events on to that object; a plain
  // TestFighter would leave out.events empty.
  auto f = fighter<DispatchingFighter>("<attack/><attack animation='bite'><pre n='p'/></attack>");
  f->self->renderer = f;
  nettest::RecordingSend out;
  auto watch = rt::make<mining::network::WatchObject>(f->self, out.fn);
  // Anything sent while the watch was being set up is dropped, so that the counts below cover
  // attacks only.
  out.events.clear();
  f->set_scaleX(1);  // facing left
  f->attackWith(f->target, f->attacks->get(1));
  auto loose = rt::make<Attack>(3, rt::String("omni"), rt::String("bite"));
  f->attackWith(f->target, loose);
  ASSERT_EQ(out.events.size(), 2u);
  auto byIndex = rt::as<ev::ArrayAttackNetworkEvent>(out.events[0]);
  ASSERT_TRUE(byIndex);
  EXPECT_EQ(byIndex->attack, 1);
  EXPECT_EQ(byIndex->elem.std(), "pre");
  EXPECT_EQ(byIndex->hit_ct, 0);
  EXPECT_TRUE(byIndex->leftFacing);
  auto whole = rt::as<ev::XmlAttackNetworkEvent>(out.events[1]);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->attack.get(), loose.get());
  // A game that neither owns the fighter nor acts sends nothing.
  f->owner = false;
  orvexfl::TouchAdapter::__is_action_key = false;
  // fire is true here, so silence on the network comes from the missing ownership and action flag,
  // not from a missing event.
  f->showAttack(f->attacks->get(0), nullptr, rt::String("pre"), 0, true);
  f->self->dispatchEvent(rt::make<mining::enemy::AttackEvent>(rt::Atom("end_attack"), nullptr));
  EXPECT_EQ(out.events.size(), 2u);
  f->owner = true;
  f->self->dispatchEvent(rt::make<mining::enemy::AttackEvent>(rt::Atom("end_attack"), nullptr));
  ASSERT_EQ(out.events.size(), 3u);
  EXPECT_TRUE(rt::as<ev::EndAttackEvent>(out.events[2]));
  watch->stop();

  // The copy on another game: not the owner, facing the other way, with a move running.
  notes.clear();
  // The copy needs the same attack order as the sender, since the message holds just index 1 to
  // find the bite attack.
  auto copy = fighter("<attack/><attack animation='bite'><pre n='p'><action>note('script')</action></pre></attack>");
  copy->owner = false;
  copy->self->renderer = copy;
  copy->set_scaleX(-1);
  // The recorded message is pointed at the copy's object and run directly, in place of a trip over
  // the network.
  byIndex->object = copy->self;
  byIndex->execute(nullptr);
  EXPECT_TRUE(notes.empty());  // the script is the owner's
  EXPECT_TRUE(copy->only("hit").empty());  // nothing is damaged
  EXPECT_TRUE(copy->only("event").empty());
  // The message says left while the copy faces right, so it turns once, from -1 to 1.
  EXPECT_EQ(copy->only("flip").size(), 1u);
  EXPECT_DOUBLE_EQ(copy->get_scaleX(), 1);
  EXPECT_EQ(copy->animation.std(), "f.bite");
  copy->finish();
  EXPECT_EQ(copy->animation.std(), "f.idle");
  // An index past the list shows nothing; an end returns the copy to idle.
  copy->setAnimation(rt::String("f.attack"));
  // Index 9 is beyond the two attacks. f.attack was set just before so that an unchanged animation
  // can be told from a return to idle.
  rt::make<ev::ArrayAttackNetworkEvent>(copy->self, 9, rt::String("pre"), 0, 1.0)->execute(nullptr);
  EXPECT_EQ(copy->animation.std(), "f.attack");
  rt::make<ev::EndAttackEvent>(copy->self)->execute(nullptr);
  EXPECT_EQ(copy->animation.std(), "f.idle");
}

}  // namespace

#include "support/LiveCensus.hpp"

namespace {

// The two outer sprites are made outside the measured function, so they do not count as growth;
// the fighter is made and dropped inside it.
TEST_F(AttackShowTest, AFinishedAttackLeavesNothingAlive) {
  // Phase script, effect, "post", the afterAnimation and a replay: every
  // completion that captures the sprite is found by the cycle collector.
  auto outer = rt::make<platform::display::Sprite>();
  auto inner = rt::make<platform::display::Sprite>();
  outer->addChild(inner);
  testsupport::expectNoLiveGrowth(
      [&] {
        // With hits='2' the phases run in turn: doAttack shows pre, the first afterAttack shows
        // cont, and the second runs post and the afterAnimation, which finish() then ends.
        auto f = fighter("<attack hits='2' afterAnimation='bite'><effect id='f.bite'/><pre n='p'><action>note('pre')"
                         "</action></pre><cont n='c'/><post><action>note('post')</action></post></attack>");
        inner->addChild(f);
        rt::Ref<Attack> a = f->attacks->get(0);
        ASSERT_TRUE(f->doAttack(f->target, 0));
        f->afterAttack(a, rt::Dynamic(f));
        f->afterAttack(a, rt::Dynamic(f));
        f->finish();
        f->replayAttack(a, rt::String("pre"), 0, true);
        // The fighter and its effects are taken off the display list, because outer and inner live
        // on and would otherwise keep them alive.
        inner->removeChild(f);
        while (outer->get_numChildren() > 1) outer->removeChildAt(1);
      },
      1, 3, [&] { notes.clear(); });
}

}  // namespace

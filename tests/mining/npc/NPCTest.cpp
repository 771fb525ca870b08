// The NPC world object: construction, where it may go, the area tick and
// its away time, cancelling and paths, animations, overlaps with objects
// that react to NPCs, and what an area leaves behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpTracks.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "mining/npc/support/NpcFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Function.hpp"
#include "tiles/TileAnimation.hpp"

using mining::npc::NPC;
using mining::world::Area;

namespace npctest {

// An object that reacts to NPCs standing on it, counting the calls.
class Pad : public mining::world::Object {
 public:
  RT_CLASS(Pad)
  explicit Pad(const rt::Ref<mining::world::ObjectInfo>& info, int32_t x, int32_t y) : Object(info, x, y) {}
  explicit Pad(rt::EmptyTag) : Object(rt::EmptyTag{}) {}
  std::vector<std::string> calls;
  int32_t getLayer() override { return 0; }
  void onOver(const rt::Ref<rt::Object>& p) override { calls.push_back(std::string("over ") + (p ? "player" : "-")); }
  void onOut(const rt::Ref<rt::Object>& p) override { calls.push_back(std::string("out ") + (p ? "player" : "-")); }
};

namespace {

// Gives the tests ticks sent by hand and areas without a player. As the tests use it, npc() puts
// the new NPC into the field unless its last argument is false, and probe() reaches the ProbeJob
// that records what happens to it.
class NPCTest : public NpcFixture {
 protected:
  // Sends the area's tick event directly, so a test chooses the exact delta and no frame clock
  // takes part.
  void tick(const rt::Ref<Area>& a, double delta) {
    a->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom(Area::TICK), delta));
  }
  // An area nobody is in and nobody looks at.
  rt::Ref<Area> emptyArea(const char* id) {
    // The definition has to be registered first, because the area is made from nothing but its id.
    // Each test that calls this destroys the area itself.
    areatest::AreaFixture::defineArea(std::string("<area id='") + id + "'/>");
    auto a = rt::make<Area>(rt::String(id));
    a->init();
    return a;
  }
};

// The probe job notes, while it is being made, what the NPC already had. Its fields therefore show
// the state at that moment, while the checks on n show the finished NPC. Moving the job's creation
// later in the constructor would break the had... and tileThen checks.
TEST_F(NPCTest, ConstructionMakesTheJobBeforeTheTileVariablesAndTalkState) {
  auto n = npc(def("<npc id='miner' tile='dirt' idle='probeJob' speed='2.5'/>"));
  ProbeJob* job = probe(n);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->npc.lock().get(), n.get());
  EXPECT_FALSE(job->xml) << "the job is named by the attribute: no job element";
  EXPECT_FALSE(job->hadTalking);
  EXPECT_FALSE(job->hadVars);
  EXPECT_TRUE(job->tileThen.isNull());
  EXPECT_EQ(n->tile.std(), "dirt");
  EXPECT_DOUBLE_EQ(n->speed, 2.5);
  ASSERT_TRUE(n->talking);
  EXPECT_TRUE(n->talking->get().isNull());
  EXPECT_EQ(n->talking->get_npc().get(), n.get());
  EXPECT_EQ(n->vars->get(rt::String("this")).as<NPC>().get(), n.get());
  EXPECT_EQ(n->overObjects->length(), 0);
  EXPECT_FALSE(n->inventory->hasItem());
  // Health differs from one NPC to the next, so only its range can be tested here, not a value.
  EXPECT_GE(n->health, 0);
  EXPECT_LE(n->health, 65535);
  EXPECT_EQ(n->getMaxHealth(), 65535);
  // The job element goes to the job.
  auto withElement = npc(def("<npc id='digger'><idle class='probeJob' range='3'/></npc>"));
  ASSERT_TRUE(probe(withElement) && probe(withElement)->xml);
  EXPECT_EQ(probe(withElement)->xml->get(rt::String("range")).std(), "3");
}

TEST_F(NPCTest, SpeedDefaultsToFourAndAnUnreadableOneStandsStill) {
  struct Case {
    const char* attr;
    double speed;
  };
  // The default of 4 is for a missing attribute only. A text that is no number, such as 'fast',
  // gives 0, the same as an explicit '0'.
  for (const Case& c : {Case{"", 4}, Case{"speed='0'", 0}, Case{"speed='1.5'", 1.5}, Case{"speed='fast'", 0}}) {
    SCOPED_TRACE(c.attr);
    EXPECT_DOUBLE_EQ(npc(def(std::string("<npc id='s' ") + c.attr + "/>"), 0, 0, false)->speed, c.speed);
  }
}

TEST_F(NPCTest, AJobThatCannotBeMadeIsLoggedWithTheIdAndTheNPCStandsIdle) {
  areatest::logLines().clear();
  auto n = npc(def("<npc id='clumsy' idle='brokenJob'/>"));
  EXPECT_FALSE(n->idle);
  EXPECT_EQ(reportsOf("Bad NPC job com.tamsinvoll.mining.npc.BrokenJob of clumsy: no tools"), 1);
  // A class of the package that is no job is not kept as one.
  auto odd = npc(def("<npc id='odd' idle='talking'/>"));
  EXPECT_FALSE(odd->idle);
  // The class name is the package plus the attribute with its first letter raised, so 'talking'
  // finds Talking. That class exists, which makes this a different failure from the one above: the
  // class is found but refused, and idle stays null.
  EXPECT_EQ(reportsOf("Bad NPC job com.tamsinvoll.mining.npc.Talking of odd: the class is no job"), 1);
  ASSERT_TRUE(n->talking);
  n->onCancel(false);  // no job: only the event
  n->beginPath();
}

TEST_F(NPCTest, TwoNPCsOfOneDefinitionGetTheirOwnSeeds) {
  auto info = def("<npc id='twin'/>");
  bool differ = false;
  const int32_t first = npc(info, 0, 0, false)->health;
  // Two random values may happen to be equal, so up to eight more NPCs are made and one difference
  // is enough. The loop stops at the first.
  for (int i = 0; i < 8 && !differ; ++i) differ = npc(info, 0, 0, false)->health != first;
  EXPECT_TRUE(differ);
}

TEST_F(NPCTest, TheLightStandsAtTheCentreOfTheBoundsAndFollowsTheArea) {
  auto n = npc(def("<npc id='lamp'><light radius='2'/></npc>"), 64, 48, false);
  ASSERT_TRUE(n->light);
  rt::Ref<platform::geom::Rectangle> b = n->getBounds();
  // Adding 0.5 before the floor rounds the centre to the nearest whole pixel, halves upwards. An
  // edge at 64 with a width of 15 would have its centre at 71.5 and put the light at 72.
  EXPECT_EQ(n->light->x, static_cast<int32_t>(std::floor(b->x + b->width * 0.5 + 0.5)));
  EXPECT_EQ(n->light->y, static_cast<int32_t>(std::floor(b->y + b->height * 0.5 + 0.5)));
  EXPECT_FALSE(n->light->get_area());
  field->addObject(n);
  EXPECT_EQ(n->light->get_area().get(), field.get());
  field->removeObject(n);
  EXPECT_FALSE(n->light->get_area());
}

// Positions are in pixels and canEnter takes tiles of 16, so 64, 48 is tile 4, 3. With speed 0 the
// post may enter only the tile it already stands on, while the walker may enter another.
TEST_F(NPCTest, WhereAnNPCMayGo) {
  auto walker = npc(def("<npc id='walker'/>"), 64, 48);
  auto post = npc(def("<npc id='post' speed='0'/>"), 64, 48);
  auto diver = npc(def("<npc id='diver' underwaterOnly='true'/>"), 64, 48);
  EXPECT_TRUE(walker->canEnter(6, 3));
  EXPECT_TRUE(post->canEnter(4, 3));
  EXPECT_FALSE(post->canEnter(5, 3));
  EXPECT_FALSE(post->canEnter(4, 2));
  // The flag layer holds the flag bits less one, so the test subtracts one from the whole
  // combination, after the bits are joined.
  field->setTile(7, 3, Area::FLAG_LAYER, Area::FLAG_BLOCK_NPC - 1);
  // This tile is both water and closed to NPCs, which shows that for a diver the water decides and
  // the closed flag is not heeded.
  field->setTile(8, 3, Area::FLAG_LAYER, (Area::FLAG_WATER | Area::FLAG_BLOCK_NPC) - 1);
  EXPECT_TRUE(walker->canEnterTile(6, 3));
  EXPECT_FALSE(walker->canEnterTile(7, 3)) << "closed to NPCs";
  EXPECT_FALSE(diver->canEnterTile(6, 3)) << "dry";
  EXPECT_TRUE(diver->canEnterTile(8, 3)) << "water, closed or not";
  EXPECT_FALSE(walker->isBlocking(nullptr));
  // Only the text "true" makes a diver.
  auto almost = npc(def("<npc id='almost' underwaterOnly='True'/>"), 64, 48);
  // Tile 6, 3 is the dry one that the diver was refused, so entering it proves that 'True' left
  // this NPC an ordinary walker.
  EXPECT_TRUE(almost->canEnterTile(6, 3));
}

TEST_F(NPCTest, TheLayerComesFromTheDefinition) {
  struct Case {
    const char* layer;
    int32_t expected;
  };
  // A missing layer and an unknown name both fall back to 3, the same layer that 'npc' names.
  for (const Case& c : {Case{"", 3}, Case{"layer='npc'", 3}, Case{"layer='back'", 0}, Case{"layer='tree'", 1},
                        Case{"layer='enemy'", 4}, Case{"layer='top'", 7}, Case{"layer='x'", 3}}) {
    SCOPED_TRACE(c.layer);
    EXPECT_EQ(npc(def(std::string("<npc id='l' ") + c.layer + "/>"), 0, 0, false)->getLayer(), c.expected);
  }
}

TEST_F(NPCTest, TheTickCoolsTheTalkStepAndRunsAwayTimeOnlyWhereNobodyIs) {
  struct Case {
    const char* collectAway;
    bool away;
  };
  // Only the exact text 'false' turns the away work off. 'no' and 'FALSE' leave it on, just like a
  // missing attribute.
  for (const Case& c : {Case{"", true}, Case{"collectAway='no'", true}, Case{"collectAway='FALSE'", true},
                        Case{"collectAway='false'", false}}) {
    SCOPED_TRACE(c.collectAway);
    auto yard = emptyArea("yard");
    auto info = def(std::string("<npc id='farmer' idle='probeJob' ") + c.collectAway + "/>");
    auto away = npc(info, 0, 0, false);
    yard->addObject(away);
    auto home = npc(info);  // the field, where the local player stands
    away->moveTalkFrames = 30;
    tick(yard, 1.5);
    tick(field, 1.5);
    // The talk step counts down by the delta, 30 - 1.5 = 28.5, in every case, so collectAway
    // governs the job's away work and not this countdown.
    EXPECT_DOUBLE_EQ(away->moveTalkFrames, 28.5);
    EXPECT_EQ(probe(away)->calls, c.away ? std::vector<std::string>{"handleAway 1.5"} : std::vector<std::string>{});
    EXPECT_TRUE(probe(home)->calls.empty());
    // Out of the area: no more ticks.
    yard->removeObject(away);
    // If the removed NPC still listened to the area, this tick would add a second handleAway call
    // in the cases where away work is on.
    tick(yard, 1);
    EXPECT_EQ(probe(away)->calls.size(), c.away ? 1u : 0u);
    yard->destroy();
  }
}

TEST_F(NPCTest, AJobFailingAtItsAwayWorkIsLoggedAndDroppedAndTheTickGoesOn) {
  areatest::logLines().clear();
  auto yard = emptyArea("yard");
  auto info = def("<npc id='tinker' idle='probeJob'/>");
  auto bad = npc(info, 0, 0, false);
  auto good = npc(info, 0, 0, false);
  probe(bad)->awayFailure = "lost the key";
  // The failing NPC goes in before the working one. Should its error escape from the tick, the
  // good job would miss its calls.
  yard->addObject(bad);
  yard->addObject(good);
  // Taken before the ticks, because the failure clears bad->idle and the job could not be reached
  // through the NPC afterwards.
  rt::WeakRef<ProbeJob> badJob(probe(bad));
  tick(yard, 1);
  tick(yard, 1);
  // Two ticks give one report: the first failure drops the job, so the second tick has nothing
  // left to run.
  EXPECT_EQ(reportsOf("Bad NPC job com.tamsinvoll.mining.npc.ProbeJob of tinker: lost the key"), 1);
  EXPECT_FALSE(bad->idle) << "the NPC stands idle";
  EXPECT_TRUE(badJob.expired());
  EXPECT_EQ(probe(good)->calls, (std::vector<std::string>{"handleAway 1", "handleAway 1"}));
  yard->destroy();
}

TEST_F(NPCTest, CancellingCancelsTheJobThenAnnouncesIt) {
  auto n = npc(def("<npc id='c' idle='probeJob'/>"));
  // The listener writes into the job's own list of calls, so one list shows the order of the two:
  // the job hears of the cancel before any listener does.
  auto f = rt::nativeFunction([&](rt::Args) {
    probe(n)->calls.push_back("event");
    return rt::Dynamic();
  });
  n->addEventListener(NPC::IDLE_CANCEL, f);
  n->onCancel(true);
  n->onCancel(false);
  EXPECT_EQ(probe(n)->calls, (std::vector<std::string>{"onCancel", "event", "onCancel", "event"}));
}

// Whether the path starts here or is asked for depends on who runs the area. The begin_path event
// is the request, so its absence or presence tells which way beginPath went.
TEST_F(NPCTest, APathBeginsWhereThisGameRunsTheAreaElseItIsAskedFor) {
  FakeSessionScope session;
  session->single(rt::Dynamic(player));
  auto n = npc(def("<npc id='p' idle='probeJob'/>"));
  record(n, "begin_path");
  n->beginPath();  // run here, but no sprite: nothing to start
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(probe(n)->calls.empty());
  session->join("me", rt::Dynamic(player));
  // The remote player is in the same field and comes first in the order, so the area is now run by
  // that game and this one has to ask.
  session->addRemote("host", field);
  session->order({"host", "me"});
  n->beginPath();
  EXPECT_EQ(events, std::vector<std::string>{"begin_path"});
  auto loose = npc(def("<npc id='q' idle='probeJob'/>"), 0, 0, false);
  record(loose, "begin_path");
  loose->beginPath();
  EXPECT_EQ(events.size(), 2u) << "no area: asked for";
}

TEST_F(NPCTest, RunningAnAnimationWithACallbackAnnouncesIt) {
  auto n = npc(def("<npc id='r'/>"));
  std::vector<std::string> played;
  auto f = rt::nativeFunction([&](rt::Args a) {
    played.push_back(rt::arg(a, 0).as<orvexfl::events::ObjectEvent>()->data.toString().std());
    return rt::Dynamic();
  });
  n->addEventListener(NPC::PLAY, f);
  int done = 0;
  n->runAnimation(rt::String("dance"));
  n->runAnimation(rt::String("bow"), rt::nativeFunction([&](rt::Args) {
                    ++done;
                    return rt::Dynamic();
                  }));
  // Only 'bow' is announced, since 'dance' was run without a callback.
  EXPECT_EQ(played, std::vector<std::string>{"bow"});
  EXPECT_EQ(done, 1) << "without a sprite the callback runs at once";
}

TEST_F(NPCTest, AnotherTileBringsItsOwnAnimationsWhenItHasThem) {
  // Only a walk is registered for stone. The lookup is made for each animation by itself, so the
  // walk changes with the tile while idle still comes from 'folk'.
  tiles::TileAnimation::setAnimation(rt::String("stone.walk"), areatest::xml("<animation tile='stone' count='2'/>"));
  auto n = npc(def("<npc id='t' tile='dirt' animation='folk'/>"));
  EXPECT_EQ(n->getAnim(rt::String("walk")).std(), "folk.walk");
  n->setTileId(rt::String("stone"));
  EXPECT_EQ(n->tile.std(), "stone");
  EXPECT_EQ(n->getAnim(rt::String("walk")).std(), "stone.walk");
  EXPECT_EQ(n->getAnim(rt::String("idle")).std(), "folk.idle");
  EXPECT_EQ(n->getDisplay().std(), n->info->getDisplay(false, rt::String("stone anim=folk.idle")).std());
}

// The over call comes when the NPC first touches the pad and the out call when it has left. The
// steps in between add nothing, because overObjects remembers what it already stands on.
TEST_F(NPCTest, ObjectsThatReactToNPCsGetOneOverAndOneOut) {
  auto padInfo = def("<npc id='pad' overlapNPC='true'/>");
  auto pad = rt::make<Pad>(padInfo, 96, 48);
  auto plainPad = rt::make<Pad>(def("<npc id='plain'/>"), 96, 48);
  field->addObject(pad);
  field->addObject(plainPad);
  auto n = npc(def("<npc id='walker'/>"), 32, 48);
  n->setPosition(90, 48);
  n->setPosition(96, 48);
  n->setPosition(100, 48);
  // The plain pad lies at the same place but lacks overlapNPC, so it is not even tracked.
  EXPECT_EQ(n->overObjects->length(), 1);
  n->setPosition(200, 48);
  EXPECT_EQ(pad->calls, (std::vector<std::string>{"over player", "out player"}));
  EXPECT_TRUE(plainPad->calls.empty());
  EXPECT_EQ(n->overObjects->length(), 0);
}

TEST_F(NPCTest, BeforeALocalPlayerExistsOverlapsAreTrackedWithoutPlayerScripts) {
  // The over and out calls are handed the local player. With none there the calls are left out,
  // but the list must still be kept up, or it would hold objects the NPC has long left.
  app->player = nullptr;
  auto pad = rt::make<Pad>(def("<npc id='pad' overlapNPC='true'/>"), 96, 48);
  field->addObject(pad);
  auto n = npc(def("<npc id='walker'/>"), 32, 48);
  n->setPosition(96, 48);
  EXPECT_EQ(n->overObjects->length(), 1);
  n->setPosition(200, 48);
  EXPECT_EQ(n->overObjects->length(), 0);
  EXPECT_TRUE(pad->calls.empty());
}

// The NPC is given much that could hold on to it: a light, a job, a script, an overlap, a sprite
// and a talk partner. The inner block ends the test's own references, so whatever is still alive
// afterwards is held by something else.
TEST_F(NPCTest, DestroyingAnAreaLeavesNoNPCAlive) {
  auto info = def("<npc id='keeper' idle='probeJob'><light radius='2'/><addedToArea><set id='seen' value='1'/>"
                  "</addedToArea></npc>");
  rt::WeakRef<NPC> weak;
  rt::WeakRef<ProbeJob> job;
  {
    auto yard = emptyArea("yard");
    auto n = npc(info, 0, 0, false);
    yard->addObject(rt::make<Pad>(def("<npc id='mat' overlapNPC='true'/>"), 0, 0));
    yard->addObject(n);
    n->setPosition(2, 0);
    n->renderer = n->createRenderer();
    n->talking->set(rt::Dynamic(player));
    EXPECT_EQ(n->overObjects->length(), 1) << "it stands on the mat";
    weak = n;
    job = rt::WeakRef<ProbeJob>(probe(n));
    yard->destroy();
  }
  // The NPC's variables refer back to it as 'this', and such rings are not freed by counting
  // references alone, so the collector has to run before the weak references are checked.
  rt::collectCycles();
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(job.expired());
}

}  // namespace
}  // namespace npctest

RT_REGISTER(npctest::Pad, "npctest.Pad", mining::world::Object)
void npctest::Pad::__reflect(rt::ClassBuilder<Pad>&) {}

namespace npctest {
namespace {

class NPCSpriteTest : public NpcFixture {
 protected:
  // The NPC with its sprite made (not on the stage).
  rt::Ref<NPC> shown(const std::string& xml) {
    auto n = npc(def(xml));
    n->renderer = n->createRenderer();
    return n;
  }
  static rt::Ref<mining::npc::NPCRenderer> spriteOf(const rt::Ref<NPC>& n) {
    return rt::as<mining::npc::NPCRenderer>(n->renderer);
  }
  // Tracks are kept by keyframe class, so a fade is found under the key of AlphaKeyframe. The null
  // checks cover a sprite that has had no lerp yet.
  static bool fading(const rt::Ref<NPC>& n) {
    auto& t = n->renderer->tracks;
    return t && t->tracks && t->tracks->get(lerps::Tracks::keyOf(lerps::AlphaKeyframe::__staticClass()));
  }
};

TEST_F(NPCSpriteTest, PlayingAnAnimationClearsAFadeUnlessClearAlphaIsFalse) {
  struct Case {
    const char* attr;
    bool keepsFade;
  };
  // Alpha returns to 1 in all three cases. The attribute decides only whether the running fade
  // track survives, and again only the exact text 'false' keeps it.
  for (const Case& c : {Case{"", false}, Case{"clearAlpha='no'", false}, Case{"clearAlpha='false'", true}}) {
    SCOPED_TRACE(c.attr);
    auto n = shown(std::string("<npc id='a' tile='dirt' ") + c.attr + "/>");
    ASSERT_TRUE(spriteOf(n));
    n->renderer->lerp(rt::make<lerps::AlphaKeyframe>(0.2), 10);
    n->renderer->set_alpha(0.5);
    n->playAnimation(rt::String("wave"), nullptr, false);
    EXPECT_EQ(fading(n), c.keepsFade);
    EXPECT_DOUBLE_EQ(n->renderer->get_alpha(), 1);
    EXPECT_EQ(spriteOf(n)->animation.std(), "npc.wave");
    EXPECT_FALSE(spriteOf(n)->loop);
  }
}

TEST_F(NPCSpriteTest, SpeakingLoopsTheTalkAndEndsWithListenOrIdle) {
  auto n = shown("<npc id='s' tile='dirt' animation='folk'/>");
  n->beginSpeak();
  EXPECT_EQ(spriteOf(n)->animation.std(), "folk.talk");
  EXPECT_TRUE(spriteOf(n)->loop);
  n->endSpeak(false);
  EXPECT_EQ(spriteOf(n)->animation.std(), "folk.talk") << "a line ended: the talk goes on";
  n->endSpeak(true);
  EXPECT_EQ(spriteOf(n)->animation.std(), "folk.idle") << "no listen animation";
  EXPECT_TRUE(spriteOf(n)->loop);
  // The name is made from the NPC's id, not from 'folk', so an animation of its own is found even
  // though the definition names another set.
  tiles::TileAnimation::setAnimation(rt::String("s.listen"), areatest::xml("<animation tile='dirt' count='1'/>"));
  n->endSpeak(true);
  EXPECT_EQ(spriteOf(n)->animation.std(), "s.listen");
}

TEST_F(NPCSpriteTest, CancellingEndsAStepAtItsEndAndStopsTheMove) {
  for (bool playIdle : {false, true}) {
    SCOPED_TRACE(playIdle ? "playIdle" : "keep the animation");
    auto n = shown("<npc id='k' tile='dirt'/>");
    n->playLoop(rt::String("walk"));
    n->renderer->set_x(10);
    n->renderer->set_y(20);
    n->renderer->lerp(rt::make<lerps::PositionKeyframe>(40, 36), 10);
    // The two lerps aim at different places so that the result tells them apart: the position
    // track jumps to its end at 40, 36, while the move to 80, 20 is dropped without a jump.
    n->renderer->lerp(rt::make<mining::world::MoveKeyframe>(n, 80, 20), 10);
    int events = 0;
    n->addEventListener(NPC::IDLE_CANCEL, rt::nativeFunction([&](rt::Args) {
                          ++events;
                          return rt::Dynamic();
                        }));
    n->onCancel(playIdle);
    auto& t = n->renderer->tracks->tracks;
    EXPECT_FALSE(t->get(lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass())));
    EXPECT_FALSE(t->get(lerps::Tracks::keyOf(mining::world::MoveKeyframe::__staticClass())));
    EXPECT_DOUBLE_EQ(n->renderer->get_x(), 40) << "the step in progress jumps to its end";
    EXPECT_DOUBLE_EQ(n->renderer->get_y(), 36);
    EXPECT_EQ(spriteOf(n)->animation.std(), playIdle ? "npc.idle" : "npc.walk");
    EXPECT_EQ(events, 1);
  }
}

TEST_F(NPCSpriteTest, AnAnimationWithACallbackReturnsToIdleThenCallsIt) {
  auto n = shown("<npc id='c' tile='dirt'/>");
  int done = 0;
  n->playAnimation(rt::String("bow"), rt::nativeFunction([&](rt::Args) {
                     ++done;
                     return rt::Dynamic();
                   }),
                   false);
  ASSERT_TRUE(spriteOf(n)->onComplete);
  // No frames run in this test, so it calls onComplete itself, as if the animation had ended. The
  // sprite's handler is what goes back to idle and then calls the given function.
  rt::callFunction(rt::Dynamic(spriteOf(n)->onComplete), {rt::Dynamic(n->renderer)});
  EXPECT_EQ(done, 1);
  EXPECT_EQ(spriteOf(n)->animation.std(), "npc.idle");
  EXPECT_FALSE(spriteOf(n)->loop);
}

}  // namespace
}  // namespace npctest

// What a structure's sprite plays: states resolved through the definition,
// play-once and loops, the idle cycle, plays that wait for power, the
// opening and closing pair, the lights that follow the animation (power,
// "ifAnim" conditions, linked light sprites), "animationUpdated", and the
// core data's pump with its day and night sets.

#include "mining/structure/Structure.hpp"

#include <string>
#include <vector>

#include "mining/structure/support/StructureData.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Function.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"

using namespace model_test;
using mining::structure::Structure;
using mining::world::Area;
using objects_test::structureInfo;
using tiles::render::PlayAnimation;

namespace {

class StructureAnimationTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    area = rt::make<Area>(rt::String(), -1);
    anim("single");
  }
  void TearDown() override {
    area = nullptr;
    orvexfl::AutoTileBitmap::reset();
    ModelFixture::TearDown();
  }
  // An animation of `length` time units (at fps 60: that many frames).
  static void anim(const std::string& id, int length = 4) {
    tiles::TileAnimation::setAnimation(
        rt::String(id), element("<animation count='1' length='" + std::to_string(length) + "'/>"));
  }
  // A structure of the definition with its variable "on" (its power, for
  // definitions with generatePower="on") set to `powered`.
  rt::Ref<Structure> make(const std::string& xml, bool powered = false) {
    auto s = structureInfo(xml)->create(0, 0);
    s->getVars(nullptr)->set(rt::String("on"), rt::Dynamic(powered));
    return s;
  }
  static void power(const rt::Ref<Structure>& s, bool on) { s->vars->set(rt::String("on"), rt::Dynamic(on)); }
  static rt::Ref<PlayAnimation> player(const rt::Ref<Structure>& s) { return rt::as<PlayAnimation>(s->getRenderer()); }
  static std::string shown(const rt::Ref<Structure>& s) { return player(s)->animation.std(); }
  // Plays the sprite to its end and one frame past it, where a play-once completes.
  static void finish(const rt::Ref<Structure>& s) {
    player(s)->advanceFrame(1000);
    player(s)->advanceFrame(1);
  }
  rt::Ref<Area> area;
};

TEST_F(StructureAnimationTest, StatesResolveThroughTheDefinitionAndPlayOnceOrLoop) {
  for (const char* id : {"mill.idle", "mill.grind", "mill_alt.grind", "spin"}) anim(id);
  auto s = make(R"(<structure id="mill" width="16" height="16" fps="60" turn_anim="spin"/>)");
  EXPECT_EQ(s->getAnim(rt::String("grind")).std(), "mill.grind");
  EXPECT_EQ(s->getAnim(rt::String("spin")).std(), "spin");        // a registered name itself
  EXPECT_EQ(s->getAnim(rt::String("turn")).std(), "spin");        // the "_anim" attribute
  EXPECT_EQ(s->getAnim(rt::String("missing")).std(), "mill.idle");  // the default
  std::vector<std::string> said;
  s->addEventListener(Structure::ANIMATION_UPDATED, rt::fn([&](rt::Ref<rt::Event> e) {
    said.push_back(rt::as<orvexfl::events::ObjectEvent>(e)->data.toString().std());
  }));

  // The idle animation plays once per turn and comes round again.
  EXPECT_EQ(shown(s), "mill.idle");
  EXPECT_FALSE(player(s)->loop);
  EXPECT_TRUE(s->isIdle());
  finish(s);
  EXPECT_EQ(shown(s), "mill.idle");
  EXPECT_EQ(player(s)->frame, 0);

  // A play-once calls back with the sprite and stays on its last frame.
  int done = 0;
  s->playAnimation(rt::String("grind"), rt::fn([&](rt::Ref<rt::Object> sprite) {
    EXPECT_EQ(sprite.get(), s->getSprite().get());
    ++done;
  }));
  EXPECT_EQ(shown(s), "mill.grind");
  EXPECT_FALSE(s->isIdle());
  finish(s);
  finish(s);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(shown(s), "mill.grind");
  EXPECT_EQ(player(s)->frame, 4);
  // Played out, the same state plays again from its start.
  s->playAnimation(rt::String("grind"), rt::fn([&](rt::Ref<rt::Object>) { ++done; }));
  EXPECT_EQ(player(s)->frame, 0);
  player(s)->advanceFrame(2);
  EXPECT_EQ(done, 1);
  finish(s);
  EXPECT_EQ(done, 2);

  // runAnimation: with a callback a play-once calling it without arguments, else a loop.
  int ran = 0;
  s->runAnimation(rt::String("turn"), rt::nativeFunction([&](rt::Args) {
    ++ran;
    return rt::Dynamic();
  }));
  finish(s);
  EXPECT_EQ(ran, 1);
  s->runAnimation(rt::String("grind"));
  EXPECT_TRUE(player(s)->loop);
  EXPECT_FALSE(player(s)->onComplete);
  // Another set of animations for the same states.
  s->animation = rt::String("mill_alt");
  s->loopAnimation(rt::String("grind"));
  EXPECT_EQ(shown(s), "mill_alt.grind");
  s->animation = rt::String();
  s->loopAnimation(rt::String("idle"));
  EXPECT_EQ(shown(s), "mill.idle");
  EXPECT_FALSE(player(s)->loop);
  EXPECT_EQ(said, (std::vector<std::string>{"mill.idle", "mill.idle", "mill.grind", "mill.grind", "spin",
                                            "mill.grind", "mill_alt.grind", "mill.idle"}));
}

TEST_F(StructureAnimationTest, PlaysOfAPoweredStructureWaitForPowerAndLoopTurnByTurn) {
  for (const char* id : {"press.on", "press.off", "press.work"}) anim(id);
  auto s = make(R"(<structure id="press" width="16" height="16" fps="60" powered="true" generatePower="on"/>)");
  EXPECT_EQ(shown(s), "press.off");

  // Without power the play waits; the idle cycle runs on.
  int done = 0;
  auto count = rt::nativeFunction([&](rt::Args) {
    ++done;
    return rt::Dynamic();
  });
  s->playAnimation(rt::String("work"), count);
  EXPECT_EQ(shown(s), "press.off");
  EXPECT_EQ(s->powerAnim.std(), "press.work");
  finish(s);
  EXPECT_EQ(shown(s), "press.off");
  // Power returns mid-turn: the turn ends first, then the play starts.
  power(s, true);
  EXPECT_EQ(shown(s), "press.off");
  finish(s);
  EXPECT_EQ(shown(s), "press.work");
  EXPECT_TRUE(s->powerAnim.isNull());
  finish(s);
  EXPECT_EQ(done, 1);

  // A loop replays one turn at a time; losing power lets the turn finish,
  // then it idles and resumes once powered.
  s->loopAnimation(rt::String("work"));
  EXPECT_FALSE(player(s)->loop);
  EXPECT_TRUE(player(s)->onComplete);
  finish(s);
  EXPECT_EQ(shown(s), "press.work");
  EXPECT_TRUE(player(s)->onComplete);
  player(s)->advanceFrame(2);
  power(s, false);
  EXPECT_EQ(shown(s), "press.work");
  finish(s);
  EXPECT_EQ(shown(s), "press.off");
  EXPECT_EQ(s->powerAnim.std(), "press.work");
  power(s, true);
  finish(s);  // the idle turn ends, and the work resumes
  EXPECT_EQ(shown(s), "press.work");
  finish(s);
  EXPECT_EQ(shown(s), "press.work");

  // Back to idle clears what waits.
  power(s, false);
  s->playAnimation(rt::String("work"));
  EXPECT_FALSE(s->powerAnim.isNull());
  s->loopAnimation(rt::String("idle"));
  EXPECT_TRUE(s->powerAnim.isNull());
  EXPECT_FALSE(s->powerAnimComplete);
  power(s, true);
  finish(s);
  EXPECT_EQ(shown(s), "press.on");
}

TEST_F(StructureAnimationTest, OpeningPlaysOnceThenClosing) {
  for (const char* id : {"gate.idle", "gate.opening", "gate.closing"}) anim(id);
  auto s = make(R"(<structure id="gate" width="16" height="16" fps="60"/>)");
  s->openClose();
  EXPECT_EQ(shown(s), "gate.opening");
  player(s)->advanceFrame(2);
  s->openClose();  // already opening: nothing changes
  EXPECT_EQ(player(s)->frame, 2);
  finish(s);
  EXPECT_EQ(shown(s), "gate.closing");
  finish(s);
  EXPECT_EQ(shown(s), "gate.closing");
  // Without an opening animation nothing happens.
  auto plain = make(R"(<structure id="plain" width="16" height="16" fps="60"/>)");
  plain->openClose();
  EXPECT_EQ(shown(plain), "plain.idle");
  EXPECT_EQ(plain->getAnim(rt::String("opening")).std(), "plain.idle");
}

TEST_F(StructureAnimationTest, ConditionalLightsShineWhileTheirConditionHolds) {
  for (const char* id : {"lamp.idle", "lamp.on", "lamp.dim"}) anim(id);
  auto s = make(R"(<structure id="lamp" width="16" height="16" fps="60" glow_anim="lamp.on">
                     <light ifAnim="on"/><light ifAnim="!*.dim"/><light ifAnim="*.dim"/><light ifAnim="glow"/>
                     <light ifAnim="!on"/></structure>)");
  area->addStructure(s, nullptr);
  ASSERT_EQ(s->check_lights->length(), 5);
  struct Case {
    const char* state;
    std::vector<bool> on;
  };
  const Case cases[] = {
      {"idle", {false, true, false, false, true}},
      {"on", {true, true, false, true, false}},
      {"dim", {false, false, true, false, true}},
      {"glow", {true, true, false, true, false}},  // another name of the same animation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    s->loopAnimation(rt::String(c.state));
    for (int i = 0; i < 5; ++i) {
      rt::Ref<mining::world::Light> l = s->check_lights->get(i);
      EXPECT_EQ(s->lights->indexOf(l) >= 0, c.on[static_cast<size_t>(i)]) << "light " << i;
      EXPECT_EQ(l->get_area() == area, c.on[static_cast<size_t>(i)]) << "light " << i;
    }
  }
  area->removeStructure(s);
  for (const auto& l : s->check_lights->items()) EXPECT_FALSE(l->get_area());
}

TEST_F(StructureAnimationTest, LightsOfAPoweredStructureShineOnlyWithPower) {
  for (const char* id : {"forge.on", "forge.off"}) anim(id);
  auto s = make(R"(<structure id="forge" width="16" height="16" fps="60" powered="true" generatePower="on">
                     <light/><light ifAnim="*.off"/></structure>)");
  area->addStructure(s, nullptr);
  rt::Ref<mining::world::Light> plain = s->lights->get(0), off = s->check_lights->get(0);
  // The first update: the conditional light comes on though there is no power.
  s->getRenderer();
  EXPECT_FALSE(plain->get_area());
  EXPECT_EQ(off->get_area(), area);
  // The next update without power takes it out with the others.
  s->animationUpdated(s->getSprite());
  EXPECT_FALSE(off->get_area());
  EXPECT_GE(s->lights->indexOf(off), 0);
  // With power all active lights shine; "forge.on" puts the conditional one out.
  power(s, true);
  s->loopAnimation(rt::String("idle"));
  EXPECT_EQ(shown(s), "forge.on");
  EXPECT_EQ(plain->get_area(), area);
  EXPECT_FALSE(off->get_area());
  EXPECT_LT(s->lights->indexOf(off), 0);
}

TEST_F(StructureAnimationTest, LinkedLightSpritesShowTheLightTwinAtTheSameFrame) {
  for (const char* id : {"beacon.idle", "beacon.on", "beacon.on.light"}) anim(id, 8);
  auto s = make(R"(<structure id="beacon" width="16" height="16" fps="60">
                     <light linkAnim="true"/><light linkAnim="true"/></structure>)");
  ASSERT_EQ(s->link_lights->length(), 2);
  // The first light is drawn by an animation player, the second some other way.
  auto glow = rt::make<PlayAnimation>(rt::Ref<rt::Object>(tiles::EmptyTile::get()), rt::String(), 60.0, true, nullptr);
  auto holder = rt::make<platform::display::Sprite>();
  holder->addChild(glow);
  s->link_lights->get(0)->renderer = holder;
  s->link_lights->get(1)->renderer = rt::make<platform::display::Sprite>();

  s->loopAnimation(rt::String("on"));
  player(s)->advanceFrame(3);
  s->animationUpdated(s->getSprite());
  EXPECT_EQ(glow->animation.std(), "beacon.on.light");
  EXPECT_EQ(glow->frame, 3);
  EXPECT_TRUE(glow->loop);
  EXPECT_FALSE(glow->onComplete);
  // No ".light" twin: the light shows the animation itself.
  s->playAnimation(rt::String("idle"));
  EXPECT_EQ(glow->animation.std(), "beacon.idle");
  EXPECT_FALSE(glow->loop);
}

TEST_F(StructureAnimationTest, ThePumpOfTheCoreDataWorksWithPowerByDayAndByNight) {
  structuretest::loadTiles("structure_tiles.png", "structure_tiles.xml", 32, 32);
  structuretest::loadStructures("structure_pumps.xml");
  EXPECT_FALSE(traced("No Tile found"));
  EXPECT_FALSE(traced("No Animation found"));
  auto info = mining::structure::StructureInfo::getStructure(rt::String("pump"));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, 32);
  EXPECT_EQ(info->height, 32);
  auto s = info->create(0, 0);
  area->addStructure(s, nullptr);
  EXPECT_TRUE(s->usePower);
  EXPECT_EQ(shown(s), "pump.off");
  EXPECT_EQ(s->lights->length(), 0);
  // The lamp light follows "on" and shows its ".light" twin.
  ASSERT_EQ(s->link_lights->length(), 1);
  rt::Ref<mining::world::Light> lamp = s->link_lights->get(0);
  auto holder = rt::make<platform::display::Sprite>();
  auto glow = rt::make<PlayAnimation>(rt::Ref<rt::Object>(tiles::Tile::get(rt::String("pump_glow"))), rt::String(),
                                      10.0, true, nullptr);
  holder->addChild(glow);
  lamp->renderer = holder;
  // Powered through a link to a generating neighbour.
  auto source = structureInfo(R"(<structure id="source" width="16" height="16" powered="true" generatePower="true"/>)")
                    ->create(64, 0);
  area->addStructure(source, nullptr);
  s->addConnection(rt::Dynamic(rt::Ref<rt::Object>(source)));
  s->loopAnimation(rt::String("idle"));
  EXPECT_EQ(shown(s), "pump.on");
  EXPECT_EQ(lamp->get_area(), area);
  EXPECT_EQ(glow->animation.std(), "pump.on.light");
  // The night set: working shows its own "on", idling without power falls back to its idle.
  s->animation = rt::String("pump_night");
  s->loopAnimation(rt::String("idle"));
  EXPECT_EQ(shown(s), "pump_night.on");
  EXPECT_EQ(s->getAnim(rt::String("off")).std(), "pump_night.idle");
  // The hatch.
  s->animation = rt::String();
  s->openClose();
  EXPECT_EQ(shown(s), "pump.opening");
  // Both pictures are drawn from the sheet.
  auto ghost = mining::structure::StructureInfo::getStructure(rt::String("pump_ghost"));
  ASSERT_TRUE(ghost);
  EXPECT_TRUE(ghost->create(0, 0)->isBack());
}

}  // namespace

// Blueprints: what an item's action makes of one, starting and growing with
// the area's tick, completion into the structure (achievements, target area,
// broken definitions), overlapping blueprints, the prompts, the picture and
// the saved record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/support/BuildingFixture.hpp"
#include "mining/AchievementInfo.hpp"
#include "mining/MyAchievements.hpp"
#include "mining/network/Client.hpp"
#include "mining/renderer/ObjectHealthBar.hpp"
#include "mining/renderer/RecordedSound.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/BlueprintInfo.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "mining/world/BlueprintRenderer.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace {

using mining::world::BlueprintObject;
using placementtest::BuildingFixture;

// Places blueprints of an item "kit" in a prepared area and drives them with ticks, health changes
// and prompts. They build "hut", which is two tiles wide and three high; a test that needs a tile
// or other attributes defines the hut again under the same id.
class BlueprintObjectTest : public BuildingFixture {
 protected:
  void SetUp() override {
    BuildingFixture::SetUp();
    model_test::traces().clear();
    // The trace function is global to the process, so the earlier one is kept here and put back in
    // TearDown.
    previous_ = rt::Trace::setFunction(&model_test::captureTrace);
    item("<item id='plank'/>");
    hut = structure("<structure id='hut' width='32' height='48' offsetX='2' offsetY='-3'/>");
    field(0);
    ascii_area::ensureTile("hut_tile");
    // An achievement has to be known before it can be gained, so the two names the tests ask for
    // are entered by hand.
    auto mine = rt::as<mining::MyAchievements>(orvexfl::achievement::Achievements::instance);
    for (const char* name : {"blueprints", "first_hut"})
      if (mine && mine->achievement_map) mine->achievement_map->set(rt::String(name), rt::make<mining::AchievementInfo>());
  }
  void TearDown() override {
    rt::Trace::setFunction(previous_);
    mining::network::Client::instance = nullptr;
    BuildingFixture::TearDown();
  }
  // A kit item whose element holds `inner` (its actions and events).
  static rt::Ref<mining::item::ItemInfo> kit(const std::string& inner, const std::string& attrs = "") {
    // The attributes go on the item element itself, which matters for the tests of "achievement"
    // and "area" and for the fallback when the item has no building action.
    return item("<item id='kit' " + attrs + ">" + inner + "</item>");
  }
  // An unbuilt blueprint of the item at pixel (x, 0), in the area.
  rt::Ref<BlueprintObject> place(const rt::Ref<mining::item::ItemInfo>& of, int32_t x = 64) {
    // The order counts: setBlueprint gives the object the size of its structure, and joining the
    // area uses that size to find the blueprints it overlaps.
    auto b = rt::as<BlueprintObject>(rt::make<mining::world::BlueprintInfo>()->create(rt::Dynamic(x), rt::Dynamic(0)));
    b->setBlueprint(of);
    area->addObject(b);
    return b;
  }
  void tick(double dt) {
    // Time reaches a blueprint through the area's "tick" event and not through a call on the
    // blueprint, so one that has left the area should no longer grow.
    area->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), dt));
  }
  bool inArea(const rt::Ref<BlueprintObject>& b) { return b->getArea().get() == area.get(); }
  static bool traced(const std::string& text) {
    for (const std::string& l : model_test::traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  static bool gained(const char* name) {
    auto a = orvexfl::achievement::Achievements::instance;
    return a && a->hasAchievement(rt::String(name));
  }

  rt::Ref<mining::structure::StructureInfo> hut;

 private:
  rt::TraceFn previous_ = nullptr;
};

TEST_F(BlueprintObjectTest, TheItemsActionGivesBuildTimeStructureAndRequirements) {
  struct Case {
    const char* inner;
    int32_t buildTime;
    bool structure;
    int32_t reqs;
  };
  // buildTime is multiplied by 60: '2' gives 120. Without the attribute it is 1200, while text
  // that is no number and negative values give 0. 'build', 'upgrade' and 'plant' count as building
  // actions, 'eat' does not and leaves the defaults. The requirements hold one entry for each item
  // element, so three planks are one entry.
  const Case cases[] = {
      {"<action id='build' structure='hut' buildTime='2'><item id='plank' count='3'/></action>", 120, true, 1},
      {"<action id='build' structure='hut'/>", 1200, true, 0},
      {"<action id='build' structure='hut' buildTime='soon'/>", 0, true, 0},
      {"<action id='build' structure='hut' buildTime='-4'/>", 0, true, 0},
      // The saved health could not reach more.
      {"<action id='build' structure='hut' buildTime='5000'/>", 65535, true, 0},
      {"<action id='upgrade' structure='hut' buildTime='3'/>", 180, true, 0},
      {"<action id='plant' structure='hut' buildTime='4'/>", 240, true, 0},
      {"<action id='eat'/>", 1200, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner);
    auto b = rt::make<BlueprintObject>(rt::make<mining::world::BlueprintInfo>(), 0, 0);
    b->setBlueprint(kit(c.inner));
    EXPECT_EQ(b->buildTime, c.buildTime);
    // Health doubles as progress: a blueprint is complete when its health reaches buildTime.
    EXPECT_EQ(b->getMaxHealth(), c.buildTime);
    EXPECT_EQ(b->structure.get(), c.structure ? hut.get() : nullptr);
    EXPECT_EQ(b->_width, c.structure ? 32 : 16);
    EXPECT_EQ(b->_height, c.structure ? 48 : 16);
    // Without requirements the list is empty, never null.
    ASSERT_TRUE(b->reqs);
    EXPECT_EQ(b->reqs->length(), c.reqs);
  }
  // The item's own element when it has no such action.
  auto b = rt::make<BlueprintObject>(rt::make<mining::world::BlueprintInfo>(), 0, 0);
  // With no action element to read, structure and buildTime come from the item element: 1 * 60 =
  // 60.
  b->setBlueprint(kit("", "structure='hut' buildTime='1'"));
  EXPECT_EQ(b->buildTime, 60);
  EXPECT_EQ(b->structure.get(), hut.get());
  // The same object is given a second item. The unknown structure must clear the hut found before
  // and leave a trace, so the blueprint can't go on to build the old one.
  b->setBlueprint(kit("<action id='build' structure='shed'/>"));
  EXPECT_FALSE(b->structure);
  EXPECT_TRUE(traced("No Structure found: shed"));
}

TEST_F(BlueprintObjectTest, AStartedBlueprintGrowsWithTheTickAndBecomesItsStructure) {
  auto b = place(kit("<action id='build' structure='hut' buildTime='1'/>"));
  EXPECT_EQ(b->getLayer(), 1);
  // Unbuilt: ticks change nothing.
  tick(5);
  EXPECT_EQ(b->health, 0);
  const int32_t exp = player->experience;
  b->startBuild(player);
  // Health 1 is what marks a blueprint as started; at 0 the ticks above had no effect. The
  // experience is tied to this first step, which is why a second start gives none.
  EXPECT_EQ(b->health, 1);
  EXPECT_EQ(player->experience, exp + 10);
  b->startBuild(player);  // started: no more experience
  EXPECT_EQ(player->experience, exp + 10);
  // Deltas of 0.5 add one health every second tick.
  tick(0.5);
  EXPECT_EQ(b->health, 1);
  // Health is a whole number, so fractions of a tick are collected apart: 0.5 + 0.5 makes the one
  // point added here.
  tick(0.5);
  EXPECT_EQ(b->health, 2);
  tick(0);
  // A delta of zero or less neither adds progress nor takes any away.
  tick(-3);
  EXPECT_EQ(b->health, 2);
  // 57.5 adds 57 to the 2 and keeps 0.5 in hand, which gives 59, one short of the 60 needed. The
  // next tick of 1 makes 1.5 and completes it.
  tick(57.5);
  EXPECT_EQ(b->health, 59);
  EXPECT_FALSE(area->getStructureById(rt::String("hut")));
  tick(1);
  EXPECT_FALSE(inArea(b));
  auto built = area->getStructureById(rt::String("hut"));
  ASSERT_TRUE(built);
  EXPECT_EQ(built->xPos, 64);
  EXPECT_TRUE(gained("blueprints"));
}

TEST_F(BlueprintObjectTest, ABuildTimeOfZeroCompletesWhenStarted) {
  auto b = place(kit("<action id='build' structure='hut' buildTime='0'/>"));
  // Health 0 already equals the maximum of 0 here, yet a blueprint nobody has started must not
  // complete by a tick.
  tick(3);
  EXPECT_TRUE(inArea(b));
  b->startBuild(player);
  EXPECT_FALSE(inArea(b));
  EXPECT_TRUE(area->getStructureById(rt::String("hut")));
}

TEST_F(BlueprintObjectTest, AJoinedGameWaitsForTheHost) {
  auto b = place(kit("<action id='build' structure='hut' buildTime='0'/>"));
  // The client role is set after placing, so just the start is tested as a joined game. A build
  // time of 0 would finish at once on a host; here the blueprint stays and no structure appears
  // until the host decides.
  mining::network::Client::instance = rt::make<mining::network::Client>();
  b->startBuild(player);
  EXPECT_TRUE(inArea(b));
  EXPECT_FALSE(area->getStructureById(rt::String("hut")));
}

TEST_F(BlueprintObjectTest, TheBuildEventRunsOnceBeforeTheStructureStands) {
  auto b = place(kit("<action id='build' structure='hut' buildTime='1'/>"
                     "<build><set var='built' value='built + 1'/></build>"));
  b->startBuild(player);
  // Jumps straight to the full health of 60, so completion has to work from setHealth as well as
  // from ticks.
  b->setHealth(60);
  EXPECT_FALSE(inArea(b));
  b->setHealth(60);  // already built: nothing more
  b->addHealth(5);
  // Counts the huts in the whole list, because getStructureById returns one structure and would
  // hide a second one built by the repeated calls.
  auto list = area->structures->objectList;
  int32_t huts = 0;
  for (int32_t i = 0; i < list->length(); ++i)
    if (auto s = rt::as<mining::structure::Structure>(list->get(i)); s && s->info && s->info->id == rt::String("hut"))
      ++huts;
  EXPECT_EQ(huts, 1);
}

TEST_F(BlueprintObjectTest, WhatCompletionDoesFollowsTheItem) {
  struct Case {
    const char* inner;
    const char* attrs;
    bool blueprints;  // the "blueprints" achievement and the "build" sound
    bool built;
    const char* trace;
  };
  // The sound table must hold "build" for the sound to be found; the sink then records it, with
  // its position, in the array below.
  orvexfl::adv::sound::Sound::sound = rt::make<rt::StringMap<rt::String>>();
  orvexfl::adv::sound::Sound::sound->set(rt::String("build"), rt::String("sounds/build.ogg"));
  mining::renderer::SoundSink::recorded = rt::make<rt::DynArray>();
  const Case cases[] = {
      {"<action id='build' structure='hut' buildTime='0'/>", "achievement='first_hut'", true, true, nullptr},
      // Planting earns no "blueprints".
      {"<action id='plant' structure='hut' buildTime='0'/>", "", false, true, nullptr},
      {"<action id='build' structure='hut' buildTime='0'/>", "area='null'", true, false, "no area for hut"},
      {"<action id='build' structure='hut' buildTime='0'/>", "area='nosuch.call()'", true, false, "Script Error: "},
      // Without structure nothing is built and the blueprint goes.
      {"<action id='build' buildTime='0'/>", "", false, false, "Blueprint builds nothing: no structure for kit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner + std::string(" ") + c.attrs);
    // Achievements, traces and recorded sounds are reset for each case, otherwise a later case
    // could pass on what an earlier one left.
    orvexfl::achievement::Achievements::instance->clear();
    model_test::traces().clear();
    mining::renderer::SoundSink::recorded = rt::make<rt::DynArray>();
    auto b = place(kit(c.inner, c.attrs));
    b->startBuild(player);
    EXPECT_FALSE(inArea(b));
    auto s = area->getStructureById(rt::String("hut"));
    EXPECT_EQ(static_cast<bool>(s), c.built);
    // The hut is taken away again so that the next case, which looks for the same id, starts from
    // an area without one.
    if (s) area->removeStructure(s);
    EXPECT_EQ(gained("blueprints"), c.blueprints);
    // The achievement and the sound go together, and both come even when the area script yields no
    // area or fails: they depend on the action and the structure, not on whether the structure
    // could be placed.
    ASSERT_EQ(mining::renderer::SoundSink::recorded->length(), c.blueprints ? 1 : 0);
    if (c.blueprints) {
      auto sound = mining::renderer::SoundSink::recorded->get(0).as<mining::renderer::RecordedSound>();
      EXPECT_EQ(sound->id.std(), "build");
      ASSERT_TRUE(sound->center);
      EXPECT_DOUBLE_EQ(sound->center->x, 64 + 16);  // the centre of the 32 x 48 blueprint
      // The blueprint stands on the bottom edge of its tile and extends upwards: placed at y = 0
      // its bottom is at 16 and its top at 16 - 48 = -32, so the centre is at -8.
      EXPECT_DOUBLE_EQ(sound->center->y, 16 - 48 + 24);
    }
    if (std::string(c.attrs).find("achievement") != std::string::npos) {
      EXPECT_TRUE(gained("first_hut"));
    }
    if (c.trace) {
      EXPECT_TRUE(traced(c.trace));
    }
  }
  // Both are static and would otherwise carry the recording into other tests.
  mining::renderer::SoundSink::recorded = nullptr;
  orvexfl::adv::sound::Sound::sound = nullptr;
}

TEST_F(BlueprintObjectTest, TheAreaScriptChoosesWhereTheStructureStands) {
  areatest::AreaFixture::defineArea(R"(<area id="annex"/>)");
  auto annex = rt::make<mining::world::Area>(rt::String("annex"));
  annex->init();
  // The script of the item runs outside this test's scope and can reach the second area just by
  // way of a global. It is removed at the end so that it does not outlive the test.
  orvexfl::events::EventHandler::getGlobals()->set(rt::String("annex"), rt::Dynamic(annex));
  auto b = place(kit("<action id='build' structure='hut' buildTime='0'/>", "area=\"getGlobal('annex')\""));
  // These are the variables an "area" script can use: the blueprint as "this" and the area it
  // stands in as "area".
  auto vars = b->getVars(area);
  EXPECT_EQ(vars->get(rt::String("this")).object(), b.get());
  EXPECT_EQ(vars->get(rt::String("area")).object(), area.get());
  b->startBuild(player);
  EXPECT_FALSE(inArea(b));
  EXPECT_FALSE(area->getStructureById(rt::String("hut")));
  auto s = annex->getStructureById(rt::String("hut"));
  ASSERT_TRUE(s);
  // The structure keeps the blueprint's position, here read as coordinates in the other area.
  EXPECT_EQ(s->xPos, 64);
  orvexfl::events::EventHandler::getGlobals()->remove(rt::String("annex"));
}

TEST_F(BlueprintObjectTest, ANewBlueprintReplacesTheOnesItOverlapsOnItsLayer) {
  // The hut is 32 wide, so the first covers 64 to 96, the second 80 to 112, and the one at 160
  // meets neither. Without a buildTime the blueprints need 1200 points, so the tick of 10 below
  // can't complete one.
  auto k = kit("<action id='build' structure='hut'/>");
  auto first = place(k, 64);
  auto apart = place(k, 160);
  auto second = place(k, 80);  // 32 wide: meets the first, not the one at 160
  EXPECT_FALSE(inArea(first));
  EXPECT_TRUE(inArea(apart));
  EXPECT_TRUE(inArea(second));
  // Out of the area, ticks no longer reach it.
  second->startBuild(player);
  area->objects->destroyObject(second, nullptr, nullptr);
  tick(10);
  // Health is still the 1 given by the start; had the area's tick reached it, it would be 11.
  EXPECT_EQ(second->health, 1);
}

TEST_F(BlueprintObjectTest, OperatingOffersBuildingThenDismantling) {
  // Three planks against a requirement of two tell the steps apart by count: one is left after
  // accepting the build, and dismantling brings back the two, for three again.
  give("plank", 3);
  auto b = place(kit("<action id='build' structure='hut'><item id='plank' count='2'/></action>"));
  // The texts are compared by identity: getAction has to return the language's own text object for
  // the id.
  EXPECT_EQ(b->getAction(player).object(), orvex::common::Lang::getText(rt::String("actions"), rt::String("build")).get());
  b->onOperate(player);
  ASSERT_EQ(prompts().size(), 1u);
  auto prompt = prompts()[0];
  EXPECT_EQ(prompt->text.object(), orvex::common::Lang::getText(rt::String("structure"), rt::String("build")).get());
  EXPECT_TRUE(prompt->accept());
  EXPECT_EQ(held("plank"), 1);
  EXPECT_EQ(b->health, 1);
  EXPECT_EQ(b->getAction(player).object(),
            orvex::common::Lang::getText(rt::String("item.names"), rt::String("dismantle")).get());
  b->onOperate(player);
  ASSERT_EQ(dismantlePrompts().size(), 1u);
  // Dismantling a started blueprint gives the materials back and removes it from the area in the
  // same step.
  dismantlePrompts()[0]->doAccept();
  EXPECT_EQ(held("plank"), 3);
  EXPECT_FALSE(inArea(b));
  // The build prompt's remove action takes an unbuilt blueprint away.
  auto other = place(kit("<action id='build' structure='hut'><item id='plank' count='2'/></action>"));
  other->onOperate(player);
  ASSERT_EQ(prompts().size(), 2u);
  prompts()[1]->remove();
  EXPECT_FALSE(inArea(other));
  // Started without requirements: no action, operating does nothing.
  auto free = place(kit("<action id='build' structure='hut'/>"));
  free->startBuild(player);
  // With nothing to give back there is nothing to dismantle, so the action is null. The prompt
  // counts below stay at 2 and 1, which shows that operating opened neither kind.
  EXPECT_TRUE(free->getAction(player).isNull());
  free->onOperate(player);
  EXPECT_EQ(prompts().size(), 2u);
  EXPECT_EQ(dismantlePrompts().size(), 1u);
}

TEST_F(BlueprintObjectTest, ThePictureCentresTheStructureUnlessCenterXIsFalse) {
  struct Case {
    const char* centerX;
    double x;
  };
  // The tile has no sheet (0 wide): centred over the 32 pixels it starts 16
  // in; the blueprint's half width (16) comes off and offsetX (2) goes on.
  const Case cases[] = {{"", 16 + 2 - 16}, {"centerX='true'", 16 + 2 - 16}, {"centerX='false'", 2 - 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centerX);
    // The hut is defined again before setBlueprint, which looks the structure up by id; a later
    // change would not reach the blueprint.
    structure(std::string("<structure id='hut' width='32' height='48' offsetX='2' offsetY='-3' tile='hut_tile' ") +
              c.centerX + "/>");
    auto b = rt::make<BlueprintObject>(rt::make<mining::world::BlueprintInfo>(), 0, 0);
    b->setBlueprint(kit("<action id='build' structure='hut'/>"));
    auto r = rt::as<mining::world::BlueprintRenderer>(b->createRenderer());
    ASSERT_TRUE(r);
    // The picture comes first and the progress bar second, so the bar is drawn on top.
    ASSERT_EQ(r->get_numChildren(), 2);
    auto anim = rt::as<tiles::render::PlayAnimation>(r->getChildAt(0));
    ASSERT_TRUE(anim);
    EXPECT_TRUE(anim->loop);
    EXPECT_DOUBLE_EQ(anim->get_alpha(), 0.7);
    EXPECT_DOUBLE_EQ(anim->get_x(), c.x);
    auto bar = rt::as<mining::renderer::ObjectHealthBar>(r->getChildAt(1));
    ASSERT_TRUE(bar);
  }
  // Without structure only the progress bar is drawn.
  auto bare = rt::make<BlueprintObject>(rt::make<mining::world::BlueprintInfo>(), 0, 0);
  // No item was ever set here, and createRenderer still has to return a sprite.
  auto r = bare->createRenderer();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->get_numChildren(), 1);
}

TEST_F(BlueprintObjectTest, TheRecordKeepsProgressAndItemId) {
  auto k = kit("<action id='build' structure='hut' buildTime='2'/>");
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t health;
    bool item;
    const char* trace;
  };
  // The record is the health in two bytes, low byte first, then the item id as a two byte length
  // and its letters: 7, 0 is health 7 and 3, 0 announces "kit". 0x10, 0x27 is 0x2710, or 10000. A
  // length of 0xFFFF stands for no item.
  const Case cases[] = {
      {{7, 0, 3, 0, 'k', 'i', 't'}, 7, true, nullptr},
      {{0x10, 0x27, 0xFF, 0xFF}, 10000, false, nullptr},
      {{1, 0, 4, 0, 'g', 'o', 'n', 'e'}, 1, false, "No Item found: gone"},
  };
  for (const Case& c : cases) {
    model_test::traces().clear();
    auto bytes = rt::io::Bytes::alloc(static_cast<int32_t>(c.bytes.size()));
    for (size_t i = 0; i < c.bytes.size(); ++i) bytes->set(static_cast<int32_t>(i), c.bytes[i]);
    auto b = rt::make<BlueprintObject>(rt::make<mining::world::BlueprintInfo>(), 0, 0);
    b->read(rt::make<rt::io::BytesInput>(bytes), 80);
    EXPECT_EQ(b->health, c.health);
    // An id that is no longer known leaves the blueprint without an item but keeps the health that
    // was read.
    EXPECT_EQ(b->blueprint.get(), c.item ? k.get() : nullptr);
    // The structure is not part of the record; it is worked out again from the item, as
    // setBlueprint does.
    EXPECT_EQ(b->structure.get(), c.item ? hut.get() : nullptr);
    // The collected fraction of a tick is not saved either, so it starts again at 0.
    EXPECT_DOUBLE_EQ(b->partial, 0);
    if (c.trace) {
      EXPECT_TRUE(traced(c.trace));
    }
    // Written back byte for byte (an unknown id is written as none).
    auto out = rt::make<rt::io::BytesOutput>();
    b->write(out);
    auto written = out->getBytes();
    if (c.trace) continue;
    ASSERT_EQ(written->length(), static_cast<int32_t>(c.bytes.size()));
    for (size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(written->get(static_cast<int32_t>(i)), c.bytes[i]);
  }
}

TEST_F(BlueprintObjectTest, TheIconIsTheStructuresAtItsOffsetsFaded) {
  // The hut from SetUp has no tile, so it is defined again with one to have a picture for the
  // icon.
  structure("<structure id='hut' width='32' height='48' offsetX='2' offsetY='-3' tile='hut_tile'/>");
  auto b = rt::make<BlueprintObject>(rt::make<mining::world::BlueprintInfo>(), 0, 0);
  b->setBlueprint(kit("<action id='build' structure='hut'/>"));
  // The qualified call skips the override and gives the plain icon, the base against which the
  // hut's offsets of 2 and -3 are measured.
  auto plain = b->Object::createIcon();
  auto icon = b->createIcon();
  ASSERT_TRUE(plain);
  ASSERT_TRUE(icon);
  EXPECT_DOUBLE_EQ(icon->get_x(), plain->get_x() + 2);
  EXPECT_DOUBLE_EQ(icon->get_y(), plain->get_y() - 3);
  EXPECT_DOUBLE_EQ(icon->get_alpha(), 0.7);
  // Without a structure there is no picture to show, and the icon is null.
  EXPECT_TRUE(rt::make<BlueprintObject>(rt::make<mining::world::BlueprintInfo>(), 0, 0)->createIcon() == nullptr);
}

}  // namespace

// Objects and structures a scene places: their pixels, the variable that
// receives them, unknown definitions (nothing made), "this" bound for their
// own script and "onPlaced" and put back afterwards, facing and digging,
// the gate of the handler that may not act and "forceSpawn", the action
// flag put back after "structure", and the sprite `getObject` animates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/Main.hpp"
#include "mining/npc/support/CommandFixtureC.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/support/CoreArt.hpp"
#include "mining/support/CoreDefs.hpp"
#include "orvexfl/TileLayer.hpp"
#include "tiles/render/PlayAnimation.hpp"
#include "mining/structure/CompoundStructure.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::npc::NPCEventHandler;
using mining::structure::Structure;
using mining::world::Area;

// Each test runs scene commands against the fixture's area `field` and reads back what they did
// through the one variable map `vars`, which is also the map the scripts write to. A variable left
// by one run is therefore visible to the next, so the tables of cases remove their variable before
// each row.
class NPCEventHandlerScenePlacementTest : public npctest::CommandFixtureC {
 protected:
  void SetUp() override {
    CommandFixtureC::SetUp();
    // The crate's own event copies the bindings it ran with into `placedWith` and `placedIn`, so a
    // test can check after the run what "this" and "area" were while the event ran, even though
    // "this" has been put back by then.
    objects_test::thingInfo(R"(<object id="crate"><onPlaced><action>placedWith = this; placedIn = area;</action></onPlaced></object>)");
    objects_test::structureInfo(R"(<structure id="hut" width="16" height="16"/>)");
    vars = scriptVars();
  }
  void TearDown() override {
    // The map holds references to whatever the scripts placed, so it is let go before the base
    // fixture takes down its own state.
    vars = nullptr;
    CommandFixtureC::TearDown();
  }
  // Reads a script variable as a T. Callers assert on the result before they dereference it, so a
  // variable of another kind or none ends the test with the case's text.
  template <class T>
  rt::Ref<T> var(const char* name) {
    return vars->get(rt::String(name)).as<T>();
  }
  // Counts crates in `field` only; one placed in another area does not show here. The same holds
  // for the huts below, which a later test relies on to tell the two areas apart.
  int32_t crates() { return field->getObjectsById(rt::String("crate"))->length(); }
  int32_t huts() { return field->getStructuresById(rt::String("hut"))->size(); }
  rt::Ref<rt::DynStringMap> vars;
};

// Positions are given in tiles and land in pixels: x 1.5 gives 24 and y 2.5 gives 40. An absent y
// is one tile up, -16, while a y that fails or is text gives 0, so the two must not be folded into
// one default.
TEST_F(NPCEventHandlerScenePlacementTest, ObjectsStandAtTheirPixelsUnderTheirName) {
  // Lets the row with eval='which' reach the id through a variable, beside the row whose eval is
  // the bare id.
  vars->set(rt::String("which"), rt::Dynamic(rt::String("crate")));
  struct Case {
    const char* xml;
    const char* variable;
    int32_t x, y;
  };
  const Case cases[] = {
      {"<object id='crate' x='1.5'/>", "crate", 24, -16},
      {"<object id='crate' x='-0.5' y='2.5' name='box'/>", "box", -8, 40},
      {"<object eval='which' x='2' y='0' name='byEval'/>", "byEval", 32, 0},
      {"<object eval='crate' id='crate' x='3'/>", "crate", 48, -16},  // no variable crate: the word itself
      {"<object id='crate' x='((' y='\"low\"' name='broken'/>", "broken", 0, 0},
  };
  for (const Case& c : cases) {
    // Besides keeping an old object from passing for a new one, this sets up the fourth row: the
    // first row left an object in `crate`, and only once it is removed does eval='crate' fall back
    // to the word itself.
    vars->remove(rt::String(c.variable));
    run(c.xml, vars);
    auto o = var<objects_test::Thing>(c.variable);
    ASSERT_TRUE(o) << c.xml;
    EXPECT_EQ(o->xPos, c.x) << c.xml;
    // `yTile` is compared in pixels in spite of its name: y='2.5' is expected as 40, not 2.5.
    EXPECT_EQ(o->yTile, c.y) << c.xml;
    EXPECT_EQ(o->get_area().get(), field.get()) << c.xml;
  }
  // All rows place into the same field, so five rows leave five crates, whatever variable names
  // they used and even where a position failed.
  EXPECT_EQ(crates(), 5);
}

TEST_F(NPCEventHandlerScenePlacementTest, UnknownDefinitionsMakeNothingAndTheScriptGoesOn) {
  const int32_t before = crates();
  // The whole object list is measured as well as the crates, since an object made under some other
  // id would not change the crate count.
  const size_t objects = field->objects->objectList->length();
  // The unknown id is given once as plain text and once as an expression that joins to "ghost", so
  // both ways of naming a definition are covered. The closing action shows that the script carries
  // on past all three.
  run("<object id='ghost' name='g'/><object eval='\"gh\" + \"ost\"'/><structure id='castle' var='c'/>"
      "<action>note('on')</action>",
      vars);
  EXPECT_FALSE(vars->exists(rt::String("g")));
  EXPECT_FALSE(vars->exists(rt::String("c")));
  EXPECT_EQ(crates(), before);
  EXPECT_EQ(field->objects->objectList->length(), objects);
  EXPECT_TRUE(logged("No Object found: ghost"));
  EXPECT_TRUE(loggedPrefix("No structure found: castle"));
  EXPECT_EQ(notes, std::vector<std::string>{"on"});
  // Called directly, the function hands back nothing for an unknown id instead of throwing.
  EXPECT_FALSE(NPCEventHandler::addObject(rt::Dynamic(rt::Xml::parseElement(rt::String("<object id='ghost'/>"))),
                                          field, vars, 0, 0));
  EXPECT_FALSE(NPCEventHandler::_buildStructure(player, field, rt::String("castle"), 0, 0));
  // This path logs "Structure" with a capital S, whereas the command above logs "No structure
  // found". The two checks therefore tell the two paths apart and cannot stand in for each other.
  EXPECT_TRUE(logged("No Structure found: castle"));
  EXPECT_EQ(huts(), 0);
  // The player places only a structure or a crop; a compound is refused and nothing waits.
  mining::structure::StructureInfo::set(
      rt::String("camp"), rt::make<mining::structure::CompoundStructure>(rt::Dynamic(rt::Xml::parseElement(
                              rt::String("<compound id='camp'><structure id='hut'/></compound>")))));
  // Emptied so that the comparison below sees only the note written after the refused placement;
  // "on" from the first script would otherwise still be in the list.
  notes.clear();
  run("<structure place='true' id='camp'/><action>note('after')</action>", vars);
  EXPECT_TRUE(loggedPrefix("Not a structure or crop: camp"));
  EXPECT_EQ(notes, std::vector<std::string>{"after"});
  EXPECT_EQ(huts(), 0);
  // A failing "eval" names the structure null.
  EXPECT_THROW(NPCEventHandler::buildStructure(nullptr, field,
                                               rt::Dynamic(rt::Xml::parseElement(rt::String("<structure eval='(('/>"))),
                                               rt::String(""), vars, 0, 0),
               rt::Throw);
  // The failing expression is reported as well as ending in a throw, so the log keeps the cause.
  EXPECT_TRUE(loggedPrefix("Script Error: "));
}

// Each row runs with "this" either absent or already holding a value, and afterwards it must be
// exactly as it was: absent again, not merely null, or the old value. The last row shows that
// 'TRUE' does not count as "pre", so that crate is in the area before its script runs.
TEST_F(NPCEventHandlerScenePlacementTest, ThisIsBoundForTheScriptAndOnPlacedThenPutBack) {
  struct Case {
    const char* xml;
    bool hadThis;
  };
  const Case cases[] = {
      {"<object id='crate' name='o'>seen = this; inArea = this.area != null</object>", false},
      {"<object id='crate' name='o'>seen = this; inArea = this.area != null</object>", true},
      {"<object id='crate' name='o' pre='true'>seen = this; inArea = this.area != null</object>", true},
      {"<object id='crate' name='o' pre='TRUE'>seen = this; inArea = this.area != null</object>", false},
  };
  for (const Case& c : cases) {
    // The rows share one map, so "this" is cleared first and then set only where the row asks for
    // it.
    vars->remove(rt::String("this"));
    if (c.hadThis) vars->set(rt::String("this"), rt::Dynamic(rt::String("before")));
    run(c.xml, vars);
    auto o = var<objects_test::Thing>("o");
    ASSERT_TRUE(o) << c.xml;
    EXPECT_EQ(var<objects_test::Thing>("seen").get(), o.get()) << c.xml;
    EXPECT_EQ(var<objects_test::Thing>("placedWith").get(), o.get()) << c.xml;
    EXPECT_EQ(vars->get(rt::String("placedIn")).as<Area>().get(), field.get()) << c.xml;
    // "pre" joins the area only after the object's own script.
    EXPECT_EQ(vars->get(rt::String("inArea")).toBool(), std::string(c.xml).find("'true'") == std::string::npos)
        << c.xml;
    EXPECT_EQ(vars->exists(rt::String("this")), c.hadThis) << c.xml;
    if (c.hadThis) { EXPECT_EQ(vars->get(rt::String("this")).toString().std(), "before") << c.xml; }
  }
  // Without a script of its own the "onPlaced" event still puts "this" back.
  vars->remove(rt::String("this"));
  run("<object id='crate' name='plain'/>", vars);
  EXPECT_EQ(var<objects_test::Thing>("placedWith").get(), var<objects_test::Thing>("plain").get());
  EXPECT_FALSE(vars->exists(rt::String("this")));
  // A generation's variables keep their own area: the event runs on a copy.
  areatest::AreaFixture::defineArea(R"(<area id="yard"/>)");
  rt::Ref<Area> yard = areatest::AreaFixture::makeArea("yard");
  // A fresh map with only "area" in it, so anything the event's bindings leaked into it would show
  // up as a new name.
  auto generation = orvexfl::events::EventHandler::createVariables();
  generation->set(rt::String("area"), rt::Dynamic(yard));
  auto generated = objects_test::thing(mining::world::ObjectInfo::get(rt::String("crate")), 0, 0);
  NPCEventHandler::_addObject(generated, rt::Dynamic(rt::Xml::parseElement(rt::String("<object/>"))), yard,
                              generation);
  EXPECT_EQ(generation->get(rt::String("area")).as<Area>().get(), yard.get());
  EXPECT_FALSE(generation->exists(rt::String("player")));
  EXPECT_FALSE(generation->exists(rt::String("this")));
  // A structure's text runs with "this" the structure, put back afterwards.
  vars->set(rt::String("this"), rt::Dynamic(7));
  run("<structure id='hut' x='4' var='house'>builtHere = this</structure>", vars);
  ASSERT_TRUE(var<Structure>("house"));
  EXPECT_EQ(var<Structure>("builtHere").get(), var<Structure>("house").get());
  EXPECT_EQ(vars->get(rt::String("this")).toInt(), 7);
  // An element that begins with an element runs no script.
  run("<object id='crate' name='q'><x/>never = true</object>", vars);
  EXPECT_TRUE(var<objects_test::Thing>("q"));
  EXPECT_FALSE(vars->exists(rt::String("never")));
}

TEST_F(NPCEventHandlerScenePlacementTest, FacingTurnsTheSpriteAndMineDigsTheCellItStandsIn) {
  // Places a crate whose sprite starts at a horizontal scale of 2 and returns the scale after
  // placement, so 2 means the facing left it alone.
  auto facingOf = [&](const char* facing) {
    auto o = objects_test::thing(mining::world::ObjectInfo::get(rt::String("crate")), 24, 40 - 0);
    o->renderer = rt::make<lerps::LerpSpriteFL>();
    o->renderer->set_scaleX(2);
    o->renderer->set_scaleY(2);
    auto e = rt::Xml::parseElement(rt::String(std::string("<object facing='") + facing + "'/>"));
    NPCEventHandler::_addObject(o, rt::Dynamic(e), field, vars);
    return o->renderer->get_scaleX();
  };
  auto mirror = objects_test::thing(mining::world::ObjectInfo::get(rt::String("crate")), 0, 0);
  mirror->renderer = rt::make<lerps::LerpSpriteFL>();
  // The size 3 differs from the crate's own 2, so the "mirror" row proves that the whole scale is
  // taken over from the named object, not just its sign.
  mirror->renderer->set_scaleX(-3);
  vars->set(rt::String("mirror"), rt::Dynamic(mirror));
  struct Case {
    const char* facing;
    double scaleX;
  };
  // Only "right" flips the sign. "mirror" is looked up as a variable; a word in the wrong case, a
  // broken expression and a plain number all leave the sprite at 2.
  const Case cases[] = {{"left", 2}, {"right", -2}, {"mirror", -3}, {"Left", 2}, {"((", 2}, {"5", 2}};
  for (const Case& c : cases) EXPECT_EQ(facingOf(c.facing), c.scaleX) << c.facing;
  // The cell under (24, 40): column 2 and row 3, halves going up.
  field->setTile(2, 3, Area::BASE_LAYER, field->addTileIndex(rt::String("dirt")));
  // Rounding down would pick this cell, as 24 / 16 is 1.5 and 40 / 16 is 2.5. It gets dirt too, so
  // that digging the wrong cell is noticed.
  field->setTile(1, 2, Area::BASE_LAYER, field->addTileIndex(rt::String("dirt")));
  auto digger = objects_test::thing(mining::world::ObjectInfo::get(rt::String("crate")), 24, 40);
  digger->xPos = 24;
  digger->yTile = 40;
  NPCEventHandler::_addObject(digger, rt::Dynamic(rt::Xml::parseElement(rt::String("<object mine='true'/>"))),
                              field, vars);
  // A negative tile id means that the cell is now empty; the neighbour must still hold its tile.
  EXPECT_LT(field->getTileId(2, 3, Area::BASE_LAYER), 0);
  EXPECT_GE(field->getTileId(1, 2, Area::BASE_LAYER), 0);
}

// Offsets are in tiles and are added before the scaling: x 2 with offset 10 is 12 tiles, 192
// pixels, and y 3 with offset 5 is 128. As with objects, an absent y is -16 and a failing
// coordinate is 0.
TEST_F(NPCEventHandlerScenePlacementTest, StructuresStandAtTheirPixelsPlusTheOffsets) {
  struct Case {
    const char* xml;
    int32_t offX, offY, x, y;
  };
  const Case cases[] = {
      {"<structure id='hut' x='2' var='s'/>", 0, 0, 32, -16},
      {"<structure id='hut' x='2' y='3' var='s'/>", 10, 5, 192, 128},
      {"<structure id='hut' x='-0.5' y='2.5' var='s'/>", 0, 0, -8, 40},
      {"<structure id='hut' x='((' y='null' var='s'/>", 0, 0, 0, 0},
      {"<structure eval='\"h\" + \"ut\"' x='1' y='1' var='s'/>", -1, 0, 0, 16},
  };
  for (const Case& c : cases) {
    vars->remove(rt::String("s"));
    // Called directly because the offsets are arguments, not attributes, and with no player, which
    // a plain build must allow.
    NPCEventHandler::buildStructure(nullptr, field, rt::Dynamic(rt::Xml::parseElement(rt::String(c.xml))),
                                    rt::String("data/"), vars, c.offX, c.offY);
    auto s = var<Structure>("s");
    ASSERT_TRUE(s) << c.xml;
    EXPECT_EQ(s->xPos, c.x) << c.xml;
    EXPECT_EQ(s->yPos, c.y) << c.xml;
  }
  // The form that takes an id instead of an element also counts in tiles, so 3 and 4 become 48 and
  // 64.
  auto fromScript = rt::as<Structure>(NPCEventHandler::_buildStructure(nullptr, field, rt::String("hut"), 3, 4));
  ASSERT_TRUE(fromScript);
  EXPECT_EQ(fromScript->xPos, 48);
  EXPECT_EQ(fromScript->yPos, 64);
}

TEST_F(NPCEventHandlerScenePlacementTest, GenerationBuildsWithoutAPlayerAndGoesOnAfterAnUnknownId) {
  areatest::AreaFixture::defineArea(
      R"(<area id="yard"><structure id="castle" x="1" y="0"/><structure id="hut" x="3" y="-1" name="'Shed'"/>
         <action>buildStructure('hut', 6, 0)</action></area>)");
  rt::Ref<Area> yard = areatest::AreaFixture::makeArea("yard");
  ASSERT_TRUE(yard);
  auto built = yard->getStructuresById(rt::String("hut"));
  // One hut comes from the element after the unknown castle and one from the action's
  // `buildStructure`; a count of 1 would mean that generation stopped at the castle or that the
  // function built nothing.
  ASSERT_EQ(built->size(), 2u);
  EXPECT_TRUE(loggedPrefix("No structure found: castle"));
  EXPECT_FALSE(player->overStructure);
}

TEST_F(NPCEventHandlerScenePlacementTest, BuildingWhereThePlayerStandsEvaluatesItsPositionAgain) {
  // The player stands at tile (2, 3).
  areatest::AreaFixture::defineArea(R"(<area id="yard"/>)");
  auto yard = rt::make<Area>(rt::String("yard"));
  yard->init();
  // The last argument puts the hut in the yard, at the same tile as the player but in another
  // area. This has to come before the build in `field`, which sets `overStructure` and would hide
  // a wrong result here.
  NPCEventHandler::_buildStructure(player, field, rt::String("hut"), 2, 3, yard);
  EXPECT_FALSE(player->overStructure);  // built elsewhere: nothing to evaluate
  auto here = rt::as<Structure>(NPCEventHandler::_buildStructure(player, field, rt::String("hut"), 2, 3));
  ASSERT_TRUE(here);
  EXPECT_EQ(player->overStructure.get(), here.get());
  // The script function builds for the handler's player in its area.
  run("<action>built = buildStructure('hut', 5, 3)</action>", vars);
  auto built = var<Structure>("built");
  ASSERT_TRUE(built);
  EXPECT_EQ(built->xPos, 80);
  // The structure refers to its area weakly, so the area has to be locked before it can be
  // compared.
  EXPECT_EQ(rt::as<Area>(built->area.lock()).get(), field.get());
}

TEST_F(NPCEventHandlerScenePlacementTest, TheStructureCommandBuildsIntoTheAreaItNames) {
  // "area" is read through evalString: an expression or a plain id names an
  // area of the player's registry; without it the handler's area receives it.
  areatest::AreaFixture::defineArea(R"(<area id="yard"/>)");
  // The same area is named once by an expression that joins to "yard" and once by the bare id; the
  // third hut names none. The note shows that the script goes on after building elsewhere.
  run("<structure id='hut' x='2' area=\"'ya' + 'rd'\" var='a'/><structure id='hut' x='3' area='yard' var='b'/>"
      "<structure id='hut' x='4' var='c'/><action>note('after')</action>",
      vars);
  for (const char* name : {"a", "b"}) {
    auto built = var<Structure>(name);
    ASSERT_TRUE(built) << name;
    auto in = rt::as<Area>(built->area.lock());
    ASSERT_TRUE(in) << name;
    EXPECT_EQ(in->id, rt::String("yard")) << name;
    EXPECT_NE(in.get(), field.get()) << name;
  }
  EXPECT_EQ(var<Structure>("a")->xPos, 32);
  ASSERT_TRUE(var<Structure>("c"));
  EXPECT_EQ(rt::as<Area>(var<Structure>("c")->area.lock()).get(), field.get());
  // Of the three huts only `c` is in `field`, so a count above 1 would mean that a named area had
  // been ignored.
  EXPECT_EQ(huts(), 1);
  EXPECT_EQ(notes, std::vector<std::string>{"after"});
}

TEST_F(NPCEventHandlerScenePlacementTest, OnlyAHandlerThatMayActPlacesUnlessForced) {
  host();
  for (const bool before : {false, true}) {
    // The flag is false while the handler is made and takes the row's value only for the run. Even
    // with it true during the run, the crate and the first hut are not placed, so setting it late
    // does not let the handler act.
    orvexfl::TouchAdapter::__is_action_key = false;
    auto h = handler("<s><object id='crate' name='o'/><structure id='hut' x='9' var='a'/>"
                     "<structure id='hut' x='12' var='b' forceSpawn='true'/></s>",
                     vars);
    orvexfl::TouchAdapter::__is_action_key = before;
    NPCEventHandler::runAll(h);
    EXPECT_FALSE(vars->exists(rt::String("o")));
    EXPECT_FALSE(vars->exists(rt::String("a")));
    EXPECT_TRUE(var<Structure>("b"));
    // Removed so that the second pass has to build its own forced hut instead of finding the one
    // from the first.
    vars->remove(rt::String("b"));
    EXPECT_EQ(orvexfl::TouchAdapter::__is_action_key, before);
  }
  // The command itself puts the flag back, whoever calls it.
  orvexfl::TouchAdapter::__is_action_key = false;
  auto direct = handler("<s/>", vars);
  // Goes straight to the command, past `runAll`, so the flag can only have been put back by the
  // command itself.
  direct->_cmdStructure(*rt::Xml::parseElement(rt::String("<structure id='hut' x='14' var='c' forceSpawn='true'/>")));
  EXPECT_TRUE(var<Structure>("c"));
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(NPCEventHandlerScenePlacementTest, GetObjectGivesTheKeyframeSpriteToAnimate) {
  auto o = objects_test::thing(mining::world::ObjectInfo::get(rt::String("crate")), 0, 0);
  o->renderer = rt::make<lerps::LerpSpriteFL>();
  auto sprite = rt::make<lerps::LerpSpriteFL>();
  run("<structure id='hut' x='20' var='house'/>", vars);
  vars->set(rt::String("o"), rt::Dynamic(o));
  vars->set(rt::String("sprite"), rt::Dynamic(sprite));
  vars->set(rt::String("plain"), rt::Dynamic(rt::make<platform::display::Sprite>()));
  auto h = handler("<s/>", vars);
  // An object is answered with its renderer, while a keyframe sprite is answered with itself. A
  // plain display sprite, a number, an unknown name and a broken expression give nothing, and the
  // broken one is also reported.
  EXPECT_EQ(h->getObject(rt::String("o")).get(), o->renderer.get());
  EXPECT_EQ(h->getObject(rt::String("sprite")).get(), sprite.get());
  EXPECT_FALSE(h->getObject(rt::String("plain")));
  EXPECT_FALSE(h->getObject(rt::String("5")));
  EXPECT_FALSE(h->getObject(rt::String("nothing")));
  EXPECT_FALSE(h->getObject(rt::String("((")));
  EXPECT_TRUE(loggedPrefix("Script Error: "));
  rt::Ref<Structure> house = var<Structure>("house");
  ASSERT_TRUE(house);
  rt::Ref<platform::display::DisplayObject> hs = h->getObject(rt::String("house"));
  // Ties the answer to the renderer the structure really has: a sprite comes back exactly when
  // that renderer is a keyframe sprite, and the test does not settle which it is.
  EXPECT_EQ(static_cast<bool>(hs), static_cast<bool>(rt::as<lerps::LerpSpriteBase>(house->getRenderer())));
}

TEST_F(NPCEventHandlerScenePlacementTest, TheSignpostOfTheDataStagesItsSceneAndGoesOn) {
  auto loaders = rt::make<rt::DynStringMap>();
  // The loaders have to be registered before the definitions are read, because `loadCoreDefs` is
  // handed this map to work with.
  mining::Main::addActionEntries(loaders);
  playertest::loadCoreArt("staging_tiles.png", 16, 16, "staging_tiles.xml");
  minetest::loadCoreDefs(loaders, "events_staging.xml");
  field->renderer = rt::make<mining::renderer::AreaRenderer>();
  rt::Ref<mining::world::ObjectInfo> info = mining::world::ObjectInfo::get(rt::String("staging_signpost"));
  ASSERT_TRUE(info);
  // The signpost stands at tile -9, so the crate checked below, eight tiles further on, is at tile
  // -1, which is -16 pixels.
  rt::Ref<mining::world::Object> post = info->create(rt::Dynamic(-9 * 16), rt::Dynamic(0));
  field->addObject(post);
  // Counts the calls of the completion callback; it must still be 0 at the end, since the script
  // is then waiting for a placement and has not finished.
  int ended = 0;
  mining::Main::runEvent(rt::String("operate"), nullptr, info->xml, rt::Dynamic(post), rt::nativeFunction([&](rt::Args) {
                           ++ended;
                           return rt::Dynamic();
                         }),
                         vars, nullptr);
  EXPECT_TRUE(vars->get(rt::String("stagedBlock")).as<platform::display::DisplayObject>());
  EXPECT_TRUE(vars->get(rt::String("stagedWall")).as<orvexfl::TileLayer>());
  EXPECT_TRUE(vars->get(rt::String("stagedLantern")).as<tiles::render::PlayAnimation>());
  auto crate = vars->get(rt::String("stagedCrate")).as<mining::world::Object>();
  ASSERT_TRUE(crate);
  EXPECT_EQ(vars->get(rt::String("stagedCrateX")).toInt(), -1 * 16);  // eight tiles east of the signpost
  EXPECT_EQ(vars->get(rt::String("lastPlacedCrate")).as<mining::world::Object>().get(), crate.get());
  ASSERT_TRUE(var<Structure>("stagedPlinth"));
  EXPECT_EQ(vars->get(rt::String("stagedPlinthY")).toInt(), -16);
  // Last the script waits for the miner to place a plinth.
  EXPECT_FALSE(vars->exists(rt::String("placedPlinth")));
  EXPECT_EQ(ended, 0);
  mining::renderer::AreaRenderer& shown = *field->renderer;
  // Child 0 is drawn behind its siblings, so the wall has to lie beneath everything else staged in
  // that layer.
  EXPECT_EQ(shown.tiles->getChildIndex(vars->get(rt::String("stagedWall")).as<platform::display::DisplayObject>()), 0);
  EXPECT_EQ(shown.tiles->get_numChildren(), 6);  // block, wall, wrapped lantern, glowing block, bird, beetle
  EXPECT_EQ(shown.over_objects->get_numChildren(), 1);
  // Both logs must be clean, since a misspelt expression or tile name in the data could otherwise
  // pass unnoticed beside the checks above.
  EXPECT_FALSE(loggedPrefix("Script Error"));
  EXPECT_FALSE(loggedPrefix("No Tile found"));
  field->renderer = nullptr;
}

}  // namespace

// Staged tile sprites: where a "tile" element puts its sprite, the world
// types it may create, its wrappers, alpha, scale, mirroring and tint, a
// group drawn as one batch, the still and animated pictures of one tile
// with their starting frame, the "tile" command's layers, and nothing left
// alive once the sprites are dropped.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/npc/support/CommandFixtureC.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/support/CoreArt.hpp"
#include "mining/world/types/Bird.hpp"
#include "mining/world/types/Random.hpp"
#include "orvexfl/GlowSprite.hpp"
#include "orvexfl/TileLayer.hpp"
#include "platform/display/Sprite.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace {

using mining::npc::NPCEventHandler;
using platform::display::DisplayObject;

// Checks the sprites that NPCEventHandler makes from "tile" elements, mostly through tables of
// attributes with the expected result. The tile helper goes through addTile, which places, wraps
// and dresses the sprite, while picture calls makeTile for the bare drawing of one fixed tile. The
// command test instead runs whole scripts and looks at the renderer's layers. Attribute
// expressions are evaluated against the shared map in vars. Some tests also set static hooks or
// the field's renderer, which have to be put back by hand.
class NPCEventHandlerTileSpritesTest : public npctest::CommandFixtureC {
 protected:
  void SetUp() override {
    CommandFixtureC::SetUp();
    playertest::loadCoreArt("staging_tiles.png", 16, 16, "staging_tiles.xml");
    vars = scriptVars();
    // Lets an attribute written as nan evaluate to a real NaN; without this entry it would be an
    // unknown name and test a failing expression instead.
    vars->set(rt::String("nan"), rt::Dynamic(std::numeric_limits<double>::quiet_NaN()));
  }
  void TearDown() override {
    // The map can hold sprites that commands bound by name, so it lets go of them before the base
    // fixture is taken down.
    vars = nullptr;
    CommandFixtureC::TearDown();
  }
  rt::Ref<DisplayObject> tile(const std::string& xml, bool withArea = false, double y = -1) {
    // Without withArea the element gets no area, which also rules out world types. y is the row
    // used when the element has no "y" attribute.
    return NPCEventHandler::addTile(withArea ? field : nullptr, rt::Xml::parseElement(rt::String(xml)), vars, y);
  }
  rt::Ref<DisplayObject> picture(const std::string& xml) {
    // The tile is fixed here, so the elements passed in need no id.
    return NPCEventHandler::makeTile(tiles::Tile::get(rt::String("staging_lantern")),
                                     rt::Xml::parseElement(rt::String(xml)), vars);
  }
  rt::Ref<rt::DynStringMap> vars;
};

TEST_F(NPCEventHandlerTileSpritesTest, TilesStandAtTheirPixelsAndHalfAPixelGoesUp) {
  struct Case {
    const char* xml;
    double defaultY, x, y;
  };
  // Pixels are the value times 16, rounded: 2.5 gives 40, and -0.03125 gives -0.5, which goes up
  // to 0. The default row stands in only for a missing "y"; one that is null, NaN or fails to
  // parse gives 0, not -16. The last row gets its id from an expression.
  const Case cases[] = {
      {"<tile id='staging_block'/>", -1, 0, -16},              // the scene's default row
      {"<tile id='staging_block'/>", 0, 0, 0},                 // a vehicle's default row
      {"<tile id='staging_block' x='2.5' y='1'/>", -1, 40, 16},
      {"<tile id='staging_block' x='-0.03125'/>", -1, 0, -16},
      {"<tile id='staging_block' x='-0.5' y='2.5'/>", -1, -8, 40},
      {"<tile id='staging_block' x='nan' y='nan'/>", -1, 0, 0},  // not a number stands at 0
      {"<tile id='staging_block' x='null' y='((('/>", -1, 0, 0},
      {"<tile eval='\"staging_\" + \"block\"' x='1'/>", -1, 16, -16},
  };
  for (const Case& c : cases) {
    rt::Ref<DisplayObject> s = tile(c.xml, false, c.defaultY);
    ASSERT_TRUE(rt::as<orvexfl::TileLayer>(s)) << c.xml;
    EXPECT_EQ(s->get_x(), c.x) << c.xml;
    EXPECT_EQ(s->get_y(), c.y) << c.xml;
  }
  // Comes from the unparsable "y" in the table: the error is logged, yet the sprite is still made.
  EXPECT_TRUE(loggedPrefix("Script Error: "));
  EXPECT_FALSE(tile("<tile id='no_such_tile'/>"));
  EXPECT_TRUE(logged("No Tile found: no_such_tile"));
  // With neither an id nor an expression for one there is no tile to draw, so the result is null.
  EXPECT_FALSE(tile("<tile x='1'/>"));
}

TEST_F(NPCEventHandlerTileSpritesTest, WorldTypesComeFromTheirRegistryByTheCapitalisedName) {
  struct Case {
    const char* type;
    bool withArea;
    const char* made;  // "Bird", "Random" or "" for the plain tile
  };
  // The first letter is raised and the others lowered before the lookup, so "rANDOM" finds
  // "Random". A name the registry lacks, such as "dragon", falls back to the plain tile instead of
  // failing, and so does a known type when no area is given.
  const Case cases[] = {{"bird", true, "Bird"},    {"Bird", true, "Bird"},  {"BIRD", true, "Bird"},
                        {"random", true, "Random"}, {"rANDOM", true, "Random"}, {"dragon", true, ""},
                        {"types.Random", true, ""}, {"", true, ""},         {"bird", false, ""}};
  for (const Case& c : cases) {
    rt::Ref<DisplayObject> s =
        tile(std::string("<tile id='bird' x='3' y='-2' type='") + c.type + "' fromX='1' toX='5'/>", c.withArea);
    ASSERT_TRUE(s) << c.type;
    const std::string made = rt::as<mining::world::types::Bird>(s)     ? "Bird"
                             : rt::as<mining::world::types::Random>(s) ? "Random"
                                                                       : "";
    EXPECT_EQ(made, c.made) << c.type;
    // A world type stands at the centre of its cell; a plain tile at its corner.
    EXPECT_EQ(s->get_x(), made.empty() ? 48 : 56) << c.type;
    EXPECT_EQ(s->get_y(), made.empty() ? -32 : -24) << c.type;
  }
  auto bird = rt::as<mining::world::types::Bird>(tile("<tile id='bird' type='bird' fromX='1' toX='5'/>", true));
  ASSERT_TRUE(bird);
  // The flight limits stay in cells: 1 and 5 are not turned into pixels.
  EXPECT_EQ(bird->fromX, 1);
  EXPECT_EQ(bird->toX, 5);
  EXPECT_EQ(bird->get_area().get(), field.get());
  EXPECT_EQ(NPCEventHandler::worldTypeName(rt::String("bIRD")).std(), "Bird");
}

TEST_F(NPCEventHandlerTileSpritesTest, WrappersHoldTheTileAndTheOutermostIsDressed) {
  // "lerp": the position on the tile, scale and mirroring on the wrapper at the origin.
  rt::Ref<DisplayObject> s = tile("<tile id='staging_block' x='2' y='0' lerp='true' glow='true' scale='2' flip='true'/>");
  auto wrapper = rt::as<lerps::LerpSpriteFL>(s);
  ASSERT_TRUE(wrapper);
  ASSERT_EQ(wrapper->get_numChildren(), 1);
  rt::Ref<DisplayObject> inner = wrapper->getChildAt(0);
  // The element asks for both "lerp" and "glow", but the child is the bare tile layer: the lerp
  // wrapper takes the place of the glow one.
  EXPECT_TRUE(rt::as<orvexfl::TileLayer>(inner));
  EXPECT_EQ(inner->get_x(), 32);
  EXPECT_EQ(wrapper->get_x(), 0);
  // The scale of 2 applies to both axes and the flip then negates only x. Since the tile sits at
  // 32 inside the wrapper, its origin lands at 32 * -2 = -64 in the wrapper's parent.
  EXPECT_EQ(wrapper->get_scaleX(), -2);
  EXPECT_EQ(wrapper->get_scaleY(), 2);
  // The child keeps scale 1; if it were scaled too, the tile would show at four times its size.
  EXPECT_EQ(inner->get_scaleX(), 1);
  // "glow" wraps a still tile or a group, never a keyframe sprite.
  struct Case {
    const char* xml;
    bool glow;
  };
  const Case cases[] = {{"<tile id='staging_block' glow='true'/>", true},
                        {"<tile group='true' glow='true'><tile id='staging_block'/></tile>", true},
                        {"<tile id='staging_lantern' animation='staging_lantern.flicker' glow='true'/>", false},
                        {"<tile id='staging_block' glow='yes'/>", false}};
  for (const Case& c : cases) {
    rt::Ref<DisplayObject> g = tile(c.xml);
    // The cast to bool turns the reference into a plain yes or no to compare with the table. The
    // last row shows that "yes" does not count as true.
    EXPECT_EQ(static_cast<bool>(rt::as<orvexfl::GlowSprite>(g)), c.glow) << c.xml;
    if (c.glow) { EXPECT_EQ(rt::as<orvexfl::GlowSprite>(g)->get_numChildren(), 1); }
  }
  // The element's animations start on the keyframe sprite: the pulse begins
  // at half alpha (its random phase pinned to the start of the first leg).
  NPCEventHandler::phaseRandom = [] { return 0.0; };
  EXPECT_EQ(tile("<tile id='staging_block' lerp='true' alphaPulse='true'/>")->get_alpha(), 0.5);
  // The hook is static and would pin the phase for later tests as well. Only an EXPECT stands
  // between setting and clearing it, so a failed check still gets here.
  NPCEventHandler::phaseRandom = nullptr;
}

TEST_F(NPCEventHandlerTileSpritesTest, AlphaScaleAndFlipActOnTheReturnedSprite) {
  struct Case {
    const char* attrs;
    double alpha, scaleX, scaleY;
  };
  // The fallbacks differ. An alpha that fails, is NaN or is a text gives 0, so the sprite is
  // invisible, while a scale that is no number leaves the size at 1. A missing alpha means 1. The
  // flip must be exactly "true" in lower case.
  const Case cases[] = {
      {"alpha='0.25'", 0.25, 1, 1},        {"alpha='((('", 0, 1, 1},         {"alpha='nan'", 0, 1, 1},
      {"alpha='\"half\"'", 0, 1, 1},       {"scale='3'", 1, 3, 3},           {"scale='big'", 1, 1, 1},
      {"scale='2' flip='true'", 1, -2, 2}, {"flip='TRUE'", 1, 1, 1},         {"", 1, 1, 1},
  };
  for (const Case& c : cases) {
    rt::Ref<DisplayObject> s = tile(std::string("<tile id='staging_block' ") + c.attrs + "/>");
    ASSERT_TRUE(s) << c.attrs;
    EXPECT_EQ(s->get_alpha(), c.alpha) << c.attrs;
    EXPECT_EQ(s->get_scaleX(), c.scaleX) << c.attrs;
    EXPECT_EQ(s->get_scaleY(), c.scaleY) << c.attrs;
  }
  // An animated tile in a wrapper gets its alpha twice: on the animation and on the wrapper.
  auto twice = rt::as<lerps::LerpSpriteFL>(
      tile("<tile id='staging_lantern' animation='staging_lantern.flicker' alpha='0.5' lerp='true'/>"));
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->get_alpha(), 0.5);
  // The two alphas multiply when drawn, so this tile shows at 0.5 * 0.5 = 0.25.
  EXPECT_EQ(twice->getChildAt(0)->get_alpha(), 0.5);
}

TEST_F(NPCEventHandlerTileSpritesTest, TintSetsTheColourMultipliersOnlyWhenAsked) {
  struct Case {
    const char* attrs;
    double r, g, b;
  };
  // Each multiplier is the channel times the scale over 255. Without "colorScale" the scale is
  // 1.5, so ff gives 1.5; one that cannot be read counts as 1. For 8040ff at 0.5, red is 128 * 0.5
  // / 255, about 0.25. A colour that cannot be read counts as black. A "tint" attribute overrides
  // the presence of a colour, so false or a failing expression leaves the sprite untinted.
  const Case cases[] = {
      {"", 1, 1, 1},
      {"color='ffffff' colorScale='1'", 1, 1, 1},
      {"color='ff0000'", 1.5, 0, 0},
      {"colorScale='2'", 0, 0, 0},  // a scale without a colour tints to black
      {"color='8040ff' colorScale='0.5'", 0x80 * 0.5 / 255, 0x40 * 0.5 / 255, 0.5},
      {"color='zz'", 0, 0, 0},
      {"color='00ff00' colorScale='nan-ish'", 0, 1, 0},
      {"tint='true' color='0000ff'", 0, 0, 1.5},
      {"tint='false' color='ff0000'", 1, 1, 1},
      {"tint='1' color='ff0000'", 1, 1, 1},  // only the boolean true tints
      {"tint='((' color='ff0000'", 1, 1, 1},
  };
  for (const Case& c : cases) {
    // Every row carries an alpha of 0.5, so the checks below can show that tinting neither resets
    // it nor moves it into the colour transform.
    rt::Ref<DisplayObject> s = tile(std::string("<tile id='staging_block' alpha='0.5' ") + c.attrs + "/>");
    ASSERT_TRUE(s) << c.attrs;
    rt::Ref<platform::geom::ColorTransform> ct = s->getColorTransform();
    EXPECT_DOUBLE_EQ(ct->redMultiplier, c.r) << c.attrs;
    EXPECT_DOUBLE_EQ(ct->greenMultiplier, c.g) << c.attrs;
    EXPECT_DOUBLE_EQ(ct->blueMultiplier, c.b) << c.attrs;
    EXPECT_EQ(ct->alphaMultiplier, 1) << c.attrs;
    EXPECT_EQ(s->get_alpha(), 0.5) << c.attrs;
  }
}

TEST_F(NPCEventHandlerTileSpritesTest, AGroupIsOneLayerDrawnInOneBatch) {
  // A real boolean, as a child's "if" demands: the number 1 and the text 'true' in the element
  // below do not pass.
  vars->set(rt::String("shown"), rt::Dynamic(true));
  rt::Ref<DisplayObject> s = tile(
      "<tile group='true' x='1' y='2' id='staging_lantern' type='bird'>"
      "<tile id='staging_block'/>"
      "<tile id='staging_block' tile_x='1' offsetX='1' if='shown'/>"
      "<tile id='staging_block' offsetX='2' offsetY='-0.5' tile_y='nan'/>"
      "<tile id='staging_block' if='1'/><tile id='staging_block' if=\"'true'\"/>"
      "<tile id='staging_block' if='false'/><tile id='staging_block' if='((('/>"
      "<tile id='no_such_tile'/><tile/><other id='staging_block'/></tile>",
      true);
  auto layer = rt::as<orvexfl::TileLayer>(s);
  // The group's own "id" and "type" are ignored: even with an area given, the result is a tile
  // layer and no bird.
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->get_numChildren(), 0);  // no sprite per child
  EXPECT_EQ(layer->handler->__drawCalls, 1);
  EXPECT_EQ(layer->get_x(), 16);
  EXPECT_EQ(layer->get_y(), 32);
  // A child with an unknown id is reported and skipped; the group itself is still made.
  EXPECT_TRUE(logged("No Tile found: no_such_tile"));
  EXPECT_FALSE(loggedPrefix("Script Error: "));  // a failing "if" only skips its child
  // Nothing to draw still gives a sprite.
  auto empty = rt::as<orvexfl::TileLayer>(tile("<tile group='true'><tile id='staging_block' if='false'/></tile>"));
  ASSERT_TRUE(empty);
  // The batch is left out altogether when no child remains, instead of being drawn empty.
  EXPECT_EQ(empty->handler->__drawCalls, 0);
}

TEST_F(NPCEventHandlerTileSpritesTest, TilePicturesAreStillOrAnimated) {
  struct Case {
    const char* xml;
    const char* kind;  // "still", "play" (advancing) or "frame" (a frame shown without advancing)
  };
  // An "animation" or "animationEval" decides between still and animated; "fps" and "startFrame"
  // alone change nothing. An fps that is 0 or fails to evaluate keeps the animated renderer but
  // stops it from advancing, and "renderer" has no say in this.
  const Case cases[] = {
      {"<tile tile_x='1' fps='8' startFrame='0.5'/>", "still"},
      {"<tile animation='staging_lantern.flicker'/>", "play"},
      {"<tile animationEval='\"staging_lantern.\" + \"flicker\"'/>", "play"},
      {"<tile animation='staging_lantern.flicker' fps='0'/>", "frame"},
      {"<tile animation='staging_lantern.flicker' fps='((('/>", "frame"},
      {"<tile animation='staging_lantern.flicker' renderer='static'/>", "play"},
  };
  for (const Case& c : cases) {
    rt::Ref<DisplayObject> s = picture(c.xml);
    // The order of the casts matters: a playing picture also passes as a TileAnimationRenderer, so
    // the narrower type has to be asked first or "play" would read as "frame".
    const std::string kind = rt::as<tiles::render::PlayAnimation>(s)            ? "play"
                             : rt::as<tiles::render::TileAnimationRenderer>(s) ? "frame"
                             : rt::as<orvexfl::TileLayer>(s)                   ? "still"
                                                                               : "?";
    EXPECT_EQ(kind, c.kind) << c.xml;
    // The bare picture stays at the origin; giving it a position is left to addTile.
    EXPECT_EQ(s->get_x(), 0) << c.xml;
    EXPECT_EQ(s->get_y(), 0) << c.xml;
  }
  // Offsets are tiles: half a tile to the right is 8 pixels, on the still path and in a group.
  for (const char* xml : {"<tile offsetX='0.5' offsetY='-1'/>",
                          "<tile group='true'><tile id='staging_lantern' offsetX='0.5' offsetY='-1'/></tile>"}) {
    // A group goes through addTile, which also moves the sprite to row -1. That does not disturb
    // the comparison, because the bounds below are taken in each sprite's own space.
    rt::Ref<DisplayObject> moved = std::string(xml).find("group") == std::string::npos ? picture(xml) : tile(xml);
    rt::Ref<DisplayObject> plain = picture("<tile/>");
    auto a = moved->getBounds(moved), b = plain->getBounds(plain);
    // Subtracting the plain picture's bounds cancels any margin in the art, leaving only the
    // offset: 0.5 * 16 = 8, and -1 * 16 = -16 below.
    EXPECT_EQ(a->x - b->x, 8) << xml;
    EXPECT_EQ(a->y - b->y, -16) << xml;
    // Guards the comparison itself: a plain picture that drew nothing would be no measure for the
    // offsets.
    EXPECT_GT(b->width, 0) << xml;
  }
  auto eval = rt::as<tiles::render::TileAnimationRenderer>(picture("<tile animationEval='flicker_name'/>"));
  ASSERT_TRUE(eval);  // an evaluation that is no text names the animation by its own text
  EXPECT_EQ(eval->animation.std(), "flicker_name");
  // With no "fps" on the element the step is 5/60, a twelfth of a frame.
  EXPECT_EQ(rt::as<tiles::render::TileAnimationRenderer>(picture("<tile animation='staging_lantern.flicker'/>"))
                ->deltaFrame,
            5.0 / 60);
}

TEST_F(NPCEventHandlerTileSpritesTest, TheStartFrameIsAShareOfTheLengthAndWrapsAround) {
  // Two frames but a length of 0, for the last loop: a share of such a length gives no usable
  // frame to start from.
  tiles::TileAnimation::setAnimation(rt::String("staging_flat"),
                                     rt::Xml::parseElement(rt::String("<animation x='0' count='2' length='0'/>")));
  struct Case {
    const char* attrs;
    double share;  // of the maximum frame; -1: frame 0 whatever the maximum
  };
  // Whole turns are dropped, so 1.25 starts at a quarter, and a negative share counts back from
  // the end, so -0.25 starts at three quarters. Null, NaN and a failing expression all start at 0.
  const Case cases[] = {{"startFrame='0.5'", 0.5},   {"startFrame='1.25'", 0.25}, {"startFrame='-0.25'", 0.75},
                        {"startFrame='null'", 0},    {"startFrame='((('", 0},     {"startFrame='nan'", 0},
                        {"", 0}};
  for (const Case& c : cases) {
    auto s = rt::as<tiles::render::TileAnimationRenderer>(
        picture(std::string("<tile animation='staging_lantern.flicker' fps='8' ") + c.attrs + "/>"));
    ASSERT_TRUE(s) << c.attrs;
    // The expected frame is worked out from the renderer's own maximum, so the table holds shares
    // and does not depend on the animation's length.
    EXPECT_DOUBLE_EQ(s->frame, c.share * s->getMaxFrame()) << c.attrs;
  }
  // An animation without a usable length shows its first frame.
  for (const char* fps : {"8", "0"}) {
    // The two rates cover both paths, the advancing picture and the one that stands still.
    auto flat = rt::as<tiles::render::TileAnimationRenderer>(
        picture(std::string("<tile animation='staging_flat' startFrame='0.5' fps='") + fps + "'/>"));
    ASSERT_TRUE(flat) << fps;
    EXPECT_EQ(flat->frame, 0) << fps;
    EXPECT_EQ(flat->current, 0) << fps;
  }
}

TEST_F(NPCEventHandlerTileSpritesTest, TheTileCommandNamesAndLayersItsSprite) {
  // The command adds sprites only to an area that is on the screen, so the field needs a renderer
  // for this test.
  field->renderer = rt::make<mining::renderer::AreaRenderer>();
  mining::renderer::AreaRenderer& shown = *field->renderer;
  auto earlier = rt::make<platform::display::Sprite>();
  // A sprite already in the layer, so that "behind" has something to go beneath.
  shown.tiles->addChild(earlier);
  run("<tile id='staging_block' name='a'/>"
      "<tile id='staging_block' onTop='true' name='b'/>"
      "<tile id='staging_block' top='true' back='true' name='c'/>"
      "<tile id='staging_block' behind='true' name='d'/>"
      "<tile id='no_such_tile' name='e'/>"
      "<tile group='true' name='f'/>"
      "<tile id='staging_block' name='g' onTop='yes'/><tile id='staging_block' name='g'/>"
      "<action>note('on')</action>",
      vars);
  auto named = [&](const char* n) { return vars->get(rt::String(n)).as<DisplayObject>(); };
  EXPECT_EQ(named("a")->get_parent().get(), shown.tiles.get());
  EXPECT_EQ(named("b")->get_parent().get(), shown.over_objects.get());
  // "back" wins when an element asks for both "top" and "back".
  EXPECT_EQ(named("c")->get_parent().get(), shown.back.get());
  EXPECT_EQ(shown.tiles->getChildIndex(named("d")), 0);  // beneath everything already there
  EXPECT_EQ(shown.tiles->getChildIndex(earlier), 1);
  // No sprite was made for the unknown id, so no variable is bound; the note checked further down
  // shows that the script still ran to its end.
  EXPECT_FALSE(vars->exists(rt::String("e")));
  EXPECT_EQ(named("f")->get_parent().get(), shown.tiles.get());
  // The later sprite of one name is the variable; both stay shown.
  EXPECT_EQ(shown.tiles->getChildIndex(named("g")), shown.tiles->get_numChildren() - 1);
  // The earlier sprite, a, d, f and both sprites named g; b and c went to other layers. The first
  // g landed here because "yes" is not true for "onTop".
  EXPECT_EQ(shown.tiles->get_numChildren(), 6);
  EXPECT_EQ(notes, std::vector<std::string>{"on"});
  // A handler that may not act adds nothing.
  host();
  orvexfl::TouchAdapter::__is_action_key = false;
  run("<tile id='staging_block' name='h'/>", vars);
  EXPECT_FALSE(vars->exists(rt::String("h")));
  // Takes the field off the screen again. The reference shown points into this renderer and must
  // not be used after this line.
  field->renderer = nullptr;
}

TEST_F(NPCEventHandlerTileSpritesTest, DroppedSceneTilesLeaveNothingAlive) {
  // One element for each way a sprite is built: two world types, the lerp wrapper with running
  // animations, a keyframe picture and a glowing group.
  const char* const kinds[] = {
      "<tile id='bird' type='bird' fromX='0' toX='4'/>",
      "<tile id='beetle' type='random' fade='true'/>",
      "<tile id='staging_block' lerp='true' alphaPulse='true' bob='true'/>",
      "<tile id='staging_lantern' animation='staging_lantern.flicker' startFrame='0.5' glow='true'/>",
      "<tile group='true' glow='true'><tile id='staging_block'/><tile id='staging_block' offsetX='1'/></tile>",
  };
  testsupport::expectNoLiveGrowth([&] {
    for (const char* xml : kinds) {
      // The area is needed for the first two kinds, which would otherwise become plain tiles and
      // leave the world types untested. The sprite is let go at the end of each round, before the
      // helper compares the counts.
      rt::Ref<DisplayObject> s = tile(xml, true);
      // A failed ASSERT leaves only the lambda, not the whole test.
      ASSERT_TRUE(s) << xml;
    }
  });
}

}  // namespace

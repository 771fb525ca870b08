// Background layers: what a layer element and its children build, how the
// tile images are batched, and how a layer on the stage follows the area
// view every frame: parallax, drift, repeats, zoom, depth and fade.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SkyLayerFixture.hpp"
#include "mining/renderer/Clouds.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/ParallaxLayer.hpp"
#include "mining/renderer/PosSprite.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "mining/world/Interior.hpp"
#include "mining/world/RideableInfo.hpp"
#include "mining/world/RideableObject.hpp"
#include "orvexfl/TileLayer.hpp"
#include "platform/display/Graphics.hpp"
#include "runtime/Throw.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::renderer::test {
namespace {

using platform::display::DisplayObject;
using platform::display::Sprite;
using platform::geom::Rectangle;

// Builds single layers around the fixture's view and checks them in two stages. The make helper
// applies the attributes of a layer element, and build hands over the children and finishes the
// layer, after which the display list can be inspected. Tests of the per-frame step then put the
// layer on the stage with shown, move or zoom the view, run frames and read back position, scale,
// alpha and visibility. View and zoom must be set before shown, because a layer has already placed
// itself when shown returns.
class ParallaxLayerTest : public SkyLayerTest {
 protected:
  // The defaults describe a layer that moves one to one with the view, does not drift and has no
  // bounds to fade at. The depth limit of 100 tiles is 1600 pixels, far below the views used here,
  // so a layer is not hidden by accident. An empty string passes a null element instead of being
  // parsed.
  rt::Ref<ParallaxLayer> make(const std::string& layerXml, double percent = 1, double scroll = 0,
                              double percentY = 1, rt::Ref<Rectangle> bounds = nullptr, int32_t maxDepth = 100) {
    return rt::make<ParallaxLayer>(view, percent, scroll, percentY, bounds, maxDepth,
                                   layerXml.empty() ? nullptr : xml(layerXml));
  }
  // Hands every child element of the layer element to the layer, then finishes it.
  static bool build(ParallaxLayer& layer, const std::string& layerXml, const std::string& base = "") {
    // The nodes walked below are pugi handles that do not own their document, so the parsed
    // element is held in a local for the whole loop.
    auto e = xml(layerXml);
    for (const pugi::xml_node& n : e->node().children()) layer.addElement(e->wrap(n), rt::String(base));
    return layer.finish();
  }
  static int32_t stoneIndex() { return 1; }  // "stone" is cell (1, 0) of the 4-column sheet "ground"
};

// The last case fixes how bad values are read: a height that is no number becomes 0 rather than
// the default 1, and switches written as "yes" or "1" stay off. None of this is logged, unlike a
// bad width.
TEST_F(ParallaxLayerTest, TheLayerElementSetsSizeScaleAndSwitches) {
  struct Case {
    const char* xml;
    int32_t width, height;
    bool lockY, forceLoop;
    double scale;
    const char* id;
  } cases[] = {
      {"", 1, 1, false, false, 1, nullptr},
      {"<layer/>", 1, 1, false, false, 1, nullptr},
      {"<layer layerWidth='300' layerHeight='40' scale_py='true' forceLoop='true' scale='0.5' id='hills'/>", 300, 40,
       true, true, 0.5, "hills"},
      {"<layer layerHeight='tall' scale_py='yes' forceLoop='1'/>", 1, 0, false, false, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto l = make(c.xml);
    EXPECT_EQ(l->_width, c.width);
    EXPECT_EQ(l->_height, c.height);
    EXPECT_EQ(l->lockY, c.lockY);
    EXPECT_EQ(l->forceLoop, c.forceLoop);
    EXPECT_EQ(l->scale, c.scale);
    EXPECT_EQ(l->id.isNull(), c.id == nullptr);
    if (c.id) { EXPECT_EQ(l->id, rt::String(c.id)); }
    // A null minLoop means that the looping sprite is not clamped, so it must be told apart from a
    // clamp starting at 0.
    EXPECT_TRUE(l->minLoop.isNull());
    EXPECT_EQ(l->offsetY, 0);
  }
  EXPECT_TRUE(logLines().empty());
}

TEST_F(ParallaxLayerTest, ALayerWidthOfNoneOrLessIsLoggedAndTheDefaultKept) {
  for (const char* w : {"0", "-16", "wide"}) {
    SCOPED_TRACE(w);
    // The log is emptied for each width, so that a warning from an earlier case cannot satisfy the
    // check below.
    logLines().clear();
    auto l = make(std::string("<layer layerWidth='") + w + "'/>");
    EXPECT_EQ(l->_width, 1);
    EXPECT_TRUE(logged(std::string("Warning: Bad layerWidth: ") + w));
  }
}

TEST_F(ParallaxLayerTest, RectanglesGoToTheLayerOrItsLoopingSprite) {
  auto l = make("<layer/>");
  // The first rectangle has no "loop" and lands on the layer itself; the second makes the looping
  // sprite. The unknown element between them and the end is passed over without spoiling the
  // result.
  EXPECT_TRUE(build(*l,
                    "<layer><rect color='ff8000' width='20' height='10' alpha='0.5' x='3' y='4'/>"
                    "<rect width='5' height='5' loop='true'/><other/></layer>"));
  // The two children are the plain rectangle and the looping sprite, which counts as one child
  // however much it holds.
  ASSERT_EQ(l->get_numChildren(), 2);
  rt::Ref<DisplayObject> plain = l->getChildAt(0);
  EXPECT_EQ(plain->get_x(), 3);
  EXPECT_EQ(plain->get_y(), 4);
  EXPECT_EQ(plain->get_alpha(), 0.5);
  auto fill = rt::cast<Sprite>(plain)->get_graphics()->__commands();
  ASSERT_FALSE(fill.empty());
  EXPECT_EQ(fill[0].color, 0xff8000);
  ASSERT_NE(l->layer, nullptr);
  EXPECT_EQ(l->getChildAt(1).get(), l->layer.get());
  EXPECT_EQ(l->layer->get_numChildren(), 1);

  // forceLoop and a drifting layer send everything into the looping sprite.
  auto forced = make("<layer forceLoop='true'/>");
  build(*forced, "<layer><rect width='5' height='5'/></layer>");
  auto drifting = make("<layer/>", 1, 0.5);
  build(*drifting, "<layer><rect width='5' height='5'/></layer>");
  for (auto* x : {forced.get(), drifting.get()}) {
    ASSERT_NE(x->layer, nullptr);
    EXPECT_EQ(x->get_numChildren(), 1);
    EXPECT_EQ(x->layer->get_numChildren(), 1);
  }
}

// Unknown elements do not throw, but finish answers false, which tells the caller that there is
// nothing to place.
TEST_F(ParallaxLayerTest, ALayerOfUnknownElementsShowsNothing) {
  auto l = make("<layer/>");
  EXPECT_FALSE(build(*l, "<layer><mountain/><sea/></layer>"));
  EXPECT_EQ(l->get_numChildren(), 0);
}

TEST_F(ParallaxLayerTest, NodesThatAreNoElementsAreRefused) {
  auto l = make("<layer/>");
  auto text = xml("<layer>some text</layer>")->firstChild();
  try {
    l->addElement(text, rt::String(""));
    FAIL() << "no throw";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString(), rt::String("Bad node type, expected Element but found PCData"));
  }
}

// The size grows to the far edge of the image: 10 + 16 = 26 wide and 5 + 16 = 21 high. A capped
// image leaves the size at 1 by 1. "dy" is added to the drawn offset, 5 + 30 = 35, but not to the
// height, which stays 21.
TEST_F(ParallaxLayerTest, TileImagesCountForTheSizeUnlessCappedAndShiftByDy) {
  struct Case {
    const char* tile;
    int32_t width, height, offX, offY;
  } cases[] = {
      {"<tile id='stone' offsetX='10' offsetY='5'/>", 26, 21, 10, 5},
      {"<tile id='stone' offsetX='10' offsetY='5' cap='left'/>", 1, 1, 10, 5},
      {"<tile id='stone' offsetY='5' dy='30'/>", 16, 21, 0, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tile);
    auto l = make("<layer/>");
    l->addElement(xml(c.tile), rt::String(""));
    EXPECT_EQ(l->_width, c.width);
    EXPECT_EQ(l->_height, c.height);
    // Tile images wait in this list until finish turns them into batches, so it is read here
    // before finish is called.
    ASSERT_NE(l->_tiles, nullptr);
    ASSERT_EQ(l->_tiles->length(), 1);
    EXPECT_EQ(l->_tiles->items()[0]->offX, c.offX);
    EXPECT_EQ(l->_tiles->items()[0]->offY, c.offY);
  }
}

// A tile image repeats unless it says loop='false'. Repeats are placed from the right edge of the
// 256 wide view. With a repeat of 400 and offsetX 200 the first draw is at 256 - 400 + 200 = 56;
// its right edge, 72, is past 0, so a second draw follows one repeat to the left, at 56 - 400 =
// -344.
TEST_F(ParallaxLayerTest, FinishBatchesPlainAndRepeatingTileImages) {
  const auto* ground = sheet("ground");
  const int32_t s = stoneIndex();
  struct Case {
    const char* layer;
    const char* tiles;
    std::vector<tiletest::Drawn> plain, repeating;
  } cases[] = {
      // 256 - 16 = 240: drawn at 240 and once more one width (16) to the left.
      {"<layer/>", "<tile id='stone'/>", {}, {{ground, 240, 0, s}, {ground, 224, 0, s}}},
      {"<layer/>", "<tile id='stone' loop='false' offsetX='7' offsetY='2'/>", {{ground, 7, 2, s}}, {}},
      // A repeat 400 wide: off = -144, the right edge stays left of 0, so one draw.
      {"<layer layerWidth='400'/>", "<tile id='stone'/>", {}, {{ground, -144, 0, s}}},
      {"<layer layerWidth='400'/>", "<tile id='stone' offsetX='200'/>", {}, {{ground, 56, 0, s}, {ground, -344, 0, s}}},
      // Caps: left of the first repeat and at the right edge of the view.
      {"<layer layerWidth='100'/>", "<tile id='stone' cap='left'/><tile id='stone' cap='right' offsetY='3'/>", {},
       {{ground, 156 - 100 - 16, 0, s}, {ground, 256, 3, s}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layer) + c.tiles);
    auto l = make(c.layer);
    EXPECT_TRUE(build(*l, std::string("<layer>") + c.tiles + "</layer>"));
    // The waiting list is given up once its images are in batches.
    EXPECT_EQ(l->_tiles, nullptr);
    std::vector<tiletest::Drawn> plain, repeating;
    if (!c.plain.empty()) {
      // The plain batch is the bottom child of the layer, while the repeating batch is looked up
      // as the last child of the looping sprite.
      auto t = rt::as<orvexfl::TileLayer>(l->getChildAt(0));
      ASSERT_NE(t, nullptr);
      plain = tiletest::drawnTiles(*t);
      EXPECT_EQ(tiletest::batchCount(*t), 1u);
    }
    if (!c.repeating.empty()) {
      ASSERT_NE(l->layer, nullptr);
      auto t = rt::as<orvexfl::TileLayer>(l->layer->getChildAt(l->layer->get_numChildren() - 1));
      ASSERT_NE(t, nullptr);
      repeating = tiletest::drawnTiles(*t);
    } else {
      // The looping sprite is made on demand, so a layer with plain images alone has none.
      EXPECT_EQ(l->layer, nullptr);
    }
    EXPECT_EQ(plain, c.plain);
    EXPECT_EQ(repeating, c.repeating);
  }
}

// The rectangle comes first in the script, yet the batch of plain images ends up at index 0,
// because finish puts it beneath what the elements already added.
TEST_F(ParallaxLayerTest, PlainTileImagesGoBelowEverythingElse) {
  auto l = make("<layer/>");
  build(*l, "<layer><rect width='4' height='4'/><tile id='stone' loop='false'/></layer>");
  ASSERT_EQ(l->get_numChildren(), 2);
  EXPECT_NE(rt::as<orvexfl::TileLayer>(l->getChildAt(0)), nullptr);
}

// A sheet of 512 by 288 holds two columns and two rows of 256 by 144 cells. The layer takes the
// size of one cell, not of the sheet, and cell (1, 1) has the index 1 * 2 + 1 = 3.
TEST_F(ParallaxLayerTest, SheetCellsAreCutIntoTheSkyGrid) {
  writeSheet("hills.png", 512, 288);
  // The test's folder stands for a mod root: resources resolve only in the game's folders.
  orvexfl::adv::ModHandler::modRoots = rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String(folder())});
  auto l = make("<layer/>");
  EXPECT_TRUE(build(*l, "<layer><tile sheet='hills.png' x='1' y='1' loop='false'/></layer>", folder()));
  EXPECT_EQ(l->_width, 256);
  EXPECT_EQ(l->_height, 144);
  auto t = rt::as<orvexfl::TileLayer>(l->getChildAt(0));
  ASSERT_NE(t, nullptr);
  auto drawn = tiletest::drawnTiles(*t);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].index, 3);  // row 1, column 1 of a 2-column grid
}

TEST_F(ParallaxLayerTest, WhileASkyIsBuiltEachSheetPathIsResolvedOnce) {
  writeSheet("hills.png", 512, 288);
  const rt::String base(folder()), name("hills.png");
  auto roots = rt::make<rt::Array<rt::String>>(std::vector<rt::String>{base});
  orvexfl::adv::ModHandler::modRoots = roots;
  {
    // The lifetime of this object marks one build: paths resolved while it exists are remembered,
    // and closing the scope forgets them. It must therefore outlive the lookups that are meant to
    // share a result.
    const ParallaxLayer::SheetPaths sheets;
    const rt::String path = ParallaxLayer::sheetPath(base, name);
    ASSERT_FALSE(path.isNull());
    // The folder no longer counts as the game's: the path known in this build stays.
    orvexfl::adv::ModHandler::modRoots = rt::make<rt::Array<rt::String>>();
    EXPECT_EQ(ParallaxLayer::sheetPath(base, name), path);
    // A name that does not resolve is tried, and reported, every time.
    logLines().clear();
    EXPECT_TRUE(ParallaxLayer::sheetPath(base, rt::String("../../../outside.png")).isNull());
    EXPECT_TRUE(ParallaxLayer::sheetPath(base, rt::String("../../../outside.png")).isNull());
    EXPECT_EQ(logLines().size(), 2u);
  }
  // Outside a build nothing is remembered.
  EXPECT_TRUE(ParallaxLayer::sheetPath(base, name).isNull());
  // With the roots back the same name resolves again, so the failure just before was not
  // remembered either.
  orvexfl::adv::ModHandler::modRoots = roots;
  EXPECT_FALSE(ParallaxLayer::sheetPath(base, name).isNull());
}

TEST_F(ParallaxLayerTest, BadTileElementsAreLoggedAndSkipped) {
  struct Case {
    const char* tile;
    const char* log;
  } cases[] = {
      {"<tile x='1'/>", "Warning: Tile without id or sheet: <tile x=\"1\"/>"},
      {"<tile id='nothing'/>", "No Tile found: nothing"},
      {"<tile id='stone' animation='shine' fps='fast'/>", "Warning: Bad fps: fast"},
      {"<tile id='stone' animation='shine' fps='0'/>", "Warning: Bad fps: 0"},
      {"<tile id='stone' animation='shine' fps='-3' rise='6'/>", "Warning: Bad fps: -3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tile);
    logLines().clear();
    auto l = make("<layer/>");
    // A null answer alone proves little, since plain tiles and clouds give one too; the checks on
    // finish and the child count show that nothing was built.
    EXPECT_EQ(l->addElement(xml(c.tile), rt::String("")), nullptr);
    EXPECT_FALSE(l->finish());
    EXPECT_EQ(l->get_numChildren(), 0);
    EXPECT_TRUE(logged(c.log)) << (logLines().empty() ? "" : logLines().back());
  }
}

// This goes through a whole sky instead of a lone layer, so a definition that was examined twice
// during creation would show up as a doubled warning.
TEST_F(ParallaxLayerTest, ASkyReportsEachBadTileElementOnce) {
  const char* bad[][2] = {
      {"<tile x='1'/>", "Warning: Tile without id or sheet: <tile x=\"1\"/>"},
      {"<tile id='stone' animation='shine' fps='fast'/>", "Warning: Bad fps: fast"},
      {"<tile id='stone' animation='shine' fps='-3' rise='6'/>", "Warning: Bad fps: -3"},
  };
  std::string sky = "<parallax id='bad'><layer name='l'>";
  for (const auto& b : bad) sky += b[0];
  sky += "<tile id='stone'/></layer></parallax>";
  Parallax::loadParallax(rt::make<orvexfl::XmlPath>(xml(sky), rt::String("")));
  // Lines written while the definition was registered are dropped; what is counted below comes
  // from creating the sky.
  logLines().clear();
  rt::Ref<Parallax> p = Parallax::create(nullptr, view, rt::String("bad"));
  ASSERT_TRUE(p);
  for (const auto& b : bad) {
    SCOPED_TRACE(b[0]);
    size_t n = 0;
    // Each log line that contains the message adds one, as the comparison converts to 0 or 1.
    for (const std::string& l : logLines()) n += l.find(b[1]) != std::string::npos;
    EXPECT_EQ(n, 1u);
  }
  // The good element is kept, the bad ones are not.
  auto l = Parallax::getLayer(rt::String("l"));
  ASSERT_TRUE(l);
  EXPECT_EQ(l->get_numChildren(), 1);
  // The third bad element has a "rise" and would have supplied a path sprite, so a refused element
  // must not leave one behind.
  EXPECT_FALSE(p->posSprite);
}

// The animation advances by fps / 60 frames per step: 30 fps gives 0.5, and the default of 15
// gives 0.25. The "loop" attribute decides both where the sprite goes and whether the animation
// repeats, and a missing one means that it repeats.
TEST_F(ParallaxLayerTest, AnimationsPlayOnTheirOwnClockAtTheirOffset) {
  auto l = make("<layer/>");
  l->addElement(xml("<tile id='stone' animation='shine' fps='30' offsetX='12' offsetY='-4' loop='false'/>"),
                rt::String(""));
  ASSERT_EQ(l->get_numChildren(), 1);
  auto anim = rt::as<tiles::render::StaticPlayAnimation>(l->getChildAt(0));
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->get_x(), 12);
  EXPECT_EQ(anim->get_y(), -4);
  EXPECT_DOUBLE_EQ(anim->deltaFrame, 30.0 / 60);
  EXPECT_FALSE(anim->loop);

  // Without an "animation" the same function returns an ordinary display object, still placed at
  // its offset.
  auto still = ParallaxLayer::makeAnim(tile("stone"), xml("<tile offsetX='5'/>"));
  EXPECT_EQ(rt::as<tiles::render::StaticPlayAnimation>(still), nullptr);
  EXPECT_EQ(still->get_x(), 5);
  auto looping = rt::as<tiles::render::StaticPlayAnimation>(
      ParallaxLayer::makeAnim(tile("stone"), xml("<tile animation='shine'/>")));
  ASSERT_NE(looping, nullptr);
  EXPECT_DOUBLE_EQ(looping->deltaFrame, 15.0 / 60);
  EXPECT_TRUE(looping->loop);
}

// An element with "rise" and "set" returns a record of its path along with the sprite that was
// added, so the caller can move it later. Unlike an ordinary tile image it is added at once and
// not batched, and without a "loop" it stays on the layer itself.
TEST_F(ParallaxLayerTest, RisingTilesAnswerTheirPathSprite) {
  auto l = make("<layer/>");
  rt::Ref<PosSprite> still = l->addElement(xml("<tile id='stone' rise='6' set='18' pathTop='10'/>"), rt::String(""));
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->rise, 6);
  EXPECT_EQ(still->set, 18);
  EXPECT_EQ(still->width, 16);
  EXPECT_EQ(still->height, 16);
  ASSERT_EQ(l->get_numChildren(), 1);
  EXPECT_EQ(still->sprite.get(), l->getChildAt(0).get());
  EXPECT_EQ(rt::as<tiles::render::StaticPlayAnimation>(still->sprite), nullptr);

  rt::Ref<PosSprite> animated =
      l->addElement(xml("<tile id='stone' rise='20' set='4' animation='shine' loop='true'/>"), rt::String(""));
  ASSERT_NE(animated, nullptr);
  EXPECT_NE(rt::as<tiles::render::StaticPlayAnimation>(animated->sprite), nullptr);
  ASSERT_NE(l->layer, nullptr);
  EXPECT_EQ(animated->sprite->get_parent().get(), l->layer.get());
  // Path sprites do not size the layer.
  EXPECT_EQ(l->_width, 1);
  EXPECT_EQ(l->_height, 1);
}

// This layer both forces looping and drifts, which sends other content into the looping sprite;
// clouds are exempt. The null answer does not mean failure here, since finish still reports
// something to show.
TEST_F(ParallaxLayerTest, CloudsStayOnTheLayerItself) {
  auto l = make("<layer forceLoop='true'/>", 1, 0.5);
  EXPECT_EQ(l->addElement(xml("<clouds/>"), rt::String("")), nullptr);
  ASSERT_EQ(l->get_numChildren(), 1);
  EXPECT_NE(rt::as<Clouds>(l->getChildAt(0)), nullptr);
  EXPECT_EQ(l->layer, nullptr);
  EXPECT_TRUE(l->finish());
}

// --- the per-frame step ---------------------------------------------------------

TEST_F(ParallaxLayerTest, ALayerFollowsItsShareOfTheView) {
  struct Case {
    double percent, percentY, viewX, viewY, offsetY;
    double x, y;
  } cases[] = {
      {1, 1, -100, -40, 0, -100, -41},
      {0.5, 0.25, -100, -40, 0, -50, -10},    // floor(-50 + 0.5), floor(-41 * 0.25 + 0.5)
      {0.25, 0.5, 33, 20, 10, 8, 15},          // floor(8.25 + 0.5), floor((30 - 1) * 0.5 + 0.5)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    moveView(c.viewX, c.viewY);
    auto l = make("<layer/>", c.percent, 0, c.percentY);
    // The offset has to be set before the layer is shown, as the position is checked without
    // another frame.
    l->offsetY = c.offsetY;
    shown(l);
    EXPECT_EQ(l->get_x(), c.x);
    EXPECT_EQ(l->get_y(), c.y);
    moveView(c.viewX - 10, c.viewY);
    frame();
    EXPECT_EQ(l->get_x(), std::floor(c.percent * (c.viewX - 10) + 0.5));
    remove(l);
  }
}

// The drift adds up in fractions while dx shows the whole pixels, cut toward zero: -0.5, -1, -1.5,
// -2, -2.5 read as 0, -1, -1, -2, -2. Rounding each step by itself would change the speed.
TEST_F(ParallaxLayerTest, DriftIsKeptPerIdAcrossLayers) {
  auto l = shown(make("<layer id='clouds'/>", 0.5, -0.5));
  EXPECT_EQ(l->dx, 0);  // the first step: half a pixel
  std::vector<int32_t> seen;
  for (int i = 0; i < 4; ++i) {
    frame();
    seen.push_back(l->dx);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{-1, -1, -2, -2}));
  EXPECT_EQ(l->get_x(), -2);
  remove(l);
  // A new layer with the same id continues at the stored drift, so a rebuilt sky does not jump
  // back.
  auto again = make("<layer id='clouds'/>", 0.5, -0.5);
  EXPECT_EQ(again->dx, -2);
  // A layer that does not drift, or has no id, starts from nothing.
  EXPECT_EQ(make("<layer id='clouds'/>", 0.5, 0)->dx, 0);
  EXPECT_EQ(make("<layer/>", 0.5, -0.5)->dx, 0);
}

// The same layer is shown twice. If its frame listener survived the removal, the second round
// would count four steps instead of two.
TEST_F(ParallaxLayerTest, ALayerStepsOncePerFrameWhileShownAndNotAfter) {
  auto l = make("<layer id='rejoin'/>", 0.5, -1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    shown(l);
    const int32_t start = l->dx;
    frame();
    frame();
    EXPECT_EQ(l->dx, start - 2) << "one step a frame";
    remove(l);
    frame();
    EXPECT_EQ(l->dx, start - 2) << "no step off the stage";
  }
}

// The looping sprite moves to the first whole repeat to the right of the view's left edge. With
// the view at -350 that edge is x 350 of the layer, 3.5 repeats of 100, so the sprite goes to 400;
// at 150 it is -1.5 repeats, which gives -100. The clamp from 0 to 2 limits the number of repeats,
// turning 4 into 2 and -1 into 0.
TEST_F(ParallaxLayerTest, TheLoopingSpriteJumpsByWholeRepeatsWithinItsClamp) {
  struct Case {
    double viewX;
    bool clamped;
    double loopX;
  } cases[] = {
      {-350, false, 400}, {-350, true, 200}, {150, false, -100}, {150, true, 0}, {-200, true, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewX);
    moveView(c.viewX, 0);
    auto l = make("<layer layerWidth='100'/>");
    build(*l, "<layer><rect width='100' height='10' loop='true'/></layer>");
    if (c.clamped) {
      l->minLoop = rt::Dynamic(0);
      l->maxLoop = 2;
    }
    shown(l);
    EXPECT_EQ(l->get_x(), c.viewX);
    EXPECT_EQ(l->layer->get_x(), c.loopX);
    remove(l);
  }
}

// A scale of 0 makes the repeat 0 wide, and no count of repeats can be worked out from that. The
// layer itself must go on following the view.
TEST_F(ParallaxLayerTest, ARepeatOfNoWidthLeavesTheLoopingSpriteWhereItIs) {
  moveView(-350, 0);
  auto l = make("<layer scale='0'/>");
  build(*l, "<layer><rect width='10' height='10' loop='true'/></layer>");
  shown(l);
  frame();
  EXPECT_EQ(l->layer->get_x(), 0);
  EXPECT_EQ(l->get_x(), -350);
}

TEST_F(ParallaxLayerTest, TheViewEdgeAndScaleDecideTheRepeat) {
  zoomTo(1, 30);
  moveView(-350, 0);
  auto l = make("<layer layerWidth='100' scale='2'/>");
  build(*l, "<layer><rect width='10' height='10' loop='true'/></layer>");
  shown(l);
  // The view's left edge at stage x 30 is x 380 of the layer; repeats 200 wide.
  EXPECT_EQ(l->layer->get_scaleX(), 2);
  EXPECT_EQ(l->layer->get_x(), 400);
}

// A horizontal share of 0 keeps the layer where it was put, here x 7, and also cancels the drift
// of 0.75. At zoom 0.5 it is scaled by 1 / 0.5 = 2, so it looks the same size on the screen.
TEST_F(ParallaxLayerTest, LayersThatStayPutCounterScaleTheZoomAndNeverDrift) {
  zoomTo(0.5);
  moveView(-500, -300);
  auto l = make("<layer/>", 0, 0.75, 0, rt::make<Rectangle>(0, 0, 2000, 2000));
  build(*l, "<layer><rect width='10' height='10'/></layer>");
  l->set_x(7);
  shown(l);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(l->get_x(), 7);
  EXPECT_EQ(l->get_y(), 0);
  EXPECT_EQ(l->dx, 0);
  // The sprite exists because a layer created with a drift sends its content there, even though
  // that drift is not applied.
  EXPECT_EQ(l->layer->get_x(), 0);
  EXPECT_EQ(l->get_scaleX(), 2);
  EXPECT_EQ(l->get_scaleY(), 2);
  // Its fade measures from (448, 252): 448 + 500 lies inside the bounds.
  EXPECT_EQ(l->get_alpha(), 1);
  // The fade range is twice the distance of the measuring point from the corner: 2 * 448 = 896
  // here, against 2 * 128 = 256 at zoom 1.
  moveView(1000, 0);  // 448 - 1000 = -552: 552 pixels left of the bounds, of 896
  frame();
  EXPECT_DOUBLE_EQ(l->get_alpha(), 1 - 552.0 / 896);
}

// Only the zoomed cases whose share differs from 1 are corrected. In the first, the reference
// (-100 - 256) * 2 = -712 times the share 0.5 gives x -356, and (-184 - 1) * 1 gives y -185. With
// scale_py the vertical share is multiplied by the zoom factor as well.
TEST_F(ParallaxLayerTest, ZoomedOutLayersScaleByTheWholeZoomFactor) {
  struct Case {
    double zoom, percent, percentY;
    bool lockY;
    double scale, x, y;
  } cases[] = {
      // xRef (-100 - 256) * 2, yRef -40 - 144
      {0.5, 0.5, 1, false, 2, -356, -185},
      {0.5, 0.5, 0.5, true, 2, -356, -185},  // 0.5 * 2 = 1
      {0.5, 1, 1, false, 1, -100, -41},       // moves one to one: no correction
      {1, 0.5, 1, false, 1, -50, -41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom * 10 + c.percent);
    zoomTo(c.zoom);
    moveView(-100, -40);
    auto l = make(c.lockY ? "<layer scale_py='true'/>" : "<layer/>", c.percent, 0, c.percentY);
    shown(l);
    EXPECT_EQ(l->get_scaleX(), c.scale);
    EXPECT_EQ(l->get_x(), c.x);
    EXPECT_EQ(l->get_y(), c.y);
    remove(l);
  }
}

// The limit of 3 tiles is 3 * 16 = 48 pixels, and -48 itself still shows. The return to -48 after
// -49 proves that a hidden layer keeps stepping; otherwise it could not come back.
TEST_F(ParallaxLayerTest, DeepViewsHideTheLayer) {
  auto l = shown(make("<layer/>", 1, 0, 1, nullptr, 3));
  for (double y : {0.0, -48.0, -49.0, -48.0, -200.0, 10.0}) {
    moveView(0, y);
    frame();
    EXPECT_EQ(l->get_visible(), y >= -48) << y;
  }
}

// The middle of the view, (128, 72) less the view position, is measured against the bounds. Alpha
// falls in a line over one view size, 256 across or 144 down: at view x 256 the point is -128, so
// alpha is 1 - 128 / 256 = 0.5. Past a full view size it stays at 0 and the layer is hidden.
TEST_F(ParallaxLayerTest, LayersFadeOutsideTheirBounds) {
  // Bounds from minus infinity with infinite width have no usable right edge, as the sum of the
  // two is NaN. The expected alpha then comes from the vertical distance alone.
  const double ninf = -std::numeric_limits<double>::infinity();
  struct Case {
    double bx, by, bw, bh, viewX, viewY;
    double alpha;
  } cases[] = {
      {0, -1000, 1000, 2000, 0, 0, 1},                        // (128, 72) inside
      {0, -1000, 1000, 2000, 256, 0, 0.5},                    // 128 left of the left edge
      {0, -1000, 1000, 2000, 512, 0, 0},                      // 384 left: gone
      {0, 0, 100, 50, -100, 0, 1 - 128.0 / 256},              // 228 - 100 = 128 right of the right edge
      {0, 100, 1000, 100, 0, 0, 1 - 28.0 / 144},              // 28 above the top edge
      {ninf, 100, -ninf, 100, 5000, 0, 1 - 28.0 / 144},      // unbounded across
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    moveView(c.viewX, c.viewY);
    auto l = shown(make("<layer/>", 1, 0, 1, rt::make<Rectangle>(c.bx, c.by, c.bw, c.bh)));
    EXPECT_DOUBLE_EQ(l->get_alpha(), c.alpha);
    EXPECT_EQ(l->get_visible(), c.alpha > 0);
    remove(l);
  }
}

// The view inside is in the coordinates of the interior, so the interior's offset is added and the
// vehicle's place outside taken off: -10 + 40 - 300 = -270 across. Downward it is -20 + 24 - 184 -
// 1 = -181, with the usual 1 subtracted.
TEST_F(ParallaxLayerTest, InsideAVehicleTheSkyIsPlacedAsSeenFromOutside) {
  auto info = rt::make<world::RideableInfo>(rt::EmptyTag{});
  info->interior = rt::make<world::Interior>(rt::EmptyTag{});
  info->interior->offsetX = 40;
  info->interior->offsetY = 24;
  auto vehicle = rt::make<world::RideableObject>(rt::EmptyTag{});
  vehicle->info = info;
  vehicle->xPos = 300;
  vehicle->yTile = 200;
  vehicle->_height = 32;  // top edge 200 + 16 - 32 = 184
  view->area = rt::make<world::Area>(rt::EmptyTag{});
  view->area->vehicle = vehicle;
  moveView(-10, -20);
  auto l = shown(make("<layer/>", 1, 0, 1, nullptr, 100));
  EXPECT_EQ(l->get_x(), -10 + 40 - 300);
  EXPECT_EQ(l->get_y(), -20 + 24 - 184 - 1);
  // A vehicle without an inside leaves the view as it is.
  info->interior = nullptr;
  frame();
  EXPECT_EQ(l->get_x(), -10);
  view->area = nullptr;
}

// A layer that ran before the camera would lag one frame behind the view. Its step therefore has
// to run later than listeners of default priority, whatever the order of registration.
TEST_F(ParallaxLayerTest, LayersPlaceThemselvesAfterTheViewMovedInTheSameFrame) {
  auto l = shown(make("<layer/>"));
  // Registered later, but at the default priority: runs before the layer.
  auto camera = rt::nativeFunction([this](rt::Args) {
    moveView(-77, -5);
    return rt::Dynamic();
  });
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, camera);
  frame();
  EXPECT_EQ(l->get_x(), -77);
  EXPECT_EQ(l->get_y(), -6);
  // The function captures this test by pointer, so it is taken off the shared stage before the
  // test object ends.
  platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME, camera);
}

TEST_F(ParallaxLayerTest, UpdateRunsTheStepAndRemovalStopsIt) {
  auto l = make("<layer/>");
  moveView(-20, 0);
  // The step can be run by hand, without the stage or a frame.
  l->update();
  EXPECT_EQ(l->get_x(), -20);
  shown(l);
  remove(l);
  moveView(-60, 0);
  frame();
  // The view moved to -60 after the removal, so an x still at -20 shows that the frame did not
  // reach the layer.
  EXPECT_EQ(l->get_x(), -20);
}

}  // namespace
}  // namespace mining::renderer::test

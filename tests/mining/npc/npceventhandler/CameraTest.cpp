// The pan, music, radar and locate commands: a pan goes to the first target
// it names (object, structure, position, tile, offset), at once in whole
// pixels below one frame, else sliding while the script waits to resume
// once; the shake's fallback layer; the music's name, length and loop; the radar only in a
// shown area, replaced, kept or hidden by id; the locators by id or script.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/effects/Show.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"

#include "mining/npc/support/CommandFixtureA.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/NPCLocator.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "mining/ui/Radar.hpp"
#include "mining/world/Area.hpp"
#include "platform/Lib.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"
#include "support/Paths.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::npc::NPCEventHandler;
using mining::ui::NPCLocator;
using mining::ui::Radar;

// Runs single camera, music, radar and locate elements and checks what they leave behind in the
// camera's position, Radar::instance and NPCLocator::instance. A test calls show() to give the
// field a renderer and layers() to set the scale the pan reads from layer 0, in a view of 256 x
// 144 pixels. Slides move on only when the test calls advanceFrame, so the frame counts are exact.
// The instances and the application's container are global, and TearDown puts them back so that
// one test does not colour the next.
class NPCEventHandlerCameraTest : public npctest::CommandFixtureA {
 protected:
  void SetUp() override {
    CommandFixtureA::SetUp();
  }
  void TearDown() override {
    if (camera) {
      // The field and the display list both hold the camera, so both let go of it before the base
      // fixture is torn down.
      field->renderer = nullptr;
      if (camera->get_parent()) camera->get_parent()->removeChild(camera);
      camera = nullptr;
    }
    if (Radar::instance && Radar::instance->get_parent())
      Radar::instance->get_parent()->removeChild(Radar::instance);
    // Left set, this would break the radar test, which expects no radar before its area is shown.
    Radar::instance = nullptr;
    mining::ui::GUI::clearStaticDisplays();
    NPCLocator::instance = nullptr;
    // A null savedContainer means layers() never ran, and the application's container is left
    // alone.
    if (savedContainer) orvexfl::Application::instance->container = savedContainer;
    savedContainer = nullptr;
    CommandFixtureA::TearDown();
  }
  // Having a renderer is what makes the field count as shown: the radar test gets no radar before
  // this call and one after it.
  void show() {
    camera = rt::make<mining::renderer::AreaRenderer>(field);
    field->renderer = camera;
    platform::Lib::current()->addChild(camera);
  }
  // The application's display layers for one test: layer 0 (a keyframe
  // sprite when given) scaled by `scale`, plain layers 1 and 2, and layer 3
  // (`scenes` when given). The fixture's own container comes back afterwards.
  void layers(double scale, rt::Ref<platform::display::DisplayObject> game = nullptr,
              rt::Ref<platform::display::DisplayObject> scenes = nullptr) {
    auto app = orvexfl::Application::instance;
    ASSERT_TRUE(app);
    // Saved on the first call only. Tests call layers() inside loops, and a second save would
    // overwrite the fixture's container with one of the test's own.
    if (!savedContainer) savedContainer = app->container;
    auto c = rt::make<orvexfl::ContainerSprite>(256, 144);
    // Children are looked up by index, so the order of these calls decides the layer numbers.
    c->addChild(game ? game : rt::make<platform::display::Sprite>());
    // The pan divides the view size by this scale: at 2 the middle of the view is (64, 36) instead
    // of (128, 72).
    c->getChildAt(0)->set_scaleX(scale);
    c->addChild(rt::make<platform::display::Sprite>());
    c->addChild(rt::make<platform::display::Sprite>());
    c->addChild(scenes ? scenes : rt::make<platform::display::Sprite>());
    app->container = c;
  }
  rt::Ref<mining::renderer::AreaRenderer> camera;
  rt::Ref<orvexfl::ContainerSprite> savedContainer;
};

TEST_F(NPCEventHandlerCameraTest, PansToTheFirstTargetAtOnceInWholePixels) {
  auto vars = scriptVars();
  auto box = rt::make<npctest::Dummy>();  // in no area: only its bounds count
  box->xPos = 100;
  // The bounds rise from the foot tile: 66 + 16 - 32 = 50. The centre is then (108, 66), and a pan
  // to the box ends at 128 - 108 = 20 and 72 - 66 = 6.
  box->yTile = 66;  // bounds (100, 50, 16, 32)
  box->_width = 16;
  box->_height = 32;
  auto info = rt::make<mining::structure::StructureInfo>(rt::EmptyTag{});
  info->width = 48;
  info->height = 32;
  auto hut = rt::make<mining::structure::Structure>(rt::EmptyTag{});
  hut->info = info;
  // A structure is centred across its width but on yPos itself, with no half height added: 128 -
  // (160 + 24) = -56 and 72 - 320 = -248.
  hut->xPos = 160;
  hut->yPos = 320;
  vars->set(rt::String("box"), rt::Dynamic(box));
  vars->set(rt::String("hut"), rt::Dynamic(hut));
  // Serves twice: as a tile number inside an expression, and as a value that is no world object
  // for toObject.
  vars->set(rt::String("n"), rt::Dynamic(10));
  struct Case {
    const char* element;
    double scale;
    // A tile is aimed at by its left or top edge: tile 10 at scale 1 gives 128 - 160 = -32, and at
    // scale 2 gives 64 - 160 = -96. Offsets count from the start, -40 + 32 = -8, and an axis
    // without a target keeps its value.
    double x, y;  // the camera starts at (-40, -30)
  } cases[] = {
      {"<pan tileX='10'/>", 1, -32, -30},
      {"<pan tileX='n' tileY='5'/>", 2, -96, -44},
      {"<pan toStructure='hut'/>", 1, -56, -248},
      {"<pan toObject='box'/>", 1, 20, 6},
      {"<pan toObject='box' deltaX='500'/>", 1, 20, 6},  // the object decides
      {"<pan x='-100'/>", 1, -100, -30},
      {"<pan x='-100' tileX='10'/>", 1, -100, -30},  // "x" decides
      {"<pan y='broken('/>", 1, -40, 0},            // a failing number counts 0
      {"<pan deltaX='32'/>", 1, -8, -30},
      {"<pan deltaY='-2.5'/>", 1, -40, -32},  // -32.5 rounds up to -32
      {"<pan x='-55.5'/>", 1, -55, -30},
      {"<pan x='-55.6'/>", 1, -56, -30},
      {"<pan tileX='10' frames='0.4'/>", 1, -32, -30},  // under one frame: at once
      {"<pan tileX='10' seconds='none'/>", 1, -32, -30},
      {"<pan frames='30'/>", 1, -40, -30},            // no target: nothing
      {"<pan toObject='n' frames='30'/>", 1, -40, -30},  // no world object: nothing
      {"<pan toStructure='box'/>", 1, -40, -30},
      {"<pan x='Math.NaN' y='5'/>", 1, -40, 5},  // no number: that axis stays
      {"<pan tileX='1' tileY='1'/>", std::nan(""), 128 - 16, 72 - 16},  // a scale that is no number counts 1
  };
  show();
  for (const Case& c : cases) {
    layers(c.scale);
    // Put back for each case, since the previous pan moved the camera and the offset rows count
    // from here.
    camera->set_x(-40);
    camera->set_y(-30);
    EXPECT_FALSE(run(acting(vars), c.element)) << c.element;
    EXPECT_DOUBLE_EQ(camera->get_x(), c.x) << c.element;
    EXPECT_DOUBLE_EQ(camera->get_y(), c.y) << c.element;
    // No tracks means no slide was begun, which matters for the rows that ask for 30 frames but
    // name no usable target.
    EXPECT_FALSE(camera->tracks) << c.element;
  }
  // A handler that may not act still pans.
  layers(1);
  EXPECT_FALSE(run(watching(), "<pan x='7' y='9'/>"));
  EXPECT_DOUBLE_EQ(camera->get_x(), 7);
  EXPECT_DOUBLE_EQ(camera->get_y(), 9);
}

TEST_F(NPCEventHandlerCameraTest, APanToThePlayerOrAVehicleLeadsTheView) {
  show();
  layers(1);
  auto vars = scriptVars();
  vars->set(rt::String("me"), rt::Dynamic(player));
  // The expected values come from the player's real bounds, so they hold whatever size the fixture
  // gives the player.
  rt::Ref<platform::geom::Rectangle> b = player->getBounds();
  const double cx = b->x + b->width / 2, cy = b->y + b->height / 2;
  EXPECT_FALSE(run(acting(vars), "<pan toObject='me'/>"));
  // floor(v + 0.5) is the command's own rounding, with halves going up also below zero: -55.5
  // becomes -55.
  EXPECT_DOUBLE_EQ(camera->get_x(), std::floor(128 - cx + 0.5));
  EXPECT_DOUBLE_EQ(camera->get_y(), std::floor(72 - cy + 0.5));
  // The pickaxe slot's flag missing from the player's flags: the player
  // stands a tile and a half above the view's bottom edge.
  ASSERT_TRUE(player->equipment);
  if (!player->equipment->slot_xml) player->equipment->slot_xml = rt::make<mining::item::EquipmentSlots::XmlMap>();
  // The slot names a flag the player does not have yet, which switches the pan from centring to
  // the low position.
  player->equipment->slot_xml->set(rt::String("pickaxe"), rt::Xml::parseElement(rt::String("<slot flag='lamp'/>")));
  EXPECT_FALSE(run(acting(vars), "<pan toObject='me'/>"));
  EXPECT_DOUBLE_EQ(camera->get_y(), std::floor(144 - cy - 24 + 0.5));
  // Once the flag is set the same pan centres the player again, so the flag is asked for at each
  // pan and not remembered.
  player->getOwner()->state->setFlag(rt::String("lamp"), true);
  EXPECT_FALSE(run(acting(vars), "<pan toObject='me'/>"));
  EXPECT_DOUBLE_EQ(camera->get_y(), std::floor(72 - cy + 0.5));
  player->equipment->slot_xml->remove(rt::String("pickaxe"));

  // A vehicle's sprite: ahead by its camera offset and the look-ahead the way it faces.
  auto cart = rt::make<npctest::Ride>(
      rt::make<mining::world::vehicle::VehicleInfo>(model_test::view("<vehicle id='cart' health='10'/>")));
  cart->xPos = 100;
  cart->yTile = 66;
  cart->_width = 16;
  cart->_height = 32;
  auto sprite = rt::make<mining::world::vehicle::VehicleRenderer>();
  // Sprite and cart refer to each other; the link from the cart is cut at the end of the test.
  sprite->vehicle = cart;
  sprite->camX = 10;
  sprite->camY = 4;
  cart->renderer = sprite;
  vars->set(rt::String("cart"), rt::Dynamic(cart));
  struct Case {
    double scale, facing;
    int32_t width;
    double lead;  // the look-ahead L
  } cases[] = {
      {1, 1, 16, 50},
      {1, -1, 16, 50},
      {1, 0, 16, 50},
      {0.5, 1, 400, 96},  // n = 2: d = 400 - 256 - 48 = 96
      {0.5, -1, 300, 50},  // d = -4: the look-ahead stays 50
  };
  for (const Case& c : cases) {
    layers(c.scale);
    cart->_width = c.width;
    sprite->set_scaleX(c.facing);
    rt::Ref<platform::geom::Rectangle> vb = cart->getBounds();
    // The view in world pixels: at scale 0.5 it is 512 x 288, so its half width is 256.
    const double w = 256 / c.scale, hh = 144 / c.scale;
    // The facing scales the camera offset and the look-ahead together. For a bounds centre of 108
    // at scale 1, facing 1 gives 128 - 108 + 60 = 80, facing -1 gives -40, and facing 0 gives 20
    // with no lead at all.
    const double tx = w / 2 - (vb->x + vb->width / 2) + (10 + c.lead) * c.facing;
    // The vertical offset of 4 is subtracted whichever way the cart faces.
    const double ty = hh / 2 - (vb->y + vb->height / 2) - 4;
    EXPECT_FALSE(run(acting(vars), "<pan toObject='cart'/>"));
    EXPECT_DOUBLE_EQ(camera->get_x(), std::floor(tx + 0.5)) << "scale " << c.scale << " facing " << c.facing
                                                            << " width " << c.width;
    EXPECT_DOUBLE_EQ(camera->get_y(), std::floor(ty + 0.5)) << "scale " << c.scale << " facing " << c.facing;
  }
  cart->renderer = nullptr;
}

TEST_F(NPCEventHandlerCameraTest, ASlideHoldsTheScriptAndResumesItOnceAtTheEnd) {
  show();
  layers(1);
  camera->set_x(-40);
  camera->set_y(-30);
  notes.clear();
  auto waits = handler("<s><pan tileX='10' seconds='1'/><action>note('panned')</action></s>");
  NPCEventHandler::runAll(waits);
  // The action behind the pan has not run, so runAll came back with the script held at the pan.
  EXPECT_TRUE(notes.empty());
  for (int i = 0; i < 30; ++i) camera->advanceFrame(1);
  // The way from -40 to -32 is 8 pixels in 60 frames, so frame 30 stands at -36. The tolerance
  // leaves room for rounding to whole pixels.
  EXPECT_NEAR(camera->get_x(), -36, 0.51) << "halfway, linearly";
  EXPECT_TRUE(notes.empty());
  // Brings the count to 59, one frame short of the end, to catch a slide that resumes the script
  // early.
  for (int i = 0; i < 29; ++i) camera->advanceFrame(1);
  EXPECT_TRUE(notes.empty()) << "the slide lasts 60 frames";
  camera->advanceFrame(1);
  EXPECT_EQ(notes, std::vector<std::string>{"panned"});
  EXPECT_DOUBLE_EQ(camera->get_x(), -32);
  // The pan names no row, so the slide leaves y where it was.
  EXPECT_DOUBLE_EQ(camera->get_y(), -30);
  // Nothing resumes twice.
  for (int i = 0; i < 100; ++i) camera->advanceFrame(1);
  // The frames after the end must not call the resume again, or a second "panned" would appear.
  EXPECT_EQ(notes, std::vector<std::string>{"panned"});
}

TEST_F(NPCEventHandlerCameraTest, TheCameraFollowWaitsForASlideAndTakesOverAfterIt) {
  show();
  layers(1);
  camera->set_x(-40);
  camera->set_y(-30);
  auto h = handler("<s><pan tileX='10' frames='10'/></s>");
  NPCEventHandler::runAll(h);
  for (int i = 0; i < 5; ++i) camera->advanceFrame(1);
  // Read back instead of assumed, because the rounding may leave it up to half a pixel off -36.
  const double midway = camera->get_x();
  EXPECT_NEAR(midway, -36, 0.51);
  // The follow (here to the world's origin, at once) leaves the slide alone.
  camera->centerOn(0, 0, true, true);
  // Had the follow acted, the camera would already stand at (128, 72), the middle of the view for
  // the point (0, 0).
  EXPECT_DOUBLE_EQ(camera->get_x(), midway);
  EXPECT_DOUBLE_EQ(camera->get_y(), -30);
  // The other five of the ten frames; the refused follow neither stopped nor restarted the slide.
  for (int i = 0; i < 5; ++i) camera->advanceFrame(1);
  EXPECT_DOUBLE_EQ(camera->get_x(), -32) << "the slide ends where it was going";
  // Once it is over the view is the follow's again.
  camera->centerOn(0, 0, true, true);
  EXPECT_DOUBLE_EQ(camera->get_x(), 128);
  EXPECT_DOUBLE_EQ(camera->get_y(), 72);
}

TEST_F(NPCEventHandlerCameraTest, AFinishedSlideLeavesNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  // The camera and the layers are made outside the measured rounds, so their objects do not count
  // as growth.
  show();
  layers(1);
  testsupport::expectNoLiveGrowth([&] {
    // Without this each round would start 8 pixels further on and not repeat the same slide.
    camera->set_x(-40);
    auto h = handler("<s><pan deltaX='8' frames='5'/><action>note('panned')</action></s>");
    NPCEventHandler::runAll(h);
    // Five frames finish the slide; the sixth runs after it has ended.
    for (int i = 0; i < 6; ++i) camera->advanceFrame(1);
  }, 1, 3, [&] { notes.clear(); });
}

TEST_F(NPCEventHandlerCameraTest, AShakeWithoutObjectFallsBackOnTheApplicationsLayers) {
  auto h = acting();
  auto game = rt::make<lerps::LerpSpriteFL>();
  auto scenes = rt::make<platform::display::Sprite>();
  auto box = rt::make<platform::display::Sprite>();
  auto cutscene = rt::make<mining::effects::Show>();
  scenes->addChild(box);  // a dialogue box below the cutscene display
  scenes->addChild(cutscene);
  // While layer 2 is visible the answer is layer 0, provided it is a keyframe sprite. While it is
  // hidden the answer is the Show found among the children of layer 3, and the plain box there is
  // never taken for one.
  struct Case {
    const char* name;
    bool gameIsSprite, windowsVisible, withShow;
    rt::Ref<platform::display::DisplayObject> want;
  } cases[] = {
      {"windows shown over a keyframe sprite", true, true, true, game},
      {"windows shown over a plain layer", false, true, true, nullptr},
      {"windows hidden", true, false, true, cutscene},
      {"windows hidden, no cutscene", true, false, false, nullptr},
  };
  for (const Case& c : cases) {
    // A null here makes layers() put a plain sprite on layer 0.
    layers(1, c.gameIsSprite ? rt::Ref<platform::display::DisplayObject>(game) : nullptr, scenes);
    orvexfl::Application::instance->container->getChildAt(2)->set_visible(c.windowsVisible);
    if (!c.withShow) scenes->removeChild(cutscene);
    EXPECT_EQ(h->getLayer(rt::String("whatever")).get(), c.want.get()) << c.name;
    EXPECT_EQ(h->getLayer(rt::String()).get(), c.want.get()) << c.name << ": the name is not used";
    // Put back so that a case added after this one finds the cutscene again.
    if (!c.withShow) scenes->addChild(cutscene);
  }
  // Fewer layers than the lookup reads: none.
  auto few = rt::make<orvexfl::ContainerSprite>(256, 144);
  // Layer 0 alone would qualify here, but the lookup also needs the layers above it and gives up
  // without them.
  few->addChild(rt::make<lerps::LerpSpriteFL>());
  // Set directly and not through layers(), yet TearDown still restores the right container, as the
  // loop above has already saved it.
  orvexfl::Application::instance->container = few;
  EXPECT_FALSE(h->getLayer(rt::String("area")));
}

TEST_F(NPCEventHandlerCameraTest, RadarOnlyInAShownAreaReplacedKeptOrHiddenById) {
  // The radars' frame: a 48 x 32 cell of the world sheet, and its animation.
  const rt::String folder(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/");
  tiles::Tile::loadTilesheet(
      rt::String("frame_cells"),
      rt::Xml::parseElement(rt::String("<tilesheet sheet='world_tiles.png' width='48' height='32'/>")), folder);
  // The tile names its sheet by id, so the sheet is loaded before it.
  tiles::Tile::setTile(rt::String("frame"), rt::String(""),
                       rt::Xml::parseElement(rt::String("<tile id='frame' sheet='frame_cells'/>")));
  tiles::TileAnimation::setAnimation(rt::String("single"),
                                     rt::Xml::parseElement(rt::String("<animation count='1' length='1'/>")));
  auto h = acting();
  EXPECT_FALSE(run(h, "<radar id='a' tile='frame'/>"));
  EXPECT_FALSE(Radar::instance);
  show();
  EXPECT_FALSE(run(h, "<radar id='a' tile='frame'/>"));
  ASSERT_TRUE(Radar::instance);
  // Keeps the first radar alive after it is replaced, so that its missing parent can be checked
  // below.
  rt::Ref<Radar> a = Radar::instance;
  EXPECT_EQ(a->id, rt::String("a"));
  // With overwrite='false' a radar already there wins, even against another id; without the
  // attribute the new one replaces it.
  EXPECT_FALSE(run(h, "<radar id='b' tile='frame' overwrite='false'/>"));
  EXPECT_EQ(Radar::instance.get(), a.get());
  EXPECT_FALSE(run(h, "<radar id='b' tile='frame'/>"));
  ASSERT_TRUE(Radar::instance);
  EXPECT_EQ(Radar::instance->id, rt::String("b"));
  EXPECT_FALSE(a->get_parent());
  // Hiding works by id: "a" is already gone, and asking for it must not take "b" down.
  EXPECT_FALSE(run(h, "<radar hide='true' id='a'/>"));
  EXPECT_EQ(Radar::instance->id, rt::String("b"));
  EXPECT_FALSE(run(h, "<radar hide='true' id='b'/>"));
  EXPECT_FALSE(Radar::instance);
  // A frame tile that does not exist: no radar, and the script goes on.
  EXPECT_FALSE(run(h, "<radar id='c' tile='no_frame'/>"));
  EXPECT_FALSE(Radar::instance);
}

TEST_F(NPCEventHandlerCameraTest, LocateTakesTheScriptsIdBeforeThePlainOne) {
  // Two villagers in the field: the compass points at whichever is located.
  auto villager = [this](const char* id, int32_t tx) {
    auto n = rt::make<mining::npc::NPC>(
        rt::Ref<mining::world::ObjectInfo>(rt::make<mining::npc::NPCInfo>(rt::Ref<orvexfl::IXml>(
            rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(std::string("<npc id='") + id + "'/>")),
                                       rt::String(""))))),
        tx * 16.0, 48.0);
    field->addObject(n);
    return n;
  };
  auto miner = villager("miner", 6);
  auto smith = villager("smith", 9);
  auto vars = scriptVars();
  vars->set(rt::String("who"), rt::Dynamic(rt::String("miner")));
  auto h = acting(vars);
  auto pointsAt = [](const rt::Ref<mining::npc::NPC>& n) {
    // Compares the character itself, and answers false when there is no locator.
    return NPCLocator::instance && NPCLocator::instance->npc.get() == n.get();
  };
  // The script value "miner" wins although the plain id names the other villager.
  EXPECT_FALSE(run(h, "<locate eval='who' id='smith'/>"));
  EXPECT_TRUE(pointsAt(miner));
  EXPECT_EQ(NPCLocator::instance->player.get(), player.get());
  EXPECT_EQ(NPCLocator::instance->get_alpha(), 1) << "only toggled locates fade in";
  // A toggle for a different character moves the locator over to it. Only a repeat for the one
  // already shown switches it off.
  EXPECT_FALSE(run(h, "<locate id='smith' toggle='true'/>"));
  EXPECT_TRUE(pointsAt(smith));
  EXPECT_EQ(NPCLocator::instance->get_alpha(), 0);
  EXPECT_FALSE(run(h, "<locate id='smith' toggle='true'/>"));
  EXPECT_FALSE(NPCLocator::instance) << "a second toggled locate switches it off";
  // The player keeps the located id too, and it must go with the locator.
  EXPECT_TRUE(player->locateNPC.isNull());
  EXPECT_FALSE(run(h, "<locate eval='who'/>"));
  EXPECT_TRUE(pointsAt(miner));
  EXPECT_EQ(player->locateNPC, rt::String("miner"));
  EXPECT_FALSE(run(h, "<locate id='smith' hide='true'/>"));
  EXPECT_TRUE(pointsAt(miner)) << "an unlocate of another character leaves it";
  EXPECT_FALSE(run(h, "<locate eval='who' hide='true'/>"));
  EXPECT_FALSE(NPCLocator::instance);
}

TEST_F(NPCEventHandlerCameraTest, MusicWithoutIdFadesOutAndNeverWaits) {
  auto h = acting();
  auto vars = scriptVars();
  vars->set(rt::String("tune"), rt::Dynamic(rt::String("nothing_here")));
  // Neither the length nor the missing loop makes the script wait, even when the music is not
  // found.
  EXPECT_FALSE(run(acting(vars), "<music id='tune' seconds='1' loop='false'/>"));
  // The id went through the script: the music service looked for its value.
  EXPECT_TRUE(areatest::AreaFixture::logged("No Music found: nothing_here"));
  EXPECT_FALSE(run(h, "<music/>"));
}

}  // namespace

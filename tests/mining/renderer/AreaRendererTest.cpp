// The area renderer: its layer stack by definition, structures sorted into
// their layers, and the per-frame view pass that shows only what is in view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lerp/DarkenKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/renderer/AnimatedFloorRenderer.hpp"
#include "mining/renderer/AreaViewFixture.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/renderer/LightFloorRenderer.hpp"
#include "mining/renderer/ObjectLayerRenderer.hpp"
#include "mining/renderer/ProjectilesRenderer.hpp"
#include "mining/renderer/VehicleAreaRenderer.hpp"
#include "mining/world/RideableInfo.hpp"
#include "mining/world/RideableObject.hpp"
#include "tiles/render/PlayAnimation.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/FloorRenderer.hpp"

namespace {

using mining::renderer::AreaRenderer;
using mining::world::Area;
using platform::display::DisplayObject;

// A rideable thing whose interior the tests show; its outside plays "cart.bg".
class Cart : public mining::world::RideableObject {
 public:
  using RideableObject::RideableObject;
  // An interior test expects this outside picture as a PlayAnimation at child 1, unless the
  // definition says showInterior="false".
  rt::String getBGAnim() override { return rt::String("cart.bg"); }
};

// The tests read the layer order through stack(), which turns the child list into names, so one
// vector comparison catches a missing, extra or misplaced layer.
class AreaRendererTest : public areaview::AreaViewFixture {
 protected:
  // Attributes count only together with an id: with an empty id the area stays unnamed and attrs
  // is dropped. A loop of zero or less, such as the default -1, sets no loop.
  static rt::Ref<Area> area(const std::string& id = "", const std::string& attrs = "", int32_t loop = -1) {
    ascii_area::AsciiArea a{{"###", "###"}};
    a.at(0, 0);
    if (!id.empty()) a.named(id, attrs);
    if (loop > 0) a.looping(loop);
    return a.build();
  }
  // A short name for each child of the renderer, bottom to top.
  static std::vector<std::string> stack(const AreaRenderer& r) {
    std::vector<std::string> out;
    for (const auto& c : r.__children()) {
      const DisplayObject* d = c.get();
      // Known sprites are matched by pointer before the type checks, since a plain Sprite layer
      // has no type of its own to tell it by. FloorRenderer is asked last, so a more special floor
      // is not reported as a plain one. Anything unmatched becomes "?" and fails the comparison.
      if (d == r.structures.get()) out.push_back("structures");
      else if (d == r.tiles.get()) out.push_back("tiles");
      else if (d == r.over_objects.get()) out.push_back("over_objects");
      else if (d == r.back.get()) out.push_back("back");
      else if (dynamic_cast<const mining::renderer::ObjectLayerRenderer*>(d)) out.push_back("objects");
      else if (dynamic_cast<const mining::renderer::ProjectilesRenderer*>(d)) out.push_back("projectiles");
      else if (dynamic_cast<const mining::renderer::LightFloorRenderer*>(d)) out.push_back("light");
      else if (dynamic_cast<const mining::renderer::AnimatedFloorRenderer*>(d)) out.push_back("animated");
      else if (auto* f = dynamic_cast<const tiles::render::FloorRenderer*>(d))
        out.push_back("floor" + std::to_string(f->layer));
      else out.push_back("?");
    }
    return out;
  }
};

TEST_F(AreaRendererTest, LayerStackFollowsTheDefinition) {
  // Registered before a renderer is made, so that tile_anim="moss" finds its animation; the
  // "unregistered" case names one that this test never sets.
  tiles::TileAnimation::setAnimation(rt::String("moss"), model_test::element("<animation count='2' length='4'/>"));
  // Bottom to top: floor3 is the back floor at child 0, floor0 the front at child 2 and floor1 the
  // ore at child 3. Other tests fetch floors by these indices, so a change of order here reaches
  // them too.
  const std::vector<std::string> plain = {"floor3", "structures", "floor0", "floor1", "tiles",
                                          "objects", "over_objects", "projectiles", "light"};
  struct Case {
    const char* name;
    std::string attrs;
    bool flash;
    std::vector<std::string> expected;
  };
  // The light floor is the topmost layer, so leaving out the last name gives the expected stack
  // without light.
  std::vector<std::string> noLight(plain.begin(), plain.end() - 1);
  std::vector<std::string> animated = plain;
  // Only the back and front floors (indices 0 and 2) become animated; the ore floor at index 3
  // stays a plain floor1.
  animated[0] = "animated";
  animated[2] = "animated";
  // Just the exact value "false" removes the light floor; "no" keeps it. Animated floors need both
  // a registered animation and ALLOW_FLASH, so "moss" with flash off gives the plain stack.
  const Case cases[] = {
      {"no definition", "", true, plain},
      {"light tiles off", R"(lightTiles="false")", true, noLight},
      {"light tiles any other value", R"(lightTiles="no")", true, plain},
      {"animated floors", R"(tile_anim="moss")", true, animated},
      {"flash effects off", R"(tile_anim="moss")", false, plain},
      {"single", R"(tile_anim="single")", true, plain},
      {"unregistered", R"(tile_anim="nothing")", true, plain},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Set before the renderer is made, because the floors are chosen during construction: the
    // stack is compared without ever showing the renderer.
    mining::Main::ALLOW_FLASH = c.flash;
    // Each defined case gets an id of its own, area0 to area5, so no case picks up the attributes
    // of an earlier one.
    auto a = std::string(c.name) == "no definition" ? area() : area("area" + std::to_string(n++), c.attrs);
    auto r = rt::make<AreaRenderer>(a);
    EXPECT_EQ(stack(*r), c.expected) << c.name;
    // Without a vehicle both names point to one sprite that is not a child of the renderer, which
    // is why "back" is absent from the expected stacks.
    EXPECT_EQ(r->back.get(), r->parallax_back.get()) << c.name;
    EXPECT_TRUE(r->weather) << c.name;
    EXPECT_FALSE(r->loopSprites) << c.name;
  }
}

TEST_F(AreaRendererTest, BackFloorIsDarkenedAndScaled) {
  // backDarkness is used directly as the colour multiplier: 0.25 leaves a quarter of the
  // brightness, so a larger value gives a lighter back floor.
  auto a = area("dim", R"(backDarkness="0.25" tile_scale="2" ore_anim="glint")");
  auto r = rt::make<AreaRenderer>(a);
  auto backFloor = rt::as<tiles::render::FloorRenderer>(r->getChildAt(0));
  auto plainBack = rt::as<tiles::render::FloorRenderer>(rt::make<AreaRenderer>(area())->getChildAt(0));
  EXPECT_DOUBLE_EQ(backFloor->scale, 2.0);
  EXPECT_DOUBLE_EQ(rt::as<tiles::render::FloorRenderer>(r->getChildAt(3))->scale, 2.0);  // the ore floor
  EXPECT_DOUBLE_EQ(backFloor->getColorTransform()->redMultiplier, 0.25);
  EXPECT_DOUBLE_EQ(plainBack->getColorTransform()->redMultiplier, 0.5);  // the default
}

TEST_F(AreaRendererTest, StructuresGoToTheirLayers) {
  auto a = area();
  auto r = rt::make<AreaRenderer>(a);
  struct Case {
    const char* xml;
    // A pointer to member lets each row name its layer before it is read from the renderer under
    // test.
    rt::Ref<platform::display::Sprite> AreaRenderer::*layer;
    // True when the sprite must lie at the bottom of its layer, false when it must be on top.
    bool first;
  };
  // The rows fix which attribute wins: onTop beats tileLayer, and tileLayer beats back. The
  // "under" row must come after "plain", as both share the structures layer and index 0 proves
  // nothing in an empty one.
  const Case cases[] = {
      {"<structure id='plain' width='16' height='16'/>", &AreaRenderer::structures, false},
      {"<structure id='top' onTop='true' tileLayer='true' width='16' height='16'/>", &AreaRenderer::over_objects, false},
      {"<structure id='tile' tileLayer='true' width='16' height='16'/>", &AreaRenderer::tiles, false},
      {"<structure id='backtile' back='true' tileLayer='true' width='16' height='16'/>", &AreaRenderer::tiles, false},
      {"<structure id='back' back='true' width='16' height='16'/>", &AreaRenderer::back, false},
      {"<structure id='under' behind='true' width='16' height='16'/>", &AreaRenderer::structures, true},
  };
  int x = 0;
  for (const Case& c : cases) {
    auto s = structure(a, c.xml, x++, 0);
    // The renderer is not on the stage here, so its handler is called by hand with an event that
    // carries the structure.
    r->add_structure(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("add_structure"), rt::Dynamic(s)));
    auto layer = (*r).*(c.layer);
    ASSERT_EQ(s->renderer->parentRaw(), layer.get()) << c.xml;
    EXPECT_EQ(c.first ? layer->getChildAt(0).get() : layer->getChildAt(layer->get_numChildren() - 1).get(),
              s->renderer.get())
        << c.xml;
  }
}

// Covers three outcomes of one update: an ordinary sprite is put back into the emptied structures
// layer, a tile sprite moves to the top of its layer, and a reloadRenderer structure gets a new
// sprite.
TEST_F(AreaRendererTest, UpdateStructuresRebuildsAndDropsReplacedSprites) {
  auto a = area();
  auto plain = structure(a, "<structure id='plain' width='16' height='16'/>", 0, 0);
  auto tile = structure(a, "<structure id='tile' tileLayer='true' width='16' height='16'/>", 1, 0);
  auto fresh = structure(a, "<structure id='fresh' onTop='true' reloadRenderer='true' width='16' height='16'/>", 2, 0);
  auto r = shown(a);  // init sorts every structure in
  // Held here because the update replaces fresh->renderer, and the old sprite is needed for the
  // checks afterwards.
  rt::Ref<DisplayObject> first = fresh->renderer;
  ASSERT_EQ(first->parentRaw(), r->over_objects.get());
  auto stray = rt::make<platform::display::Sprite>();
  r->structures->addChild(stray);
  r->tiles->addChild(rt::make<platform::display::Sprite>());  // tile's sprite is no longer last
  r->updateStructures();
  EXPECT_FALSE(stray->parentRaw());                     // the structure layer is emptied
  // The one child left is the sprite of "plain", added again after the clearing.
  EXPECT_EQ(r->structures->get_numChildren(), 1);
  EXPECT_EQ(r->tiles->getChildAt(1).get(), tile->renderer.get());  // moved to the end of its layer
  // The replaced sprite left its layer; only the new one is shown.
  EXPECT_FALSE(first->parentRaw());
  EXPECT_NE(fresh->renderer.get(), first.get());
  EXPECT_EQ(r->over_objects->get_numChildren(), 1);
  // Removal takes a sprite only out of the renderer's own layers.
  auto foreign = rt::make<platform::display::Sprite>();
  // addChild takes the sprite out of the structures layer, so the removal below meets a sprite
  // whose parent is not one of the renderer's layers.
  foreign->addChild(plain->renderer);
  a->removeStructure(plain);
  EXPECT_EQ(plain->renderer->parentRaw(), foreign.get());
  a->removeStructure(tile);
  EXPECT_FALSE(tile->renderer->parentRaw());
  platform::Lib::stage()->removeChild(r);
}

TEST_F(AreaRendererTest, ViewPassShowsOnlyWhatMeetsTheView) {
  auto a = area();
  // Tile positions are multiplied by 16: this one starts at pixel 32 and the far one at 640, while
  // the stage is 256 pixels wide.
  auto near = structure(a, "<structure id='near' width='16' height='16'/>", 2, 2);
  auto edge = structure(a, "<structure id='edge' width='16' height='16'/>", 18, 2);  // x 288: within 3 tiles right of 256
  auto far = structure(a, "<structure id='far' width='16' height='16'/>", 40, 2);
  auto inView = box(a, 100, 50);
  auto outOfView = box(a, -200, 50);
  auto r = shown(a);
  stageFrame();  // the object layer joined the stage after the first pass
  EXPECT_TRUE(near->renderer->get_visible());
  EXPECT_TRUE(edge->renderer->get_visible());
  EXPECT_FALSE(far->renderer->get_visible());
  EXPECT_TRUE(inView->renderer->get_visible());
  EXPECT_FALSE(outOfView->renderer->get_visible());
  // The camera moves left by 400 pixels: the far one comes into view.
  r->set_x(-400);
  // With x at -400 the stage shows area pixels 400 to 656. The far structure at 640 to 656 is
  // inside, while the near one at 32 to 48 and the box at 100 are left behind.
  stageFrame();
  EXPECT_FALSE(near->renderer->get_visible());
  EXPECT_TRUE(far->renderer->get_visible());
  EXPECT_FALSE(inView->renderer->get_visible());
  EXPECT_EQ(r->parallax_back->get_x(), -400);  // the background follows the camera
  // The pass runs on the stage frame: a paused hub does not stop it.
  r->set_x(0);
  // stageFrame() broadcasts on the stage and does not call OrvexFL::enter_frame, so the pass
  // cannot depend on the hub.
  stageFrame();
  EXPECT_TRUE(near->renderer->get_visible());
  platform::Lib::stage()->removeChild(r);
}

TEST_F(AreaRendererTest, FloorsDropChunksThatLeaveTheView) {
  // Chunks at 0 and at 2 along x (256 pixels each): the view shows only the first.
  auto a = ascii_area::AsciiArea{{"#"}}.build();
  // Tile 32 starts at pixel 512, the left edge of chunk 2. Copying the id of the existing tile
  // gives that chunk something to draw.
  a->setTile(32, 0, Area::BASE_LAYER, a->getTileId(0, 0, Area::BASE_LAYER));
  auto r = shown(a);
  stageFrame();
  auto front = rt::as<tiles::render::FloorRenderer>(r->getChildAt(2));
  ASSERT_TRUE(front);
  EXPECT_TRUE(front->chunks->exists(tiles::Floor::key(0, 0)));
  EXPECT_FALSE(front->chunks->exists(tiles::Floor::key(2, 0)));
  // The view now covers pixels 600 to 856, which meets chunk 2 (512 to 768) but not chunk 0 (0 to
  // 256).
  r->set_x(-600);
  stageFrame();
  EXPECT_FALSE(front->chunks->exists(tiles::Floor::key(0, 0)));
  EXPECT_TRUE(front->chunks->exists(tiles::Floor::key(2, 0)));
  // The old chunk must leave the display list as well as the map, or sprites would pile up as the
  // camera moves.
  EXPECT_EQ(front->get_numChildren(), 1);
  platform::Lib::stage()->removeChild(r);
}

TEST_F(AreaRendererTest, AVehicleInteriorShowsTheOutsideBehind) {
  struct Case {
    const char* name;
    const char* attrs;
    bool exterior;
    int32_t backIndex;
  };
  // Child 0 is the vehicle's own area renderer in each case. The exterior, when shown, takes index
  // 1, and backAboveTiles moves back from 2 to 3, over the back floor.
  const Case cases[] = {
      {"exterior and back at 2", "", true, 2},
      {"no exterior", R"(showInterior="false")", false, 2},
      {"back above the back floor", R"(backAboveTiles="true")", true, 3},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto info = rt::make<mining::world::RideableInfo>(model_test::view(
        "<rideable id='cart" + std::to_string(n++) + "' tile='cart' " + c.attrs +
        "><interior area='cart.inside' offsetX='5' offsetY='-3'/></rideable>"));
    auto vehicle = rt::make<Cart>(info);
    auto a = area();
    // Must be set before the renderer is made, since the constructor decides on the vehicle
    // layers.
    a->vehicle = vehicle;
    auto r = rt::make<AreaRenderer>(a);
    EXPECT_NE(r->back.get(), r->parallax_back.get()) << c.name;
    EXPECT_TRUE(rt::as<mining::renderer::VehicleAreaRenderer>(r->getChildAt(0))) << c.name;
    auto second = r->getChildAt(1);
    // rt::as gives null for another type, so the cast itself tells whether the exterior is there.
    EXPECT_EQ(static_cast<bool>(rt::as<tiles::render::PlayAnimation>(second)), c.exterior) << c.name;
    if (c.exterior) {
      // The offsets of the interior tag place the outside picture behind the room.
      EXPECT_EQ(second->get_x(), 5) << c.name;
      EXPECT_EQ(second->get_y(), -3) << c.name;
    }
    EXPECT_EQ(r->getChildAt(c.backIndex).get(), r->back.get()) << c.name;
  }
}

TEST_F(AreaRendererTest, InitLoadsTheAreaAndDestroyUnloadsIt) {
  auto a = area();
  auto r = shown(a);
  EXPECT_EQ(a->renderer.get(), r.get());
  // A structure added later joins its layer through the area's event.
  auto s = structure(a, "<structure id='late' width='16' height='16'/>", 0, 0);
  EXPECT_EQ(s->renderer->parentRaw(), r->structures.get());
  // Leaving the stage is enough to make the renderer let go of the area; no separate call is
  // needed.
  platform::Lib::stage()->removeChild(r);
  auto t = structure(a, "<structure id='after' width='16' height='16'/>", 1, 0);
  EXPECT_FALSE(t->renderer && t->renderer->parentRaw());  // no longer listening
}

TEST_F(AreaRendererTest, HiddenTilesEventRunsAtInitWithTheRendererAsTarget) {
  areatest::AreaFixture::defineArea(
      R"(<area id="vault"><updateHidden><action>setGlobal('hidden', this)</action></updateHidden></area>)");
  // The definition has to exist before the area is made, as the area finds it by its id.
  auto a = rt::make<Area>(rt::String("vault"));
  auto r = shown(a);
  // The action stored its own "this" under "hidden", so reading the global back shows which object
  // the event ran on.
  EXPECT_EQ(orvexfl::events::EventHandler::getGlobal(rt::String("hidden")).object(), r.get());
  platform::Lib::stage()->removeChild(r);
}

TEST_F(AreaRendererTest, WithoutAnAreaEverythingReturns) {
  // A renderer made without an area must take stage frames, null events and null arguments without
  // failing.
  auto r = rt::make<AreaRenderer>();
  platform::Lib::stage()->addChild(r);
  stageFrame();
  r->updateStructures();
  r->updateHidden(nullptr);
  r->add_structure(nullptr);
  r->rem_structure(nullptr);
  r->centerOn(10, 10, true, true);
  // Centring works without an area: half of the 256 pixel stage less the point, 128 - 10 = 118.
  EXPECT_EQ(r->get_x(), 118);
  AreaRenderer::updateLoop(r, nullptr);
  r->endBrickBreak(0, 0);
  // A crack is still handed out with no area behind it, even after endBrickBreak on the same tile.
  EXPECT_TRUE(r->getBrickBreak(0, 0));
  platform::Lib::stage()->removeChild(r);
  EXPECT_EQ(AreaRenderer::floorRenderer(area(), 3, rt::String(), 1)->layer, 3);
}

TEST_F(AreaRendererTest, FieldsAndOperationsAreReachableByName) {
  auto r = rt::make<AreaRenderer>(area());
  rt::Dynamic d(r);
  EXPECT_TRUE(rt::Reflect::field(d, rt::Atom("weather")).isObject());
  rt::Reflect::setField(d, rt::Atom("loopSprites"), rt::Dynamic());
  rt::Reflect::callField(d, rt::Atom("centerOn"), {rt::Dynamic(0.0), rt::Dynamic(0.0), rt::Dynamic(true),
                                                   rt::Dynamic(true)});
  // The call by name really moved the renderer: centring on 0 gives 128 - 0.
  EXPECT_EQ(r->get_x(), 128);
  rt::Dynamic crack = rt::Reflect::callField(d, rt::Atom("getBrickBreak"), {rt::Dynamic(1), rt::Dynamic(2)});
  // Asking twice for the same tile gives the same crack object, so the result by name can be
  // compared by identity.
  EXPECT_EQ(crack.as<rt::Object>().get(), static_cast<rt::Object*>(r->getBrickBreak(1, 2).get()));
}

}  // namespace

// The area map: its size and the view around the centre, snapped to the
// grid; the background bands (sky, ground, black) and their clamping; the
// darkened back tiles; which structures and objects get an icon, where and
// in which order; and that a hotkey tap closes it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/Main.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/renderer/FloorFixture.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/MapWindow.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/ScissorSprite.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Reflect.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/FloorRenderer.hpp"

namespace {

using mining::ui::MapWindow;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;

// A world object on a chosen layer.
class Marker : public mining::world::Object {
 public:
  Marker(const rt::Ref<mining::world::ObjectInfo>& info, int32_t x, int32_t y, int32_t layer)
      : Object(info, x, y), layer_(layer) {}
  // The layer comes from the constructor instead of the definition, so objects sharing one
  // definition can stand on different layers.
  int32_t getLayer() override { return layer_; }

 private:
  int32_t layer_;
};

// An object definition whose icon is its "tile" attribute's tile; "empty"
// stands for a definition drawing nothing, no attribute for none at all.
class MarkInfo : public mining::world::ObjectInfo {
 public:
  explicit MarkInfo(const rt::Ref<orvexfl::IXml>& xml) : ObjectInfo(xml) {}
  rt::Dynamic createIcon() override {
    if (!xml->exists(rt::String("tile"))) return rt::Dynamic();
    if (xml->get(rt::String("tile")) == rt::String("empty")) return rt::Dynamic(tiles::EmptyTile::get());
    return rt::Dynamic(tiles::Tile::get(xml->get(rt::String("tile"))));
  }
};

// One filled rectangle as the tests compare it: x and y are the sprite's position in the window, w
// and h the size of the drawn rectangle. Equality is exact on all five members, which suits the
// whole-pixel values expected here.
struct Band {
  double x, y, w, h;
  int32_t color;
  bool operator==(const Band&) const = default;
};
// Lets a failed comparison print readable bands with the colour in hex, as the expectations write
// it. The stream is set back to decimal, or integers printed after a band would come out in hex.
std::ostream& operator<<(std::ostream& o, const Band& b) {
  return o << "{" << b.x << "," << b.y << " " << b.w << "x" << b.h << " #" << std::hex << b.color << std::dec << "}";
}

class MapWindowTest : public floortest::FloorFixture {
 protected:
  // The button looks are set up once the base fixture stands and, in TearDown, dropped before the
  // base goes; keep the two orders mirrored.
  void SetUp() override {
    FloorFixture::SetUp();
    looks_.emplace();
  }
  void TearDown() override {
    // Parallax definitions are loaded through static calls and so outlive a test's own objects;
    // without the reset, the backgrounds loaded by the bands test would still be there for the
    // next one.
    mining::renderer::Parallax::reset();
    looks_.reset();
    FloorFixture::TearDown();
  }

  // Opens a map of the area centred on (cx, cy) in world pixels. The window is handed back only
  // after settling, so callers can inspect its children at once. Callers close it themselves and
  // settle again.
  rt::Ref<MapWindow> open(const rt::Ref<mining::world::Area>& a, double cx, double cy) {
    auto w = rt::make<MapWindow>(rt::Ref<rt::Object>(mining::Main::getContainer()), cx, cy, a,
                                 rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Map"))));
    mining::Main::getContainer()->addDisplay(w, 2);
    model_test::settle(w);
    return w;
  }
  // Finds the clip by type among the window's children and returns null if there is none; layers()
  // and floors() then give an empty list, which the size assertions of their callers catch.
  static rt::Ref<orvexfl::ScissorSprite> clipOf(const rt::Ref<MapWindow>& w) {
    for (int32_t i = 0; i < w->get_numChildren(); ++i)
      if (auto c = rt::as<orvexfl::ScissorSprite>(w->getChildAt(i))) return c;
    return nullptr;
  }
  // The plain sprites of the clip in order: behind, structures, objects.
  static std::vector<rt::Ref<platform::display::Sprite>> layers(const rt::Ref<MapWindow>& w) {
    std::vector<rt::Ref<platform::display::Sprite>> out;
    auto c = clipOf(w);
    // The class name must match exactly: a cast alone would also let through sprites of derived
    // classes, and the fixed indices 0, 1 and 2 that the tests use would shift.
    for (int32_t i = 0; c && i < c->get_numChildren(); ++i)
      if (rt::Reflect::className(rt::Dynamic(c->getChildAt(i))) == rt::String("platform.display.Sprite"))
        out.push_back(rt::as<platform::display::Sprite>(c->getChildAt(i)));
    return out;
  }
  static std::vector<rt::Ref<tiles::render::FloorRenderer>> floors(const rt::Ref<MapWindow>& w) {
    std::vector<rt::Ref<tiles::render::FloorRenderer>> out;
    auto c = clipOf(w);
    for (int32_t i = 0; c && i < c->get_numChildren(); ++i)
      if (auto f = rt::as<tiles::render::FloorRenderer>(c->getChildAt(i))) out.push_back(f);
    return out;
  }
  // The filled rectangles among the window's own children.
  static std::vector<Band> bands(const rt::Ref<MapWindow>& w) {
    std::vector<Band> out;
    for (int32_t i = 0; i < w->get_numChildren(); ++i) {
      auto s = rt::as<platform::display::Sprite>(w->getChildAt(i));
      if (!s || rt::Reflect::className(rt::Dynamic(s)) != rt::String("platform.display.Sprite")) continue;
      // The colour starts at -1 for each sprite, so a rectangle drawn before any fill is not
      // counted. A fill stays in force until the next one, so several rectangles can share it. The
      // rectangle's own x and y are not read: a band's place is that of its sprite.
      int32_t color = -1;
      for (const auto& c : s->get_graphics()->__commands()) {
        if (c.op == platform::display::Graphics::Op::BeginFill) color = c.color;
        if (c.op == platform::display::Graphics::Op::DrawRect && color >= 0)
          out.push_back(Band{s->get_x(), s->get_y(), c.width, c.height, color});
      }
    }
    return out;
  }
  // The attributes are pasted into the element as they are, so they must be well-formed XML with
  // their own quotes.
  static rt::Ref<mining::world::ObjectInfo> objectInfo(const std::string& attrs) {
    return rt::make<MarkInfo>(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<object " + attrs + "/>")), rt::String("")));
  }
  // Optional so that its lifetime can begin and end inside SetUp and TearDown instead of with the
  // fixture object.
  std::optional<model_test::PlainButtonLooks> looks_;
};

TEST_F(MapWindowTest, SizesAndTheViewAroundTheCentre) {
  // The .9 makes the snapping visible: 568.9 / 4 + 0.5 = 142.725, floored to 142, times 4 is 568.
  // Down, the view begins 224 above the centre, so 224 gives 0.
  auto w = open(pool, 1000.9, 224);
  EXPECT_EQ(w->getWidth(), 224);
  EXPECT_EQ(w->getHeight(), 124);
  auto f = floors(w);
  ASSERT_GE(f.size(), 3u);
  // view.x = 4 floor((1000.9 - 432) / 4 + 0.5) = 568; view.y = 0.
  for (const auto& floor : f) {
    EXPECT_DOUBLE_EQ(floor->get_x(), -568);
    EXPECT_DOUBLE_EQ(floor->get_y(), 0);
  }
  EXPECT_EQ(f[0]->layer, 3);
  auto clip = clipOf(w);
  EXPECT_DOUBLE_EQ(clip->get_x(), 4);
  // A quarter scale turns 4 world pixels into one window pixel, which is why the view snaps to
  // steps of 4. The clip's 216 x 116 is the window's 224 x 124 less a border of 4 on each side,
  // and 216 window pixels show 864 world pixels.
  EXPECT_DOUBLE_EQ(clip->get_scaleX(), 0.25);
  EXPECT_DOUBLE_EQ(clip->_width, 216);
  EXPECT_DOUBLE_EQ(clip->_height, 116);
  // The green dot in the middle, after the picture.
  std::vector<Band> b = bands(w);
  ASSERT_FALSE(b.empty());
  // Across, the dot is centred: 224 / 2 - 1 = 111. Down, its top edge lies on the middle: 124 / 2
  // = 62.
  EXPECT_EQ(b.back(), (Band{111, 62, 2, 2, 0x00FF00}));
  w->close();
  model_test::settle(w);
}

TEST_F(MapWindowTest, BackgroundBandsFollowTheDefinitions) {
  mining::renderer::Parallax::loadParallax(
      model_test::view(R"(<background id="hills" mapBG="336633" skyColor="112233" mapBGHeight="10"/>)"));
  mining::renderer::Parallax::loadParallax(model_test::view(R"(<background id="open" mapBG="445566"/>)"));
  mining::renderer::Parallax::loadParallax(model_test::view(R"(<background id="odd" mapBG="445566" skyColor="zz"/>)"));
  mining::renderer::Parallax::loadParallax(model_test::view(R"(<background id="plain"/>)"));
  struct Case {
    const char* background;
    double cy;
    std::vector<Band> expected;
  };
  // One black band over the whole clip, the result when no ground colour is found: "plain" is
  // defined without one, while "black" and "missing" are not defined here at all. No sky is drawn
  // then, even with the view reaching above the area.
  const std::vector<Band> black{{4, 4, 216, 116, 0}};
  // World heights become window rows by the quarter scale: a depth of 10 tiles is 160 pixels, so
  // 40 rows. With cy 24 the view starts at 24 - 224 = -200, so the sky takes 50 rows and the
  // ground the remaining 116 - 50 = 66. Each band's y adds the border of 4. "open" names no sky
  // colour and gets the default 0x5EA6BA.
  const Case cases[] = {
      // view.y 0: no sky; the ground to row 10 (window row 40), black below.
      {"hills", 224, {{4, 4, 216, 40, 0x336633}, {4, 44, 216, 76, 0}}},
      // view.y -200: sky down to row 50; no depth: ground to the bottom.
      {"open", 24, {{4, 4, 216, 50, 0x5EA6BA}, {4, 54, 216, 66, 0x445566}}},
      // A sky colour that does not parse is black.
      {"odd", 24, {{4, 4, 216, 50, 0}, {4, 54, 216, 66, 0x445566}}},
      // The area's top line below the view: the ground starts at the top.
      {"open", 1000, {{4, 4, 216, 116, 0x445566}}},
      {"plain", 24, black},
      {"black", 24, black},
      {"missing", 24, black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.background) + " " + std::to_string(c.cy));
    auto a = area("banded", std::string("<area id=\"banded\" background=\"") + c.background + "\"/>");
    auto w = open(a, 432, c.cy);
    std::vector<Band> b = bands(w);
    ASSERT_FALSE(b.empty());
    // The dot is the last band, as the first test checks. With it gone the whole list is compared,
    // so an extra, missing or reordered band fails too.
    b.pop_back();  // the centre dot
    EXPECT_EQ(b, c.expected);
    w->close();
    model_test::settle(w);
  }
}

TEST_F(MapWindowTest, TheBackTilesAreDarkened) {
  struct Case {
    const char* attrs;
    double darkness;
  };
  // The log is emptied first, so the count at the end covers these three maps alone: one line for
  // "dim" and none for the attribute left out, though both fall back to 0.5.
  areatest::logLines().clear();
  for (Case c : {Case{"", 0.5}, Case{" backDarkness=\"0.8\"", 0.8}, Case{" backDarkness=\"dim\"", 0.5}}) {
    auto a = area("dim", std::string("<area id=\"dim\"") + c.attrs + "/>");
    auto w = open(a, 432, 224);
    auto f = floors(w);
    // Guards the index counted from the end below, f.size() - 2, as well as f[0], the back tiles.
    ASSERT_GE(f.size(), 3u);
    EXPECT_NEAR(f[0]->getColorTransform()->redMultiplier, c.darkness, 1e-9) << c.attrs;
    // The front and ore tiles are not darkened.
    EXPECT_DOUBLE_EQ(f[f.size() - 2]->getColorTransform()->redMultiplier, 1);
    w->close();
    model_test::settle(w);
  }
  // A darkness that is no number is logged with the area's id.
  EXPECT_EQ(areatest::AreaFixture::loggedCount("Bad \"backDarkness\" of dim: dim"), 1u);
}

TEST_F(MapWindowTest, StructuresGetStillIconsWhereTheyStand) {
  auto hut = objects_test::structureInfo(R"(<structure id="hut" tile="water" width="32" height="16"/>)");
  auto wide = objects_test::structureInfo(
      R"(<structure id="wide" tile="water" width="32" height="32" centerX="false" flip="true" offsetX="2" offsetY="3"/>)");
  auto under = objects_test::structureInfo(R"(<structure id="under" tile="water" width="16" height="16" behind="true"/>)");
  auto ghost = objects_test::structureInfo(R"(<structure id="ghost" tile="water" width="16" height="16" renderer="spirit"/>)");
  auto cloud = objects_test::structureInfo(R"(<structure id="cloud" tile="water" width="16" height="16" renderer="floating"/>)");
  auto bare = objects_test::structureInfo(R"(<structure id="bare" width="16" height="16"/>)");
  auto wall = objects_test::structureInfo(R"(<structure id="wall" tile="water" width="16" height="16" back="true"/>)");
  // Takes tile coordinates and places the structure at 16 pixels per tile.
  auto place = [&](const rt::Ref<mining::structure::StructureInfo>& info, int32_t tx, int32_t ty) {
    auto s = rt::make<mining::structure::Structure>(info, tx * 16, ty * 16);
    pool->__addStructure(s, true);
    return s;
  };
  place(hut, 2, 5);
  place(wide, 6, 5);
  // The "spirit" renderer keeps this one off the map although it has a tile: it is missing from
  // the four icons counted below.
  place(ghost, 10, 5);
  place(cloud, 12, 5);
  place(bare, 14, 5);  // nothing to draw: left off
  // Placed after the hut, the wide one and the cloud, yet expected at index 0: behind="true" puts
  // an icon at the bottom of the structures' layer, while back="true" moves it to the separate
  // layer behind.
  place(under, 16, 5);
  place(wall, 18, 5);
  auto w = open(pool, 432, 224);
  auto l = layers(w);
  ASSERT_EQ(l.size(), 3u);
  auto behind = l[0], structures = l[1];
  // hut, wide, cloud on top; "under" below them; the back wall behind.
  ASSERT_EQ(structures->get_numChildren(), 4);
  ASSERT_EQ(behind->get_numChildren(), 1);
  auto at = [&](int32_t i) { return structures->getChildAt(i); };
  EXPECT_DOUBLE_EQ(at(0)->get_x(), 16 * 16 + 0 + 0);  // "under": width 16 = tile width
  EXPECT_DOUBLE_EQ(at(1)->get_x(), 2 * 16 + 8);       // centred: (32 - 16) / 2
  // An icon's top is the bottom of the structure's tile row less its height, plus offsetY: 80 + 16
  // - 16 = 80 here, and 80 + 16 + 3 - 32 = 67 for the wide one.
  EXPECT_DOUBLE_EQ(at(1)->get_y(), 5 * 16 + 16 - 16);
  // Not centred, mirrored: x moves right by the tile's width.
  EXPECT_DOUBLE_EQ(at(2)->get_x(), 6 * 16 + 2 + 16);
  EXPECT_DOUBLE_EQ(at(2)->get_y(), 5 * 16 + 16 + 3 - 32);
  EXPECT_DOUBLE_EQ(at(2)->get_scaleX(), -1);
  EXPECT_DOUBLE_EQ(at(3)->get_x(), 12 * 16);
  EXPECT_DOUBLE_EQ(behind->getChildAt(0)->get_x(), 18 * 16);
  // The layers stand at the back tiles' place.
  EXPECT_DOUBLE_EQ(structures->get_x(), floors(w)[0]->get_x());
  EXPECT_DOUBLE_EQ(behind->get_y(), floors(w)[0]->get_y());
  // For a vehicle's interior a floating structure is left off.
  auto layer = rt::make<platform::display::Sprite>();
  auto back = rt::make<platform::display::Sprite>();
  // addStructure is called directly here, its last argument being false for a vehicle's interior.
  // It returns whether an icon was added, and the single child counted at the end shows that
  // refused structures leave nothing in the layer.
  auto s = pool->getStructuresById(rt::String("cloud"))->get(0);
  EXPECT_FALSE(MapWindow::addStructure(layer, back, s, false));
  EXPECT_TRUE(MapWindow::addStructure(layer, back, s, true));
  EXPECT_FALSE(MapWindow::addStructure(layer, back, pool->getStructuresById(rt::String("bare"))->get(0), true));
  EXPECT_EQ(layer->get_numChildren(), 1);
  w->close();
  model_test::settle(w);
}

TEST_F(MapWindowTest, ObjectsInViewAreFilteredSnappedAndDrawnInWorldOrder) {
  auto stone = objectInfo(R"(id="stone" tile="water")");
  auto hidden = objectInfo(R"(id="hidden" tile="water" showMap="false")");
  auto bare = objectInfo(R"(id="bare")");
  auto empty = objectInfo(R"(id="empty" tile="empty")");
  // Here x is in pixels, not tiles, so that objects can stand off the 4-pixel grid.
  auto onLayer = [&](const rt::Ref<mining::world::ObjectInfo>& info, int32_t x, int32_t layer) {
    auto o = rt::make<Marker>(info, x, 5 * 16, layer);
    pool->addObject(o);
    return o;
  };
  auto a = onLayer(stone, 33, 2);
  auto b = onLayer(stone, 66, 2);
  onLayer(stone, 99, 4);   // layer 4: never on the map
  onLayer(stone, 130, 6);  // layer 6 neither
  onLayer(hidden, 160, 2);
  onLayer(bare, 190, 2);   // no tile: left off
  onLayer(empty, 200, 2);  // an empty tile draws nothing: left off too
  auto child = onLayer(stone, 220, 2);
  // An object with a parent gets no icon of its own, or the count of two below would not hold.
  child->parent = a;
  auto faded = onLayer(stone, 250, 2);
  auto far = onLayer(stone, 16 * 200, 2);  // outside the view
  // The world draws b before a, and the faded one invisibly.
  auto world = rt::make<platform::display::Sprite>();
  // The renderers join the display list as b, a, the reverse of the order in which the objects
  // joined the area. The order of the icons can therefore only come from the display list.
  b->renderer = rt::make<lerps::LerpSpriteFL>();
  a->renderer = rt::make<lerps::LerpSpriteFL>();
  // Only the sign of the renderer's scale reaches the icon: -2 is expected as -1.
  a->renderer->set_scaleX(-2);
  faded->renderer = rt::make<lerps::LerpSpriteFL>();
  faded->renderer->set_alpha(0);
  world->addChild(b->renderer);
  world->addChild(a->renderer);
  world->addChild(faded->renderer);
  EXPECT_LT(MapWindow::sortObject(b, a), 0);
  // Players stand on layer 6: the map's centre dot marks the one it is
  // centred on, and no player gets an icon.
  auto me = local();
  pool->addObject(me);
  auto w = open(pool, 432, 224);
  auto objects = layers(w)[2];
  // Just b and a remain; anything else above slipping through, the player included, would raise
  // this count.
  ASSERT_EQ(objects->get_numChildren(), 2);
  auto first = objects->getChildAt(0), second = objects->getChildAt(1);
  // Rounds the icon's x to the nearest multiple of 4, halves upwards: 33 gives 32 and 66 gives 68.
  auto expectedX = [](const rt::Ref<mining::world::Object>& o) {
    return 4 * std::floor(o->createIcon()->get_x() / 4 + 0.5);
  };
  EXPECT_DOUBLE_EQ(first->get_x(), expectedX(b));
  EXPECT_DOUBLE_EQ(second->get_x(), expectedX(a));
  EXPECT_DOUBLE_EQ(std::fmod(second->get_y(), 4), 0);
  EXPECT_DOUBLE_EQ(first->get_scaleX(), 1);
  EXPECT_DOUBLE_EQ(second->get_scaleX(), -1);
  static_cast<void>(far);
  w->close();
  model_test::settle(w);
  pool->removeObject(me);
}

TEST_F(MapWindowTest, AHotkeyTapClosesTheMapAndOtherTapsDoNot) {
  ASSERT_TRUE(controls::Controller::instance);
  auto w = open(pool, 432, 224);
  // The tap that must be ignored goes first, while the window is still open. Settling before the
  // check gives a wrongly started close the time to take the window off the stage.
  controls::Controller::instance->dispatchEvent(rt::make<controls::CEvent>(controls::Controller::TAP, rt::String("select")));
  model_test::settle(w);
  EXPECT_TRUE(w->get_parent());
  controls::Controller::instance->dispatchEvent(
      rt::make<controls::CEvent>(controls::Controller::TAP, rt::String("hotkey3")));
  model_test::settle(w);
  EXPECT_FALSE(w->get_parent());
}

}  // namespace


namespace {

TEST_F(MapWindowTest, AClosedMapLeavesNothingAlive) {
  // The growth check needs the census of live objects, so without it the test is skipped instead
  // of passing on nothing.
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  auto hut = objects_test::structureInfo(R"(<structure id="hut" tile="water" width="32" height="16"/>)");
  // The structure is added outside the measured function, so it belongs to the starting state and
  // does not count as growth.
  pool->__addStructure(rt::make<mining::structure::Structure>(hut, 32, 80), true);
  testsupport::expectNoLiveGrowth([&] {
    auto w = open(pool, 432, 224);
    w->close();
    model_test::settle(w);
    // The last reference held here must go before the collection, or the window would still be
    // reachable and count as alive. Clearing the console keeps its contents out of the count, and
    // collecting cycles frees objects that only refer to each other.
    w = nullptr;
    orvexfl::DeveloperConsole::clear();
    rt::collectCycles();
  });
}

}  // namespace

namespace {

TEST_F(MapWindowTest, AVillagerOnTheNpcLayerIsAYellowSquare) {
  auto sage = rt::make<mining::npc::NPC>(objectInfo(R"(id="sage" tile="water" layer="3")"), 100, 5 * 16);
  // The layer comes from the definition's attribute; the rest of the test rests on it, so it is
  // asserted first.
  ASSERT_EQ(sage->getLayer(), 3);
  pool->addObject(sage);
  auto w = open(pool, 432, 224);
  auto objects = layers(w)[2];
  ASSERT_EQ(objects->get_numChildren(), 1);
  auto square = rt::as<platform::display::Sprite>(objects->getChildAt(0));
  ASSERT_TRUE(square);
  auto b = sage->getBounds();
  // The square is 8 wide, so 4 to the left centres it across the villager's bounds, while its top
  // edge starts at their middle. Unlike the icons of other objects, it is not rounded to the
  // 4-pixel grid. On the map 8 world pixels become 2, the size of the centre dot.
  EXPECT_DOUBLE_EQ(square->get_x(), b->x + b->width / 2 - 4);
  EXPECT_DOUBLE_EQ(square->get_y(), b->y + b->height / 2);
  // Starting values that no correct square has, so a sprite with nothing drawn fails both checks.
  // The definition's tile plays no part: a filled square is expected in its place.
  int32_t color = -1;
  double size = 0;
  for (const auto& c : square->get_graphics()->__commands()) {
    if (c.op == platform::display::Graphics::Op::BeginFill) color = c.color;
    if (c.op == platform::display::Graphics::Op::DrawRect) size = c.width;
  }
  EXPECT_EQ(color, 0xFFFF00);
  EXPECT_DOUBLE_EQ(size, 8);
  w->close();
  model_test::settle(w);
  pool->removeObject(sage);
}

}  // namespace

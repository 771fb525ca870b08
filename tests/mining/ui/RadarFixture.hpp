#pragma once
// A running game for the radar tests: the local player at (32, 48) in the
// area "field", the core data's radar frame ("radar.frame", 96 x 64, and the
// "single" animation), the field shown by an area renderer, and helpers to
// put a radar on the stage, to stand plain objects at pixel rectangles and
// to record what a radar's drawObjects reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/npc/support/CommandFixtureA.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/Radar.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Orbit.hpp"
#include "mining/world/Planet.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "support/Paths.hpp"
#include "platform/Lib.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace radartest {

// One reported rectangle.
struct Piece {
  double x, y, width, height;
  int32_t colour;
  bool operator==(const Piece&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Piece& p) {
  return o << "{" << p.x << ", " << p.y << ", " << p.width << ", " << p.height << " c" << p.colour << "}";
}

// A world object that shows as an empty sprite, with bounds of the test's
// choosing when `rect` is set.
class Box : public mining::world::Object {
 public:
  RT_CLASS(Box)
  explicit Box(const rt::Ref<mining::world::ObjectInfo>& info = crate()) : Object(info) {}
  static rt::Ref<mining::world::ObjectInfo> crate() {
    return rt::make<mining::world::ObjectInfo>(model_test::view("<object id='crate'/>"));
  }
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSpriteFL>(); }
  int32_t getLayer() override { return 1; }
  rt::Ref<platform::geom::Rectangle> getBounds() override {
    if (!rect) return Object::getBounds();
    if (!scratch) scratch = rt::make<platform::geom::Rectangle>();
    scratch->copyFrom(*rect);
    return scratch;
  }
  rt::Ref<platform::geom::Rectangle> rect, scratch;
};

class RadarFixture : public npctest::CommandFixtureA {
 protected:
  void SetUp() override {
    CommandFixtureA::SetUp();
    const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/";
    tiles::Tile::loadTilesheet(rt::String(folder + "radar_tiles.png"),
                               rt::Xml::parseElement(rt::String("<tilesheet width='96' height='64'/>")),
                               rt::String(folder));
    tiles::Tile::setTile(rt::String("radar.frame"), rt::String(folder),
                         rt::Xml::parseElement(rt::String("<tile id='radar.frame' sheet='radar_tiles.png'/>")));
    tiles::TileAnimation::setAnimation(rt::String("single"),
                                       rt::Xml::parseElement(rt::String("<animation count='1' length='1'/>")));
    ASSERT_TRUE(tiles::Tile::_get(rt::String("radar.frame")));
    lines().clear();
    previousTrace_ = rt::Trace::setFunction(&capture);
  }
  void TearDown() override {
    rt::Trace::setFunction(previousTrace_);
    lines().clear();
    if (mining::ui::Radar::instance) orvexfl::OrvexFL::remove(mining::ui::Radar::instance);
    mining::ui::Radar::instance = nullptr;
    if (camera) {
      field->renderer = nullptr;
      orvexfl::OrvexFL::remove(camera);
      camera = nullptr;
    }
    CommandFixtureA::TearDown();
  }

  void show() {
    camera = rt::make<mining::renderer::AreaRenderer>(field);
    field->renderer = camera;
    platform::Lib::current()->addChild(camera);
  }
  // Gives the field a planet whose orbit is w x h tiles.
  void orbit(int32_t w, int32_t h) {
    auto planet = rt::make<mining::world::Planet>(rt::EmptyTag{});
    planet->orbit = rt::make<mining::world::Orbit>(rt::EmptyTag{});
    planet->orbit->width = w;
    planet->orbit->height = h;
    field->planet = planet;
  }
  // A radar made from the attributes (the frame and padding 4 come first).
  rt::Ref<mining::ui::Radar> make(const std::string& attrs, rt::Ref<rt::DynStringMap> vars = nullptr) {
    if (!vars) vars = scriptVars();
    mining::npc::NPCEventHandler::setPlayerVariables(vars, player);
    const std::string padding = attrs.find("padding=") == std::string::npos ? "padding='4' " : "";
    const std::string tile = attrs.find("tile=") == std::string::npos ? "tile='radar.frame' " : "";
    return mining::ui::Radar::create(rt::Xml::parseElement(rt::String("<radar " + tile + padding + attrs + "/>")),
                                     vars);
  }
  // The same, put on the application's container (its init runs).
  rt::Ref<mining::ui::Radar> staged(const std::string& attrs, rt::Ref<rt::DynStringMap> vars = nullptr) {
    rt::Ref<mining::ui::Radar> r = make(attrs, vars);
    orvexfl::Application::instance->container->addChild(r);
    return r;
  }
  // A plain object whose bounds are (x, y, w, h), in the field.
  rt::Ref<mining::world::Object> box(double x, double y, int32_t w, int32_t h,
                                      rt::Ref<mining::world::ObjectInfo> info = nullptr) {
    if (!info) info = Box::crate();
    auto o = rt::make<Box>(info);
    o->_width = w;
    o->_height = h;
    o->setPosition(x, y + h - 16);
    field->addObject(o);
    return o;
  }
  // A structure of w x h pixels whose left edge is at x and base row at y.
  rt::Ref<mining::structure::Structure> hut(int32_t x, int32_t y, int32_t w = 32, int32_t h = 32) {
    auto info = rt::make<mining::structure::StructureInfo>(model_test::view(
        "<structure id='hut' width='" + std::to_string(w) + "' height='" + std::to_string(h) + "'/>"));
    rt::Ref<mining::structure::Structure> s = info->create(x, y);
    field->addStructure(s, nullptr);
    return s;
  }
  // What the radar's drawObjects reports, in order; without the local
  // player's green unless `players`.
  static std::vector<Piece> pieces(const rt::Ref<mining::ui::Radar>& r, bool players = false) {
    std::vector<Piece> out;
    r->drawObjects(rt::nativeFunction([&out, players](rt::Args a) {
      auto rect = rt::arg(a, 0).as<platform::geom::Rectangle>();
      const Piece p{rect->x, rect->y, rect->width, rect->height, rt::arg(a, 1).toInt()};
      if (players || p.colour != 2) out.push_back(p);
      return rt::Dynamic();
    }));
    return out;
  }
  // Whether some trace line contains the text.
  static bool traced(const std::string& text) {
    for (const std::string& l : lines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  static int tracedCount(const std::string& text) {
    int n = 0;
    for (const std::string& l : lines()) n += l.find(text) != std::string::npos;
    return n;
  }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  static void capture(const rt::Dynamic& v, const rt::PosInfos&) { lines().push_back(v.toString().std()); }

  rt::Ref<mining::renderer::AreaRenderer> camera;
  rt::TraceFn previousTrace_ = nullptr;
};

}  // namespace radartest

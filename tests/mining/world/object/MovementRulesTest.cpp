// The tile movement rules every world object uses unless its kind overrides
// them: which cells it may enter, what blocks it there, its hitbox and the
// doorway overlap test.

#include <gtest/gtest.h>

#include <vector>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::world::Area;
using mining::world::Object;
using mining::world::ObjectInfo;
using platform::geom::Rectangle;

// An object of a chosen layer that blocks every mover when `blocks` is set.
class Mover : public Object {
 public:
  RT_CLASS(Mover)
  Mover(const rt::Ref<ObjectInfo>& info, int32_t x, int32_t y) : Object(info, x, y) {}
  int32_t layer = 0;
  bool blocks = false;
  int32_t getLayer() override { return layer; }
  bool isBlocking(const rt::Ref<ObjectInfo>&) override { return blocks; }
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSpriteBase>(); }
};

}  // namespace

RT_REGISTER(Mover, "movement_rules_test.Mover", mining::world::Object)
void Mover::__reflect(rt::ClassBuilder<Mover>&) {}

namespace {

std::vector<double> box(const rt::Ref<Rectangle>& r) { return {r->x, r->y, r->width, r->height}; }

class ObjectMovementRulesTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    area = rt::make<Area>(rt::String(), -1);
    area->waterLevel = 10;
    dirt = area->addTileIndex(rt::String("dirt")) + 1;
  }
  static rt::Ref<ObjectInfo> def(const std::string& attrs) {
    return rt::make<ObjectInfo>(rt::String("m"), 0,
                                rt::make<orvexfl::XmlPath>(areatest::xml("<object " + attrs + "/>"), rt::String("")));
  }
  rt::Ref<Mover> mover(const std::string& attrs, int32_t x = -64, int32_t y = 0) {
    auto m = rt::make<Mover>(def(attrs), x, y);
    area->addObject(m);
    return m;
  }
  void cell(int32_t tx, int32_t ty, bool front, bool back, bool water = false) {
    const int32_t v = (front ? dirt : 0) | (back ? dirt << 24 : 0) | (water ? Area::FLAG_WATER << 16 : 0);
    area->tiles::TileMap::setTile(tx, ty, -1, v);
  }
  rt::Ref<Area> area;
  int32_t dirt = 0;
};

TEST_F(ObjectMovementRulesTest, WhichCellsAnObjectMayEnter) {
  cell(-3, 2, true, false);     // a front tile (standing on the one below)
  cell(-3, 3, true, true);
  cell(-6, 3, false, true, true);  // water above the sea level
  cell(-7, 5, true, false);     // (-7, 4) stands on a front tile
  cell(-8, 5, false, true);     // (-8, 4) hangs on a back wall
  cell(-9, 5, false, false);    // (-9, 4) has nothing below
  struct Case {
    int32_t tx, ty;
    bool plainTile, flyingTile, swimmingTile, plainEnter;
  };
  const Case cases[] = {
      {-3, 2, true, true, true, false},      // front tile: only canEnterTile ignores it
      {-5, 12, false, false, true, false},   // open sea below the water level
      {-6, 3, false, false, true, false},    // a water cell at any height; flying does not pass
      {-7, 4, true, true, true, true},       // carried by the front tile below
      {-8, 4, true, true, true, true},       // carried by the back wall below
      {-9, 4, false, true, false, false},    // nothing below: only flyers
      {4000, -400, false, true, false, false},  // a chunk that does not exist
  };
  auto plain = mover("");
  auto flying = mover(R"(flying="true")");
  auto swimming = mover(R"(underwater="true")");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tx << "," << c.ty);
    EXPECT_EQ(plain->canEnterTile(c.tx, c.ty), c.plainTile);
    EXPECT_EQ(flying->canEnterTile(c.tx, c.ty), c.flyingTile);
    EXPECT_EQ(swimming->canEnterTile(c.tx, c.ty), c.swimmingTile);
    EXPECT_EQ(plain->canEnter(c.tx, c.ty), c.plainEnter);
  }
  EXPECT_TRUE(plain->isGroundTile(-8, 5));
  EXPECT_FALSE(plain->isGroundTile(-9, 5));
  EXPECT_TRUE(swimming->canGoUnderwater());
  EXPECT_FALSE(flying->canGoUnderwater());

  auto outside = rt::make<Mover>(def(R"(flying="true")"), 0, 0);
  EXPECT_FALSE(outside->canEnterTile(-7, 4));
  EXPECT_FALSE(outside->canEnter(-7, 4));
}

TEST_F(ObjectMovementRulesTest, TilesBlockByFrontTileAnywhereAndByRuleOnlyInTheRowsAsked) {
  // The mover stands at base row 4 (yTile 64).
  auto m = mover("", -160, 64);
  cell(-10, 2, true, false);
  std::vector<std::vector<double>> hits;
  auto collector = rt::fn([&](rt::Dynamic thing, rt::Ref<Rectangle> r) {
    EXPECT_TRUE(thing.isNull());
    hits.push_back(box(r));
    return false;
  });
  EXPECT_FALSE(m->_checkTile(collector, 0, -10, 2));   // front tile two rows up
  EXPECT_FALSE(m->_checkTile(collector, 0, -11, 2));   // empty, neither row asked: never
  EXPECT_FALSE(m->checkTile(collector, -11, 4));       // own row, nothing below: blocks
  EXPECT_FALSE(m->_checkTile(collector, 7, -11, 7));   // the row given, nothing below: blocks
  EXPECT_EQ(hits, (std::vector<std::vector<double>>{{-160, 32, 16, 16}, {-176, 64, 16, 16}, {-176, 112, 16, 16}}));
  EXPECT_TRUE(m->isTileBlocking(0));
  EXPECT_FALSE(m->isTileBlocking(-1));
}

TEST_F(ObjectMovementRulesTest, ObjectsBlockThroughTheirOwnAnswer) {
  auto me = mover("");
  auto wall = mover("", -48, 0);
  auto ghost = mover("", -32, 0);
  wall->blocks = true;
  std::vector<Object*> seen;
  auto collector = rt::fn([&](rt::Ref<Object> o, rt::Ref<Rectangle> r) {
    seen.push_back(o.get());
    EXPECT_EQ(box(r), box(o->getBounds()));
    return false;
  });
  EXPECT_FALSE(me->checkObject(collector, wall));
  EXPECT_FALSE(me->checkObject(collector, ghost));
  me->blocks = true;
  EXPECT_FALSE(me->checkObject(collector, me));
  EXPECT_EQ(seen, std::vector<Object*>{wall.get()});
}

TEST_F(ObjectMovementRulesTest, TheBlockerOfACellIsTheHighestLayerThenTheOneDrawnInFront) {
  auto me = mover("", -100, 0);
  me->layer = 2;
  auto back = mover("", -32, 0);
  auto front = mover("", -32, 0);
  for (auto& o : {back, front}) {
    o->blocks = true;
    o->layer = 2;
  }
  auto stage = rt::make<platform::display::Sprite>();
  stage->addChild(front->getRenderer());
  stage->addChild(back->getRenderer());
  EXPECT_EQ(me->getBlocking(-2, 0).get(), back.get());  // added last: drawn in front

  // Another layer counts only when it covers 0.4 of the cell: 30 percent no, 50 percent yes.
  auto slim = mover("", -32 + 11, 0);  // covers 5 of 16 columns
  slim->blocks = true;
  slim->layer = 5;
  EXPECT_EQ(me->getBlocking(-2, 0).get(), back.get());
  auto half = mover("", -32 + 8, 0);
  half->blocks = true;
  half->layer = 6;
  EXPECT_EQ(me->getBlocking(-2, 0).get(), half.get());
  EXPECT_EQ(me->getBlocking(-2, 0, 7).get(), half.get());
  EXPECT_FALSE(me->getBlocking(-20, 0));
  EXPECT_EQ(box(Object::rectangle), (std::vector<double>{-320, 0, 16, 16}));
  EXPECT_FALSE(rt::make<Mover>(def(""), 0, 0)->getBlocking(0, 0));
}

TEST_F(ObjectMovementRulesTest, TheHitboxNarrowsTheBoundsAndADoorwayAsksMoreOverlap) {
  auto boxed = rt::make<Mover>(
      rt::make<ObjectInfo>(rt::String("b"), 0,
                           rt::make<orvexfl::XmlPath>(
                               areatest::xml(R"(<object><hitbox x="2" y="4" width="10" height="12"/></object>)"),
                               rt::String(""))),
      100, 200);
  EXPECT_EQ(box(boxed->getHitbox()), (std::vector<double>{102, 204, 10, 12}));
  auto plain = rt::make<Mover>(def(""), -100, 200);
  EXPECT_EQ(box(plain->getHitbox()), (std::vector<double>{-100, 200, 16, 16}));

  // 7.68 of 16 columns overlap: 0.48 of the smaller sizes.
  auto door = rt::make<Mover>(def(R"(doorway="")"), 0, 0);
  auto wall = rt::make<Mover>(def(""), 0, 0);
  auto r = rt::make<Rectangle>(-8.32, 0, 16, 16);
  EXPECT_TRUE(wall->intersects(r, 0.45));
  EXPECT_FALSE(door->intersects(r, 0.45));  // tested with 0.5
  EXPECT_TRUE(door->intersects(r, 0.43));
  EXPECT_TRUE(door->intersects(rt::make<Rectangle>(-15, 0, 16, 16), 0));
}

TEST_F(ObjectMovementRulesTest, StandingAndBlockingDefaults) {
  auto m = rt::make<Object>(def(""), 0, 0);
  EXPECT_FALSE(m->canStandOn(nullptr, 0, 0));
  try {
    m->isBlocking(nullptr);
    ADD_FAILURE() << "no throw";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), "abstract method, must override");
  }
}

}  // namespace

/*
 * Checks how a world object keeps its position, bounds, renderer, tint and area membership in
 * step, mostly against a real Area built from a small XML definition. Tests that need no picture
 * use the plain fake, while the others use a subclass whose keyframe sprite is advanced by hand,
 * so timing is counted in frames and not in real time. The renderer is made only on request, and
 * many results depend on that: a move is animated only if getRenderer was called before it.
 */
#include "mining/world/BaseObject.hpp"

#include <gtest/gtest.h>

#include "lerp/LerpSprite.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "platform/display/Sprite.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/CapturedFunction.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Function.hpp"

using areatest::AreaFixture;
using mining::world::Area;
using mining::world::BaseObject;
using objects_test::thing;
using objects_test::thingInfo;

namespace {

// A thing shown by a keyframe sprite that the tests step by hand.
class Shown : public objects_test::Thing {
 public:
  RT_CLASS(Shown)
  Shown() = default;
  // Returns a sprite that carries its own keyframe track, so moveTo has something to animate and
  // advanceFrame can drive the object.
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSprite>(); }
};

}  // namespace

RT_REGISTER(Shown, "tests.objects.Shown", objects_test::Thing)
void Shown::__reflect(rt::ClassBuilder<Shown>&) {}

namespace {

class BaseObjectTest : public AreaFixture {
 protected:
  // The argument is the loop width in cells, where 0 means a plain area. With 4 the area is 4 * 16
  // = 64 pixels round.
  rt::Ref<Area> area(int32_t loop) {
    defineArea(loop > 0 ? "<area id=\"a\" looping=\"true\" width=\"" + std::to_string(loop) + "\"/>"
                        : std::string("<area id=\"a\"/>"));
    return makeArea("a");
  }
  // Writes the fields directly instead of calling setPosition, so the starting place causes no
  // event and needs no area.
  rt::Ref<Shown> shown(int32_t x, int32_t y) {
    auto s = rt::make<Shown>();
    s->info = thingInfo(R"(<object id="crate"/>)");
    s->xPos = x;
    s->yTile = y;
    return s;
  }
  // The listener keeps the raw pointer, so the counter must outlive any event the object may still
  // send. The returned number is the count at the time of attaching; tests read their own variable
  // later.
  static int32_t countEvents(const rt::Ref<BaseObject>& o, const rt::Atom& type, int32_t* n) {
    o->addEventListener(type, rt::fn([n](rt::Ref<rt::Event>) { ++*n; }));
    return *n;
  }
};

TEST_F(BaseObjectTest, PositionsFoldIntoALoopingArea) {
  struct Case {
    // With a 64-pixel loop, -1 becomes 63, 64 becomes 0, and -130 becomes -130 + 3 * 64 = 62. A
    // loop of 0 leaves x untouched, even when negative.
    int32_t loop, x, stored;
  } cases[] = {{4, -1, 63}, {4, 64, 0}, {4, -130, 62}, {0, -1, -1}, {0, 64, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.loop) + " " + std::to_string(c.x));
    rt::Ref<Area> a = area(c.loop);
    auto o = thing(thingInfo(R"(<object id="crate"/>)"), 8, -32);
    a->addObject(o);
    int32_t moved = 0;
    countEvents(o, BaseObject::POSITION_CHANGED, &moved);
    EXPECT_TRUE(o->setPosition(c.x, -48));
    EXPECT_EQ(o->xPos, c.stored);
    EXPECT_EQ(o->yTile, -48);
    EXPECT_EQ(moved, 1);
    // The area's index follows: the object is found at its new place.
    EXPECT_TRUE(a->hasObjectInBounds(rt::make<platform::geom::Rectangle>(c.stored, -48, 16, 16)));
    // Asking for the position already held returns false and sends no event, so the return value
    // tells a caller whether anything moved.
    EXPECT_FALSE(o->setPosition(c.stored, -48));
    EXPECT_EQ(moved, 1);
  }
}

TEST_F(BaseObjectTest, BoundsGrowUpFromTheBaseRow) {
  auto o = thing(thingInfo(R"(<object id="crate"/>)"), 0, 0);
  o->_height = 32;
  o->xPos = -20;
  o->yTile = 160;
  rt::Ref<platform::geom::Rectangle> b = o->getBounds();
  // yTile is the top of the lowest row, so extra height extends upwards: 160 + 16 - 32 = 144.
  EXPECT_EQ(b->y, 144);
  EXPECT_EQ(b->height, 32);
  EXPECT_EQ(o->get_tile_y(), 10);
  EXPECT_EQ(o->get_tile_x(), -1);
  EXPECT_EQ(o->get_tile_right(), -1);
  // Both calls hand out the same rectangle object, so a caller that wants to alter the bounds
  // needs a copy of its own.
  EXPECT_EQ(o->getBounds().get(), b.get());
  EXPECT_EQ(o->getFacing(), 1);
  EXPECT_EQ(o->getDX(), 1);
  EXPECT_EQ(o->get_alpha(), 1.0);
}

TEST_F(BaseObjectTest, AMoveWithoutRendererIsAtOnce) {
  auto o = thing(thingInfo(R"(<object id="crate"/>)"), 0, 0);
  bool done = false;
  o->moveTo(-40, 32, 2.0, rt::fn([&]() { done = true; }));
  // Without a renderer the completion has already run when moveTo returns, so callers must not
  // rely on it coming later.
  EXPECT_TRUE(done);
  EXPECT_EQ(o->xPos, -40);
  EXPECT_EQ(o->yTile, 32);
}

TEST_F(BaseObjectTest, AnAnimatedMoveTakesTheShortWayAndKeepsTheActionOrigin) {
  rt::Ref<Area> a = area(4);
  rt::Ref<Shown> o = shown(2, 0);
  a->addObject(o);
  o->getRenderer();
  int32_t calls = 0;
  bool originSeen = false;
  // The action flag is true only while the move is started. The completion must see that value
  // again frames later, and the flag must be back to false afterwards.
  orvexfl::TouchAdapter::__is_action_key = true;
  o->moveTo(60, 0, 1.0, rt::fn([&]() {
    ++calls;
    originSeen = orvexfl::TouchAdapter::__is_action_key;
  }));
  orvexfl::TouchAdapter::__is_action_key = false;
  // Left by 6 pixels across the seam: 6 frames.
  for (int i = 0; i < 5; ++i) o->renderer->advanceFrame(1);
  EXPECT_EQ(calls, 0);
  // Five frames to the left of 2 give -3, folded to 61. Going right would have reached only 7, so
  // this tells the two directions apart.
  EXPECT_GT(o->xPos, 59);
  o->renderer->advanceFrame(1);
  EXPECT_EQ(o->xPos, 60);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(originSeen);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  // The renderer sits on the bounds' centre.
  EXPECT_EQ(o->renderer->get_x(), 68);
  EXPECT_EQ(o->renderer->get_y(), 8);

  // A move to where it stands still runs one frame; a stopping move cancels it.
  o->moveTo(60, 0, 1.0, rt::fn([&]() { ++calls; }));
  o->renderer->advanceFrame(1);
  EXPECT_EQ(calls, 2);
  o->moveTo(20, 0, 1.0, rt::fn([&]() { ++calls; }));
  // The third argument stops the running move. Fifty frames are more than the 40 pixels of even
  // the long way need, so a move that survived would have finished and raised the count.
  o->setPosition(40, 16, true);
  for (int i = 0; i < 50; ++i) o->renderer->advanceFrame(1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(o->xPos, 40);
}

TEST_F(BaseObjectTest, AnObjectWithARunningMoveIsFreedWhenDropped) {
  rt::WeakRef<Shown> weak;
  rt::Ref<lerps::LerpSpriteBase> sprite;
  {
    rt::Ref<Shown> o = shown(0, 0);
    o->getRenderer();
    // The sprite knows its object as dispatcher but must not keep it alive. The sprite reference
    // below outlives the object and then has to find null there.
    EXPECT_EQ(o->renderer->get___dispatcher().get(), o.get());
    o->moveTo(100, 0, 1.0, nullptr);
    weak = o;
    sprite = o->renderer;
  }
  // No cycle collection is run before this check: dropping the last reference must free the object
  // at once, even in mid-move.
  EXPECT_FALSE(weak.lock());
  // The sprite that outlived it steps on without moving anything.
  EXPECT_NO_THROW(sprite->advanceFrame(1));
  EXPECT_FALSE(sprite->get___dispatcher());
}

TEST_F(BaseObjectTest, AMoveWhoseCompletionHoldsTheMoverIsFreedWhenDroppedMidway) {
  // A fighter's strike at the end of its approach captures the fighter: the
  // object, its renderer's move track and the completion are a cycle.
  rt::WeakRef<Shown> weak;
  {
    rt::Ref<Shown> o = shown(0, 0);
    o->getRenderer();
    // The completion holds a strong reference to the object through its capture list, which closes
    // the cycle. The lambda body does nothing, as only ownership matters here.
    o->moveTo(100, 0, 1.0,
              rt::make<rt::CapturedFunction>(std::initializer_list<rt::Dynamic>{rt::Dynamic(o)},
                                             [](const rt::DynArray&, rt::Args) { return rt::Dynamic(); }));
    o->renderer->advanceFrame(1);
    weak = o;
  }
  // Unlike the case without a completion, reference counting cannot break this cycle, so the
  // collector has to run before the object is gone.
  rt::collectCycles();
  EXPECT_FALSE(weak.lock());
}

TEST_F(BaseObjectTest, TheUnderwaterTintDeepensBelowTheWaterLevel) {
  rt::Ref<Area> a = area(0);
  a->waterLevel = 10;
  rt::Ref<Shown> o = shown(-16, 160);
  a->addObject(o);
  o->getRenderer();
  o->updateTint();
  // Row 160 / 16 = 10 is exactly the water level, which does not yet count as below it.
  EXPECT_EQ(o->renderer->getColorTransform()->redMultiplier, 1.0);
  o->set_darkness(1.5);
  o->setPosition(-16, 176);
  // One row below the level mixes in 1/64 of the water colour. For red that is 1.5 * (63/64 +
  // 40/255/64), about 1.480, so darkness scales the finished mix. No updateTint call is needed
  // after setPosition.
  const double d = 1 / 64.0;
  EXPECT_DOUBLE_EQ(o->renderer->getColorTransform()->redMultiplier, 1.5 * (1 - d + d * 40 / 255.0));
  EXPECT_DOUBLE_EQ(o->renderer->getColorTransform()->blueMultiplier, 1.5 * (1 - d + d * 238 / 255.0));
  // 80 rows down the red multiplier is below 0: the tint is not clamped.
  o->setPosition(-16, 16 * 90);
  EXPECT_LT(o->renderer->getColorTransform()->redMultiplier, 0);

  // A running hit effect keeps its colour; waterTint="false" shows plain darkness.
  o->hitFx = rt::make<rt::EventDispatcher>(nullptr);
  // The new darkness is not painted while the effect is set: the red multiplier is still the
  // negative one from before.
  o->set_darkness(1.2);
  EXPECT_LT(o->renderer->getColorTransform()->redMultiplier, 0);
  o->hitFx = nullptr;
  o->info = thingInfo(R"(<object id="dry" waterTint="false"/>)");
  // Replacing info directly triggers nothing, so the tint has to be refreshed by hand here.
  o->updateTint();
  EXPECT_DOUBLE_EQ(o->renderer->getColorTransform()->redMultiplier, 1.2);

  // A new renderer starts at darkness 1.
  o->renderer = nullptr;
  o->getRenderer();
  EXPECT_EQ(o->darkness, 1.0);
}

TEST_F(BaseObjectTest, JoiningAndLeavingAreas) {
  rt::Ref<Area> a = area(0);
  auto o = thing(thingInfo(R"(<object id="crate"/>)"), 0, 0);
  int32_t added = 0, removed = 0;
  countEvents(o, BaseObject::ADD_TO_AREA, &added);
  countEvents(o, BaseObject::REMOVED_FROM_AREA, &removed);
  o->addToArea(a);
  // Joining the area the object is already in does nothing, so one event is counted for two calls.
  o->addToArea(a);
  EXPECT_EQ(added, 1);
  // This is a second area with the same id. Leaving compares the area itself and not its name, so
  // the call is logged and changes nothing.
  o->removeFromArea(makeArea("a"));
  EXPECT_TRUE(loggedPrefix("No area to remove from"));
  EXPECT_EQ(removed, 0);
  o->removeFromArea(a);
  EXPECT_EQ(removed, 1);
  EXPECT_FALSE(o->get_area());
}

TEST_F(BaseObjectTest, StandingOffsetAndRendererReplacement) {
  rt::Ref<Area> a = area(0);
  auto stand = objects_test::structureInfo(R"(<structure id="ledge" playerY="-3" width="16" height="16"/>)");
  a->__addStructure(stand->create(-32, 64), false);
  rt::Ref<Shown> o = shown(-32, 64);
  a->addObject(o);
  EXPECT_EQ(o->getOffsetY(), -3);
  EXPECT_EQ(o->getOffsetY(rt::Dynamic(9)), 0);
  o->getRenderer();
  // The renderer sits at the centre of the cell, 64 + 8, raised by the ledge's -3 to 69.
  EXPECT_EQ(o->renderer->get_y(), 64 + 8 - 3);

  // In a shown area a new renderer takes the old one's place in its container.
  a->renderer = rt::make<mining::renderer::AreaRenderer>();
  // The old renderer stands between two other sprites, so index 1 afterwards proves that the new
  // one took its slot and was not appended at the end.
  auto layer = rt::make<platform::display::Sprite>();
  layer->addChild(rt::make<platform::display::Sprite>());
  layer->addChild(o->renderer);
  layer->addChild(rt::make<platform::display::Sprite>());
  rt::Ref<lerps::LerpSpriteBase> old = o->renderer;
  o->set_darkness(1.5);
  o->updateRenderer();
  ASSERT_TRUE(o->renderer);
  EXPECT_NE(o->renderer.get(), old.get());
  EXPECT_EQ(o->getIndex(), 1);
  EXPECT_EQ(o->darkness, 1.0);
  EXPECT_FALSE(old->get_parent());
  // Once the area has no renderer of its own, updateRenderer drops the object's renderer and makes
  // no new one, leaving null.
  a->renderer = nullptr;
  o->updateRenderer();
  EXPECT_FALSE(o->renderer);
}

TEST_F(BaseObjectTest, OverlapQueries) {
  rt::Ref<Area> a = area(0);
  auto info = thingInfo(R"(<object id="crate"/>)");
  auto o = thing(info, -32, -32);
  a->addObject(o);
  EXPECT_FALSE(o->hasOverlap());
  // This query includes the object itself, whereas hasOverlap leaves it out. A count of 1
  // therefore means that nothing else is there.
  rt::Ref<rt::DynArray> mine = o->getOverlappingObjects(rt::Dynamic(), rt::Dynamic());
  ASSERT_EQ(mine->length(), 1);
  EXPECT_EQ(mine->get(0).object(), o.get());
  // Shifted by 8, the second thing covers half of the first. Its last argument, 3, is the layer
  // that hasOverlap can filter by.
  auto other = thing(info, -24, -32, 16, 16, 3);
  a->addObject(other);
  EXPECT_TRUE(o->hasOverlap());
  EXPECT_TRUE(o->hasOverlap(3));
  EXPECT_FALSE(o->hasOverlap(2));
}

TEST_F(BaseObjectTest, ADoorwayAddsExitsToTheRoomsOnBothSides) {
  rt::Ref<Area> a = area(0);
  auto room = objects_test::structureInfo(R"(<structure id="room" room="true" width="16" height="16"/>)");
  rt::Ref<mining::structure::Structure> left = room->create(80, 64), right = room->create(96, 64);
  a->__addStructure(left, false);
  a->__addStructure(right, false);
  auto door = thing(thingInfo(R"(<object id="door" doorway="horizontal"/>)"), 95, 64);
  a->addObject(door);
  ASSERT_TRUE(left->exits);
  ASSERT_TRUE(right->exits);
  // Exits are stored as a flat list of x and y, so a length of 2 is one exit. Each room records
  // the cell on the far side: the left room at column 80 / 16 = 5 gets (6, 4), and the right one
  // gets (5, 4).
  EXPECT_EQ(left->exits->length(), 2);
  EXPECT_TRUE(left->hasExit(6, 4));
  EXPECT_TRUE(right->hasExit(5, 4));
  a->removeObject(door);
  a->addObject(door);
  // Adding the door a second time must not leave a duplicate pair in either room.
  EXPECT_EQ(left->exits->length(), 2);
  EXPECT_EQ(right->exits->length(), 2);
}

}  // namespace

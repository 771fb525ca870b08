// Presentation hooks of world objects: the frame of an animation at a time,
// the drawing order among objects drawn behind, offsets, the animation
// defaults, icons and the resize that keeps the top edge.
#include <gtest/gtest.h>

#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "lerp/LerpSprite.hpp"
#include "platform/display/Sprite.hpp"
#include "tiles/TileAnimation.hpp"

using areatest::AreaFixture;
using mining::world::Object;

namespace {

// Has no icon tile and counts requests for an icon frame, which shows how far createIcon goes
// before it gives up.
class IconProbe : public objects_test::Thing {
 public:
  int frameAsks = 0;
  rt::Dynamic getTileIcon() override { return rt::Dynamic(); }  // a kind without an icon tile
  rt::Ref<tiles::Frame> getIconFrame() override {
    ++frameAsks;
    return nullptr;
  }
};

class ObjectPresentationTest : public AreaFixture {
 protected:
  // An animation with the running lengths `cdf` and `frames` frames (frame
  // i stands at column i).
  static void animation(const char* id, std::vector<double> cdf, int frames) {
    // The definition is empty because the lengths and frames are filled in by hand below. This
    // also allows a mismatch between the two, such as three lengths with two frames.
    auto a = rt::make<tiles::TileAnimation>(rt::String(id), areatest::xml(R"(<animation/>)"));
    a->cdf = rt::make<rt::Array<double>>();
    for (double c : cdf) a->cdf->push(c);
    a->frames = rt::make<rt::Array<rt::Ref<tiles::Frame>>>();
    for (int i = 0; i < frames; ++i) a->frames->push(rt::make<tiles::Frame>(i, 0, true, 0, 0, 0, 0, false));
    // The registry is made only when it is missing, so a second animation in the same test does
    // not throw away the first.
    if (!tiles::TileAnimation::anims) tiles::TileAnimation::anims = rt::make<rt::StringMap<rt::Ref<tiles::TileAnimation>>>();
    tiles::TileAnimation::anims->set(rt::String(id), a);
  }
};

// The lengths are running totals, and each one is the last time that still belongs to its frame:
// 10 gives frame 0 and 10.5 gives frame 1. Times before the start use the first frame and times
// past the end the last. In "short", time 25 falls in the third span, but only two frames exist,
// so the last of them is used.
TEST_F(ObjectPresentationTest, TheFrameAtATime) {
  animation("three", {10, 20, 30}, 3);
  animation("short", {10, 20, 30}, 2);
  struct Case {
    const char* id;
    double time;
    int want;  // column of the frame, -1 for none
  } cases[] = {{"three", 0, 0},  {"three", 10, 0}, {"three", 10.5, 1}, {"three", 30, 2},
               {"three", 45, 2}, {"three", -5, 0}, {"short", 25, 1},   {"missing", 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " at " << c.time);
    rt::Ref<tiles::Frame> f = Object::getFrame(c.id, c.time);
    if (c.want < 0) {
      EXPECT_FALSE(f);
    } else {
      ASSERT_TRUE(f);
      EXPECT_EQ(f->x, c.want);
    }
  }
  // A null name is answered with no frame, like an unknown one.
  EXPECT_FALSE(Object::getFrame(rt::String(), 0));
}

// Objects marked as behind form a group at the bottom of the parent's child list, and moves to
// front or back stay within an object's own group. The list starts as three rugs at 0 to 2, four
// fillers at 3 to 6, the box at 7 and a rug of another layer at 8.
TEST_F(ObjectPresentationTest, DrawingOrderAmongObjectsDrawnBehind) {
  defineArea(R"(<area id="room" width="30" height="30"/>)");
  auto area = makeArea("room");
  auto behindInfo = objects_test::thingInfo(R"(<object id="rug" behind="true"/>)");
  auto plainInfo = objects_test::thingInfo(R"(<object id="box"/>)");
  auto parent = rt::make<platform::display::Sprite>();
  std::vector<rt::Ref<objects_test::Thing>> behind;
  for (int i = 0; i < 3; ++i) behind.push_back(objects_test::thing(behindInfo, -16.0 * i, 0, 16, 16, 2));
  auto otherLayer = objects_test::thing(behindInfo, 32, 0, 16, 16, 3);
  auto plain = objects_test::thing(plainInfo, 48, 0, 16, 16, 2);
  for (auto& b : behind) {
    b->renderer = rt::make<lerps::LerpSprite>();
    parent->addChild(b->renderer);
  }
  // These fillers belong to no object. They put distance between the rugs and the box, so a move
  // shows as a clear change of index.
  for (int i = 0; i < 4; ++i) parent->addChild(rt::make<platform::display::Sprite>());
  plain->renderer = rt::make<lerps::LerpSprite>();
  parent->addChild(plain->renderer);  // index 7
  otherLayer->renderer = rt::make<lerps::LerpSprite>();
  parent->addChild(otherLayer->renderer);  // index 8, ignored: another layer
  for (auto& b : behind) area->addObject(b);
  area->addObject(plain);
  area->addObject(otherLayer);

  // The back for an ordinary object is just above the three rugs of its layer, so it lands at 3
  // and not at 0.
  plain->moveToBack();
  EXPECT_EQ(parent->getChildIndex(plain->renderer), 3);
  behind[2]->moveToFront();  // already the front of the behind group
  EXPECT_EQ(parent->getChildIndex(behind[2]->renderer), 2);
  // The front for a rug is the top of its group, index 2, which leaves it below the box at 3.
  behind[0]->moveToFront();
  EXPECT_EQ(parent->getChildIndex(behind[0]->renderer), 2);
  behind[0]->moveToBack();
  EXPECT_EQ(parent->getChildIndex(behind[0]->renderer), 0);
  // An ordinary object goes to the very end of the list, past the rug of the other layer too.
  plain->moveToFront();
  EXPECT_EQ(parent->getChildIndex(plain->renderer), parent->get_numChildren() - 1);
  auto loose = objects_test::thing(plainInfo, 0, 0);
  loose->moveToFront();  // in no area: nothing
}

TEST_F(ObjectPresentationTest, OffsetsAnimationDefaultsAndIcons) {
  // An offset that is not a number becomes 0, while a negative one is kept.
  auto t = objects_test::thing(objects_test::thingInfo(R"(<object id="a" offsetX="abc" offsetY="-3"/>)"), 0, 0);
  t->setOffset();
  EXPECT_EQ(t->offsetX, 0);
  EXPECT_EQ(t->offsetY, -3);

  // Notes the loop flag that runAnimation chooses, then passes the call on so that the base class
  // still handles the callback.
  struct Probe : objects_test::Thing {
    bool looped = false;
    void playAnimation(const rt::String& n, const rt::Ref<rt::Function>& cb, bool loop) override {
      looped = loop;
      Object::playAnimation(n, cb, loop);
    }
  };
  auto p = rt::make<Probe>();
  // Without a callback the animation loops. With one it plays once, since a loop would never
  // finish, and here the callback has run by the time the call returns.
  p->runAnimation("walk");
  EXPECT_TRUE(p->looped);
  int called = 0;
  p->runAnimation("walk", rt::fn([&] { ++called; }));
  EXPECT_FALSE(p->looped);
  EXPECT_EQ(called, 1);

  auto icon = rt::make<IconProbe>();
  icon->info = objects_test::thingInfo(R"(<object id="plain"/>)");
  EXPECT_FALSE(icon->createIcon());
  // A missing icon tile ends createIcon early, before a frame is asked for.
  EXPECT_EQ(icon->frameAsks, 0);
  EXPECT_EQ(t->getSoundScale(), 1.0);
  auto loud = objects_test::thing(objects_test::thingInfo(R"(<object id="l" soundScale="2.5"/>)"), 0, 0);
  EXPECT_EQ(loud->getSoundScale(), 2.5);
}

TEST_F(ObjectPresentationTest, AResizeKeepsTheTopAndLeftEdges) {
  defineArea(R"(<area id="room" width="30" height="30"/>)");
  auto area = makeArea("room");
  auto t = objects_test::thing(objects_test::thingInfo(R"(<object id="a"/>)"), -32, 160);
  area->addObject(t);
  // The object grows downwards: its top stays at 160 and its bottom moves to 192, with the left
  // edge still at -32.
  t->reshape(16, 32);
  rt::Ref<platform::geom::Rectangle> b = t->getBounds();
  EXPECT_EQ(b->x, -32);
  EXPECT_EQ(b->y, 160);
  EXPECT_EQ(b->height, 32);
}

}  // namespace

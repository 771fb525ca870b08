// The floaters' keyframes on the network: the batch reads back as written,
// its replay lets a copy wait or follow, and the area watcher's pass sends
// one batch for the floaters that have a velocity to send.

#include <string>
#include <vector>

#include "lerp/LerpTracks.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/FloatUpDown.hpp"
#include "mining/enemy/FloatUpDownRenderer.hpp"
#include "mining/enemy/Trap.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchArea.hpp"
#include "mining/network/event/FloatUpDownKeyframes.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

// A keyframe about an object no game has: made empty, so its id is none.
rt::Ref<mining::network::event::FloatUpDownKeyframe> unresolvedKeyframe(int32_t x, int32_t y, double dy) {
  auto k = rt::make<mining::network::event::FloatUpDownKeyframe>();
  k->x = x;
  k->y = y;
  k->dy = dy;
  return k;
}

namespace ev = mining::network::event;
using ascii_area::AsciiArea;
using mining::enemy::EnemyInfo;
using mining::enemy::FloatUpDown;
using mining::enemy::FloatUpDownRenderer;

class FloatUpDownKeyframesTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    area = AsciiArea{{"~~~~", "~~~~", "####"}}.build();
  }
  static rt::Ref<EnemyInfo> definition(const char* id) {
    return rt::make<EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(std::string("<enemy id=\"") + id + "\" health=\"5\"/>")), rt::String(""))));
  }
  // A floater placed in the area with an id, with its behaviour when asked.
  rt::Ref<FloatUpDown> floater(int x, int y, bool withSprite = true) {
    auto f = rt::make<FloatUpDown>(definition("jelly"), x, y);
    area->addObject(f);
    if (f->__id < 0) f->__assignId();
    if (withSprite) f->getRenderer();
    return f;
  }
  static rt::Ref<FloatUpDownRenderer> behaviour(const rt::Ref<FloatUpDown>& f) {
    return rt::as<FloatUpDownRenderer>(f->renderer);
  }
  rt::Ref<mining::world::Area> area;
};

TEST_F(FloatUpDownKeyframesTest, TheBatchReadsBackAsWritten) {
  auto a = floater(16, 8), b = floater(32, 12);
  auto batch = rt::make<ev::FloatUpDownKeyframes>();
  batch->events->push(rt::make<ev::FloatUpDownKeyframe>(a, 16, 8, 0.5));
  batch->events->push(rt::make<ev::FloatUpDownKeyframe>(b, 32, 12, -0.25));
  auto out = rt::make<rt::io::BytesOutput>();
  batch->write(out, {});
  EXPECT_EQ(out->getBytes()->length(), 2 + 2 * (3 + 4 + 4 + 4)) << "u16 count, then id, x, y and an f32 velocity";
  auto back = rt::make<ev::FloatUpDownKeyframes>();
  back->read(rt::make<rt::io::BytesInput>(out->getBytes()), {});
  ASSERT_EQ(back->events->length(), 2);
  EXPECT_EQ(back->getCode(), 112);
  EXPECT_EQ(back->keyframe(0)->object, a);
  EXPECT_EQ(back->keyframe(1)->object, b);
  EXPECT_EQ(back->keyframe(1)->x, 32);
  EXPECT_EQ(back->keyframe(1)->y, 12);
  EXPECT_DOUBLE_EQ(back->keyframe(0)->dy, 0.5);
  EXPECT_DOUBLE_EQ(back->keyframe(1)->dy, -0.25);
}

TEST_F(FloatUpDownKeyframesTest, TheReplayLetsACopyWaitOrFollow) {
  struct Case {
    int y;
    double dy;
    bool sprite;
    int yAfter;
    double dyAfter;
  };
  const Case cases[] = {
      {6, 0.5, true, 10, 0},     // the sender moving down is above the copy: it waits
      {14, 0.5, true, 14, 0.5},  // the sender is below: the copy is moved there and drifts on
      {10, 0, true, 10, 0},      // level and still
      {14, 0.5, false, 14, 0},   // no floater behaviour: the plain move
  };
  for (const Case& c : cases) {
    auto f = floater(16, 10, c.sprite);
    if (c.sprite) {
      behaviour(f)->dy = 0;
      behaviour(f)->lerp(rt::make<lerps::PositionKeyframe>(0, 0), 50);
    }
    auto batch = rt::make<ev::FloatUpDownKeyframes>();
    batch->events->push(rt::make<ev::FloatUpDownKeyframe>(f, 16, c.y, c.dy));
    batch->events->push(unresolvedKeyframe(0, 0, 1));  // unresolved: skipped
    EXPECT_TRUE(batch->run());
    EXPECT_EQ(f->yTile, c.yAfter) << c.y << " / " << c.dy;
    if (!c.sprite) continue;
    EXPECT_DOUBLE_EQ(behaviour(f)->dy, c.dyAfter) << c.y << " / " << c.dy;
    if (c.yAfter == 10) {
      static const rt::String key = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
      auto t = behaviour(f)->tracks;
      EXPECT_FALSE(t && t->tracks && t->tracks->get(key)) << "a waiting copy stops the glide toward an older keyframe";
    }
  }
}

TEST_F(FloatUpDownKeyframesTest, TheWatchersPassSendsOneBatchOfTheFloatersWithAVelocity) {
  std::vector<rt::Ref<ev::FloatUpDownKeyframes>> sent;
  auto watcher = rt::make<mining::network::WatchArea>(area, rt::fn([&sent](rt::Ref<rt::Object> e) {
    if (auto batch = rt::as<ev::FloatUpDownKeyframes>(e)) sent.push_back(batch);
  }));
  watcher->sendKeyframes();
  EXPECT_TRUE(sent.empty()) << "no floater, nothing sent";
  auto moving = floater(16, 10);
  behaviour(moving)->dy = -0.5;
  floater(32, 10, false);                   // no sprite: no velocity
  auto carried = floater(48, 10);
  carried->parent = moving;                 // sent with its owner, not by itself
  auto trap = rt::make<mining::enemy::Trap>(definition("vine"), 0, 10);
  area->addObject(trap);
  watcher->sendKeyframes();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0]->events->length(), 1);
  EXPECT_EQ(sent[0]->keyframe(0)->object, moving);
  EXPECT_EQ(sent[0]->keyframe(0)->y, 10);
  EXPECT_DOUBLE_EQ(sent[0]->keyframe(0)->dy, -0.5);
  // The frame sends the pass every 20 frame units, and only while this game
  // runs the area (a host session without a player there does not).
  sent.clear();
  orvexfl::OrvexFL::frameTime = 10;
  mining::network::Server::instance = rt::make<mining::network::Server>();
  for (int i = 0; i < 4; ++i) watcher->enter_frame(nullptr);
  EXPECT_TRUE(sent.empty());
  mining::network::Server::instance = nullptr;
  for (int i = 0; i < 4; ++i) watcher->enter_frame(nullptr);
  EXPECT_EQ(sent.size(), 2u);
  watcher->stop();
}

}  // namespace

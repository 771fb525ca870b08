// The move events on the wire: the plain move, a surface enemy's run and a
// floater's keyframe, alone and batched. Each body reads back as written,
// byte for byte; a body cut short anywhere throws "Eof" and nothing else.

#include <functional>
#include <string>
#include <vector>

#include "mining/enemy/EnemyInfo.hpp"
#include "mining/network/event/FloatUpDownKeyframes.hpp"
#include "mining/network/event/ObjectMove.hpp"
#include "mining/network/event/SurfaceRuns.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/io/Input.hpp"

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

class ObjectMoveTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    area = ascii_area::AsciiArea{{"    ", "    ", "####"}}.build();
    auto def = rt::make<mining::enemy::EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<enemy id='mover' health='5'/>")), rt::String(""))));
    mover = def->create(rt::Dynamic(16), rt::Dynamic(0));
    area->addObject(mover);
    if (mover->__id < 0) mover->__assignId();
  }
  static rt::Ref<rt::io::Bytes> bytesOf(const rt::Ref<ev::NetworkEvent>& e) {
    auto out = rt::make<rt::io::BytesOutput>();
    e->write(out, {});
    return out->getBytes();
  }
  rt::Ref<mining::world::Area> area;
  rt::Ref<mining::world::Object> mover;
};

TEST_F(ObjectMoveTest, EveryMoveBodyReadsBackAsWrittenAndACutBodyThrowsEof) {
  struct Case {
    std::string what;
    std::function<rt::Ref<ev::NetworkEvent>(const rt::Ref<mining::world::Object>&)> make;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
    int32_t size;  // bytes of the body
  };
  const std::vector<Case> cases = {
      {"a plain move: u24 id, i32 x, i32 y",
       [](const rt::Ref<mining::world::Object>& o) { return rt::make<ev::ObjectMove>(o, -70000, 123456); },
       [] { return rt::make<ev::ObjectMove>(); }, 3 + 4 + 4},
      {"two runs: u16 count, then the move, i16 run, i8 vertical direction, i8 facing",
       [](const rt::Ref<mining::world::Object>& o) {
         auto runs = rt::make<ev::SurfaceRuns>();
         auto left = rt::make<ev::SurfaceRun>(o, 150, 64, -300, -1);
         left->facing = -1;
         runs->events->push(left);
         runs->events->push(rt::make<ev::SurfaceRun>(o, 7, 8, 40000, 1));  // too long: the longest it carries
         return runs;
       },
       [] { return rt::make<ev::SurfaceRuns>(); }, 2 + 2 * (11 + 2 + 1 + 1)},
      {"two floater keyframes: u16 count, then the move and an f32 velocity",
       [](const rt::Ref<mining::world::Object>& o) {
         auto batch = rt::make<ev::FloatUpDownKeyframes>();
         batch->events->push(rt::make<ev::FloatUpDownKeyframe>(o, 16, 30, -0.75));
         batch->events->push(unresolvedKeyframe(1, 2, 2.5));
         return batch;
       },
       [] { return rt::make<ev::FloatUpDownKeyframes>(); }, 2 + 2 * (11 + 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Ref<rt::io::Bytes> body = bytesOf(c.make(mover));
    ASSERT_EQ(body->length(), c.size);
    // Read back, then written again: the same bytes.
    rt::Ref<ev::NetworkEvent> back = c.blank();
    back->read(rt::make<rt::io::BytesInput>(body), {});
    rt::Ref<rt::io::Bytes> again = bytesOf(back);
    EXPECT_EQ(again->length(), body->length());
    for (int32_t i = 0; i < body->length() && i < again->length(); ++i)
      EXPECT_EQ(again->get(i), body->get(i)) << "byte " << i;
    for (int32_t cut = 0; cut < c.size; ++cut) {
      rt::Ref<ev::NetworkEvent> e = c.blank();
      try {
        e->read(rt::make<rt::io::BytesInput>(body->sub(0, cut)), {});
        ADD_FAILURE() << "a body cut to " << cut << " bytes read without error";
      } catch (const rt::Throw& t) {
        EXPECT_TRUE(rt::io::isEof(t)) << "cut to " << cut << ": " << t.value().toString().std();
      }
    }
  }
  // The fields themselves, as the replay sees them.
  auto runs = rt::make<ev::SurfaceRuns>();
  runs->read(rt::make<rt::io::BytesInput>(bytesOf(cases[1].make(mover))), {});
  ASSERT_EQ(runs->events->length(), 2);
  EXPECT_EQ(runs->run(0)->object, mover);
  EXPECT_EQ(runs->run(0)->runDist, -300);
  EXPECT_EQ(runs->run(0)->deltaY, -1);
  EXPECT_EQ(runs->run(0)->facing, -1);
  EXPECT_EQ(runs->run(1)->runDist, 32767);
  auto keys = rt::make<ev::FloatUpDownKeyframes>();
  keys->read(rt::make<rt::io::BytesInput>(bytesOf(cases[2].make(mover))), {});
  ASSERT_EQ(keys->events->length(), 2);
  EXPECT_EQ(keys->keyframe(0)->object, mover);
  EXPECT_EQ(keys->keyframe(0)->y, 30);
  EXPECT_DOUBLE_EQ(keys->keyframe(0)->dy, -0.75);
  EXPECT_EQ(keys->keyframe(1)->object, nullptr);
}

TEST_F(ObjectMoveTest, ABatchWithAMissingEntryOrNoListStillWritesAndReplays) {
  // A script may leave a hole in a batch or drop its list: the batch goes out
  // with an empty entry (or none) and the replay skips what does not resolve.
  auto runs = rt::make<ev::SurfaceRuns>();
  runs->events->push(nullptr);
  runs->events->push(rt::make<ev::SurfaceRun>(mover, 48, 0, 0, 0));
  rt::Ref<rt::io::Bytes> body = bytesOf(runs);
  EXPECT_EQ(body->length(), 2 + 2 * 15);
  auto back = rt::make<ev::SurfaceRuns>();
  back->read(rt::make<rt::io::BytesInput>(body), {});
  ASSERT_EQ(back->events->length(), 2);
  EXPECT_EQ(back->run(0)->object, nullptr);
  back->execute(nullptr);
  EXPECT_EQ(mover->xPos, 48);
  runs->events = nullptr;
  EXPECT_EQ(bytesOf(runs)->length(), 2);
  runs->execute(nullptr);
  auto keys = rt::make<ev::FloatUpDownKeyframes>();
  keys->events = nullptr;
  EXPECT_EQ(bytesOf(keys)->length(), 2);
  keys->execute(nullptr);
}

}  // namespace

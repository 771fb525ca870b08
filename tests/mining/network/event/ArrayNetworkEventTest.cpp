// The event array base: u16 count and the sub-events' own bodies; valid with
// one sub-event, replaying the valid ones in order with the array's
// connection; "Too many events!" past 65,535; its flags and its per-sender
// channel. The program's two arrays follow the same rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/network/event/ArrayNetworkEvent.hpp"
#include "mining/network/event/FloatUpDownKeyframes.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"
#include "mining/network/event/SurfaceRuns.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/io/Input.hpp"

namespace {

namespace ev = mining::network::event;
using objects_test::Thing;

// A sub-event: the object header, then one byte; its replay is recorded.
class Tap : public ev::ObjectNetworkEvent {
 public:
  Tap() = default;
  Tap(rt::Ref<mining::world::Object> o, int32_t mark) : ObjectNetworkEvent(std::move(o)), mark(mark) {}
  // Tells the sub-events apart after a replay, where only the mark and the connection are
  // recorded.
  int32_t mark = 0;
  // A sub-event travels inside an array's body and is not looked up by code, so it has none to
  // give.
  int32_t getCode() const override { return -1; }
  void write(const rt::Ref<rt::io::Output>& out, const ev::Users& users) override {
    // The header has to come first because read takes the three id bytes before the mark. Swapping
    // the order on one side alone would shift every following sub-event.
    ObjectNetworkEvent::write(out, users);
    out->writeByte(mark);
  }
  void read(const rt::Ref<rt::io::Input>& in, const ev::Users& users) override {
    ObjectNetworkEvent::read(in, users);
    mark = in->readByte();
  }
  // Records instead of acting, so a test can check which sub-events ran, in what order and with
  // which connection.
  void execute(mining::network::IConnection* connection) override { replays().push_back({mark, connection}); }
  struct Replay {
    int32_t mark;
    // Kept for comparing addresses only. It may outlive the connection it points to, so don't
    // dereference it.
    mining::network::IConnection* via;
  };
  // The function-local static is one list for the whole process. SetUp clears it, otherwise
  // replays from an earlier test would be counted in the next.
  static std::vector<Replay>& replays() {
    static std::vector<Replay> r;
    return r;
  }
};

class Taps : public ev::ArrayNetworkEvent {
 public:
  Taps() = default;
  int32_t getCode() const override { return 90; }
  // The array's body doesn't say what kind its sub-events are, so reading relies on this to make a
  // blank one for each counted entry.
  rt::Ref<ev::NetworkEvent> newEvent() const override { return rt::make<Tap>(); }
};

ev::Users users(std::initializer_list<const char*> names) {
  auto a = rt::make<rt::Array<rt::String>>();
  for (const char* n : names) a->push(rt::String(n));
  return a;
}

class ArrayNetworkEventTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    mining::world::Object::resetIds();
    Tap::replays().clear();
  }
  // A fixed id makes the header bytes predictable: id 2 is written as 2, 0, 0.
  static rt::Ref<Thing> thingWithId(int32_t id) {
    auto t = rt::make<Thing>();
    t->__loadId(id);
    return t;
  }
  static rt::Ref<rt::io::Bytes> bodyOf(const rt::Ref<ev::NetworkEvent>& e) {
    auto out = rt::make<rt::io::BytesOutput>();
    e->write(out, {});
    return out->getBytes();
  }
};

TEST_F(ArrayNetworkEventTest, TheBodyIsTheCountThenEachSubEventsOwnBody) {
  auto taps = rt::make<Taps>();
  taps->events->push(rt::make<Tap>(thingWithId(1), 0xA1));
  taps->events->push(rt::make<Tap>(thingWithId(2), 0xA2));
  rt::Ref<rt::io::Bytes> body = bodyOf(taps);
  // Count 2 as 02 00, then id 1 as 01 00 00 with mark A1, then id 2 as 02 00 00 with mark A2: 2 +
  // 4 + 4 = 10 bytes, with no separators or lengths between the sub-events.
  const std::vector<int32_t> expected = {2, 0, 1, 0, 0, 0xA1, 2, 0, 0, 0xA2};
  ASSERT_EQ(body->length(), static_cast<int32_t>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(body->get(static_cast<int32_t>(i)), expected[i]) << i;
  auto back = rt::make<Taps>();
  back->read(rt::make<rt::io::BytesInput>(body), {});
  ASSERT_EQ(back->events->length(), 2);
  EXPECT_EQ(rt::as<Tap>(back->events->get(1))->mark, 0xA2);
  // Cut anywhere: Eof, and nothing else.
  for (int32_t cut = 0; cut < body->length(); ++cut) {
    try {
      // Tries the prefixes of 0 to 9 bytes, so the cut falls inside the count, inside an id and
      // just before a mark.
      rt::make<Taps>()->read(rt::make<rt::io::BytesInput>(body->sub(0, cut)), {});
      ADD_FAILURE() << "cut to " << cut << " read";
    } catch (const rt::Throw& t) {
      EXPECT_TRUE(rt::io::isEof(t)) << cut;
    }
  }
}

TEST_F(ArrayNetworkEventTest, OfThreeSubEventsWhoseSecondDoesNotResolveTheFirstAndThirdRun) {
  auto a = thingWithId(1), b = thingWithId(2), c = thingWithId(3);
  auto taps = rt::make<Taps>();
  for (auto [o, mark] : {std::pair{a, 1}, std::pair{b, 2}, std::pair{c, 3}}) taps->events->push(rt::make<Tap>(o, mark));
  rt::Ref<rt::io::Bytes> body = bodyOf(taps);
  // The body was written while b still had its id, so it names object 2. Recycling the id before
  // writing would test something else.
  b->__recycleId();  // the receiver has no object 2
  auto back = rt::make<Taps>();
  back->read(rt::make<rt::io::BytesInput>(body), {});
  // The unresolved sub-event stays in the list. It is passed over when the array runs, not when it
  // is read.
  ASSERT_EQ(back->events->length(), 3);
  nettest::RecordingConnection from(rt::String("ann"));
  EXPECT_TRUE(back->run(&from));
  ASSERT_EQ(Tap::replays().size(), 2u);
  EXPECT_EQ(Tap::replays()[0].mark, 1);
  EXPECT_EQ(Tap::replays()[1].mark, 3);
  EXPECT_EQ(Tap::replays()[0].via, &from) << "with the array's own connection";
}

TEST_F(ArrayNetworkEventTest, ZeroSubEventsIsInvalidEvenWhenNoneResolvedItIsValid) {
  auto empty = rt::make<Taps>();
  // A count of zero is a complete body, so read succeeds; the array is then invalid and run
  // returns false.
  empty->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData({0, 0})), {});
  EXPECT_FALSE(empty->isValid());
  EXPECT_FALSE(empty->run());
  auto unresolved = rt::make<Taps>();
  // Count 1, then id bytes 09 09 09, an object that doesn't exist here, then mark 0. The array's
  // validity depends on having a sub-event, not on that one resolving, so run returns true with
  // nothing replayed.
  unresolved->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData({1, 0, 9, 9, 9, 0})), {});
  EXPECT_TRUE(unresolved->isValid()) << "one sub-event, though it names no object here";
  EXPECT_TRUE(unresolved->run());
  EXPECT_TRUE(Tap::replays().empty());
}

TEST_F(ArrayNetworkEventTest, SixtyFiveThousandFiveHundredThirtyFiveSubEventsFitOneMoreIsRefused) {
  struct Case {
    const char* what;
    // A factory rather than a ready array, so each array of 65,535 sub-events is built only when
    // its turn comes.
    std::function<rt::Ref<ev::ArrayNetworkEvent>()> make;
  };
  const Case cases[] = {
      {"a plain array", [] { return rt::make<Taps>(); }},
      {"surface runs", [] { return rt::make<ev::SurfaceRuns>(); }},
      {"floater keyframes", [] { return rt::make<ev::FloatUpDownKeyframes>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Ref<ev::ArrayNetworkEvent> array = c.make();
    // Blank sub-events without an object can still be written, which keeps the fixture free of
    // 65,535 real objects.
    for (int32_t i = 0; i < 65535; ++i) array->events->push(array->newEvent());
    rt::Ref<rt::io::Bytes> body = bodyOf(array);
    EXPECT_EQ(body->get(0), 0xFF);
    EXPECT_EQ(body->get(1), 0xFF);
    // One more makes 65,536, which would wrap to a count of 0 in a u16. The write has to throw
    // instead of sending a body whose count is wrong.
    array->events->push(array->newEvent());
    try {
      bodyOf(array);
      ADD_FAILURE() << "65,536 sub-events were written";
    } catch (const rt::Throw& t) {
      EXPECT_EQ(t.value().toString().std(), "Too many events!");
    }
  }
}

TEST_F(ArrayNetworkEventTest, FlagsAndTheSendersOwnChannel) {
  // The order matters: a sender's place in this list, host 0, ann 1, bo 2, goes into the channel
  // number.
  const ev::Users list = users({"host", "ann", "bo"});
  struct Case {
    const char* what;
    rt::Ref<ev::ArrayNetworkEvent> array;
    int32_t code;
  };
  const Case cases[] = {
      {"a plain array", rt::make<Taps>(), 90},
      {"surface runs", rt::make<ev::SurfaceRuns>(), 113},
      {"floater keyframes", rt::make<ev::FloatUpDownKeyframes>(), 112},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.array->getCode(), c.code);
    EXPECT_EQ(c.array->newEvent()->getCode(), -1) << "sub-events have no code";
    EXPECT_TRUE(c.array->sendTo(rt::String("ann")));
    EXPECT_TRUE(c.array->compress());
    EXPECT_TRUE(c.array->shouldForward());
    EXPECT_FALSE(c.array->forwardSelf());
    EXPECT_TRUE(c.array->blockSendEvents());
    // The channel is the sender's place times 256 plus the code. For code 90, bo gets 2 * 256 + 90
    // = 602, the host plain 90, and eve, who is not in the list, place 255 and so 65,370.
    EXPECT_EQ(c.array->getChannel(rt::String("bo"), list), 2 * 256 + c.code);
    EXPECT_EQ(c.array->getChannel(rt::String("host"), list), c.code);
    EXPECT_EQ(c.array->getChannel(rt::String("eve"), list), 255 * 256 + c.code);
  }
  try {
    // The base has no kind of sub-event to make, so readEvent ends in the abstract method error;
    // subclasses have to override newEvent.
    rt::make<ev::ArrayNetworkEvent>()->readEvent(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData({0})), {});
    ADD_FAILURE() << "the base made a sub-event";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), rt::kAbstractMethod);
  }
}

}  // namespace

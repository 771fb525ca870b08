// The object event base: the u24 id header and its resolution, an id taken
// again at write time when the object had none, the flags, and the short
// per-kind codes of the object's own sequenced channels.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "mining/network/event/ObjectNetworkEvent.hpp"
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

// Two kinds of object event: a code and nothing after the header.
template <int Code>
class Poke : public ev::ObjectNetworkEvent {
 public:
  // The empty form is what a receiver starts from: read() then fills in the id and looks up the
  // object.
  Poke() = default;
  explicit Poke(rt::Ref<mining::world::Object> o) : ObjectNetworkEvent(std::move(o)) {}
  // The code is a template argument, so each number makes a class of its own and the tests get two
  // kinds from one definition.
  int32_t getCode() const override { return Code; }
  void execute(mining::network::IConnection*) override {}
};
using PokeA = Poke<40>;
using PokeB = Poke<41>;

// Ids and code rings are static and would leak from test to test, so each test starts from a
// cleared state; exact channel numbers depend on it.
class ObjectNetworkEventTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    fresh();
  }
  // No ids given out, no rings.
  static void fresh() {
    mining::world::Object::resetIds();
    // A new empty map drops every ring at once; they are made again on first use.
    ev::ObjectNetworkEvent::object_codes = rt::make<rt::IntMap<rt::Ref<mining::network::ObjectCodes>>>();
  }
  static rt::Ref<Thing> thingWithId(int32_t id) {
    auto t = rt::make<Thing>();
    // A negative number leaves the object without an id, the state that the write-time tests start
    // from.
    if (id >= 0) t->__loadId(id);
    return t;
  }
  static rt::Ref<rt::io::Bytes> bodyOf(const rt::Ref<ev::NetworkEvent>& e) {
    auto out = rt::make<rt::io::BytesOutput>();
    e->write(out, {});
    return out->getBytes();
  }
  static std::string hex(const rt::Ref<rt::io::Bytes>& b) {
    std::string s;
    // Room for a space, two hex digits and the closing zero.
    char buf[4];
    for (int32_t i = 0; i < b->length(); ++i) {
      std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", b->get(i));
      s += buf;
    }
    return s;
  }
};

TEST_F(ObjectNetworkEventTest, TheHeaderIsTheU24IdAndResolvesOnTheReceiver) {
  auto t = thingWithId(0x0A0B0C);
  rt::Ref<rt::io::Bytes> body = bodyOf(rt::make<PokeA>(t));
  EXPECT_EQ(hex(body), "0C 0B 0A");
  auto back = rt::make<PokeA>();
  back->read(rt::make<rt::io::BytesInput>(body), {});
  EXPECT_EQ(back->__id, 0x0A0B0C);
  // Sender and receiver share one process here, so the id leads back to the very same object.
  EXPECT_EQ(back->object, t);
  EXPECT_TRUE(back->isValid());
  // An id this game does not have: no object, invalid, no error.
  auto missing = rt::make<PokeA>();
  missing->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData({0x01, 0x02, 0x03})), {});
  EXPECT_EQ(missing->__id, 0x030201);
  EXPECT_FALSE(missing->object);
  EXPECT_FALSE(missing->isValid());
}

TEST_F(ObjectNetworkEventTest, AnObjectWithoutAnIdAtConstructionIsWrittenWithTheIdItHasAtWriteTime) {
  auto t = thingWithId(-1);
  auto e = rt::make<PokeA>(t);
  EXPECT_EQ(e->__id, -1);
  t->__loadId(1234);
  // 1234 is 0x04D2, lowest byte first D2 04 00. The event was made with -1, so writing has to ask
  // the object again, and it keeps the answer in its own __id.
  EXPECT_EQ(hex(bodyOf(e)), "D2 04 00");
  EXPECT_EQ(e->__id, 1234);
  // Still without one when written: 0xFFFFFF, which no game resolves.
  auto never = rt::make<PokeA>(thingWithId(-1));
  rt::Ref<rt::io::Bytes> body = bodyOf(never);
  // The low 24 bits of -1 are all ones, which gives the three FF bytes.
  EXPECT_EQ(hex(body), "FF FF FF");
  auto back = rt::make<PokeA>();
  back->read(rt::make<rt::io::BytesInput>(body), {});
  EXPECT_FALSE(back->isValid());
}

// Tries 0, 1 and 2 bytes, every length short of the three the id needs.
TEST_F(ObjectNetworkEventTest, ACutHeaderThrowsEof) {
  for (int32_t n = 0; n < 3; ++n) {
    auto back = rt::make<PokeA>();
    try {
      back->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(std::vector<uint8_t>(n, 1))), {});
      ADD_FAILURE() << n << " bytes read";
    } catch (const rt::Throw& t) {
      EXPECT_TRUE(rt::io::isEof(t)) << t.value().toString().std();
    }
  }
}

TEST_F(ObjectNetworkEventTest, FlagsAndNullReferences) {
  auto e = rt::make<PokeA>(thingWithId(3));
  EXPECT_TRUE(e->sendTo(rt::String("anyone")));
  EXPECT_TRUE(e->shouldForward());
  EXPECT_FALSE(e->compress());
  EXPECT_FALSE(e->forwardSelf());
  EXPECT_FALSE(e->blockSendEvents());
  // The base answers channel 0; an event that wants its object's own channel has to ask for
  // unreliableChannel() itself.
  EXPECT_EQ(e->getChannel(rt::String("ann"), {}), 0);
  auto expectNull = [](const std::function<void()>& f, const char* what) {
    try {
      f();
      ADD_FAILURE() << what;
    } catch (const rt::Throw& t) {
      EXPECT_EQ(t.value().toString().std(), rt::kNullObjectReference) << what;
    }
  };
  expectNull([] { rt::make<PokeA>(nullptr); }, "made about no object");
  // An event made empty has no object until it is read, so there is no id to find a code for.
  expectNull([] { rt::make<PokeA>()->unreliableChannel(); }, "a channel without an object");
  try {
    rt::make<ev::ObjectNetworkEvent>()->getCode();
    ADD_FAILURE() << "the base answered a code";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), rt::kAbstractMethod);
  }
}

// A channel is the object's code times 256 plus the event code. With 239 others, codes 1 to 239
// are taken and 240 to 255, 16 of them, lie before 0 comes round again, so the first object keeps
// 0. One more leaves 15, and it gets the next code, 241.
TEST_F(ObjectNetworkEventTest, TheFirstObjectOfAKindGetsCodeZeroAndKeepsItUntil240OthersHaveHadCodes) {
  for (int32_t others : {239, 240}) {
    // Both rounds use the same ids, so the second needs them released and the ring emptied.
    fresh();
    SCOPED_TRACE(testing::Message() << others << " others");
    auto first = thingWithId(500);
    EXPECT_EQ(rt::make<PokeA>(first)->unreliableChannel(), 0 * 256 + 40);
    EXPECT_EQ(rt::make<PokeA>(first)->unreliableChannel(), 40) << "a second send keeps the code";
    for (int32_t i = 0; i < others; ++i)
      EXPECT_EQ(rt::make<PokeA>(thingWithId(1000 + i))->unreliableChannel(), (i + 1) * 256 + 40);
    const int32_t channel = rt::make<PokeA>(first)->unreliableChannel();
    if (others == 239)
      EXPECT_EQ(channel, 40) << "16 codes still lie before its own";
    else
      EXPECT_EQ(channel, 241 * 256 + 40) << "only 15 left: a fresh code";
  }
}

// The event's own __id stays -1 here, because nothing was written. The code is booked under 77,
// the object's id at the time of the call, and -1 has none.
TEST_F(ObjectNetworkEventTest, TheCodeFollowsTheObjectsCurrentIdNotTheEventsCopy) {
  auto t = thingWithId(-1);
  auto early = rt::make<PokeA>(t);  // made while the object had no id
  t->__loadId(77);
  EXPECT_EQ(early->unreliableChannel(), 40);
  EXPECT_EQ(ev::ObjectNetworkEvent::getObjectCodes(40)->codeOf(77), 0);
  EXPECT_EQ(ev::ObjectNetworkEvent::getObjectCodes(40)->codeOf(-1), -1);
}

TEST_F(ObjectNetworkEventTest, TwoKindsKeepSeparateRings) {
  auto x = thingWithId(1), y = thingWithId(2);
  EXPECT_EQ(rt::make<PokeA>(x)->unreliableChannel(), 0 * 256 + 40);
  EXPECT_EQ(rt::make<PokeB>(y)->unreliableChannel(), 0 * 256 + 41);
  // x is the second object in the ring of 41 and gets code 1 there, 256 + 41 = 297, although it
  // holds code 0 in the ring of 40.
  EXPECT_EQ(rt::make<PokeB>(x)->unreliableChannel(), 1 * 256 + 41);
  EXPECT_EQ(rt::make<PokeA>(x)->unreliableChannel(), 40) << "its code of the first kind is untouched";
  EXPECT_NE(ev::ObjectNetworkEvent::getObjectCodes(40), ev::ObjectNetworkEvent::getObjectCodes(41));
  EXPECT_EQ(ev::ObjectNetworkEvent::getObjectCodes(40), ev::ObjectNetworkEvent::getObjectCodes(40))
      << "a ring is made once and kept";
  // One ring for each event code used; asking for an existing one adds nothing.
  EXPECT_EQ(ev::ObjectNetworkEvent::object_codes->size(), 2);
}

}  // namespace

// The slot event base: the structure header and the slot's index; the slot
// is found through the receiver's structure only when it holds a slot list.
#include <gtest/gtest.h>

#include <vector>

#include "mining/network/event/SlotNetworkEvent.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/structure/SlotList.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

namespace ev = mining::network::event;
using mining::structure::Slot;
using mining::structure::Structure;

// A station with three slots.
class Bench : public Structure, public mining::structure::SlotList {
 public:
  explicit Bench(rt::Ref<mining::structure::StructureInfo> info) : Structure(std::move(info), 0, 0) {
    for (int i = 0; i < 3; ++i) slots.push_back(rt::make<Slot>());
  }
  rt::Ref<Slot> getSlot(int32_t index) override {
    // The test for a negative index comes first, because indexing the vector with one would
    // convert it to a huge unsigned number. Null is how an index without a slot is reported.
    return index >= 0 && index < static_cast<int32_t>(slots.size()) ? slots[index] : nullptr;
  }
  std::vector<rt::Ref<Slot>> slots;
};

// Adds only what a concrete event needs, a code and an empty execute, so that the tests see the
// reading and writing of the base alone.
class Fill : public ev::SlotNetworkEvent {
 public:
  Fill() = default;
  Fill(rt::Ref<Structure> s, rt::Ref<Slot> slot, int32_t index) : SlotNetworkEvent(std::move(s), std::move(slot), index) {}
  int32_t getCode() const override { return 51; }
  void execute(mining::network::IConnection*) override {}
};

class SlotNetworkEventTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // The tests give their structures ids by hand, and one of them needs id 12 to belong to
    // nobody.
    Structure::resetIds();
    info = objects_test::structureInfo("<structure id='bench' width='16' height='16'/>");
  }
  static rt::Ref<rt::io::Bytes> bodyOf(const rt::Ref<ev::NetworkEvent>& e) {
    auto out = rt::make<rt::io::BytesOutput>();
    // The user list can be empty, since this body names no user.
    e->write(out, {});
    return out->getBytes();
  }
  static rt::Ref<Fill> readBack(const rt::Ref<rt::io::Bytes>& body) {
    auto back = rt::make<Fill>();
    back->read(rt::make<rt::io::BytesInput>(body), {});
    return back;
  }
  rt::Ref<mining::structure::StructureInfo> info;
};

TEST_F(SlotNetworkEventTest, TheBodyIsTheStructureIdThenTheIndexAndTheSlotResolves) {
  auto bench = rt::make<Bench>(info);
  bench->__loadId(0x010203);
  rt::Ref<rt::io::Bytes> body = bodyOf(rt::make<Fill>(bench, bench->slots[2], 2));
  // Three bytes of id and one of index. The code 51 is not among them. The id 0x010203 goes out as
  // 03 02 01, so byte 0 is 0x03 and byte 2 is 0x01.
  ASSERT_EQ(body->length(), 4);
  EXPECT_EQ(body->get(0), 0x03);
  EXPECT_EQ(body->get(2), 0x01);
  EXPECT_EQ(body->get(3), 2);
  auto back = readBack(body);
  EXPECT_EQ(back->structure.get(), bench.get());
  EXPECT_EQ(back->index, 2);
  EXPECT_EQ(back->slot, bench->slots[2]);
  EXPECT_TRUE(back->isValid());
}

TEST_F(SlotNetworkEventTest, AnUnresolvedSlotLeavesTheEventInvalid) {
  auto bench = rt::make<Bench>(info);
  bench->__loadId(10);
  auto plain = rt::make<Structure>(info, 0, 0);
  plain->__loadId(11);
  struct Case {
    const char* what;
    std::vector<uint8_t> body;
    bool structureFound;
    int32_t index;
  };
  // Id 11 is a structure without slots, id 10 has slots 0 to 2 and is asked for 3, and id 12 was
  // never given out.
  const Case cases[] = {
      {"a structure without a slot list", {11, 0, 0, 1}, true, 1},
      {"an index past the slots", {10, 0, 0, 3}, true, 3},
      {"a structure this game does not have", {12, 0, 0, 0}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto back = readBack(rt::io::Bytes::ofData(c.body));
    // The index is read even when the structure is not found. Otherwise its byte would be left
    // over for whatever is read next.
    EXPECT_EQ(back->index, c.index) << "the index is read";
    EXPECT_EQ(static_cast<bool>(back->structure), c.structureFound);
    EXPECT_FALSE(back->slot);
    EXPECT_FALSE(back->isValid());
  }
}

// The id is taken from the structure when the event is written, not when it is made. The event
// holds -1 at first, yet the body carries 1234, and the reader finds the bench by it.
TEST_F(SlotNetworkEventTest, AStationMadeWithoutAnIdIsWrittenWithItsLaterId) {
  auto bench = rt::make<Bench>(info);
  auto e = rt::make<Fill>(bench, bench->slots[0], 0);
  EXPECT_EQ(e->__id, -1);
  bench->__loadId(1234);
  auto back = readBack(bodyOf(e));
  EXPECT_EQ(back->__id, 1234);
  EXPECT_EQ(back->slot, bench->slots[0]);
}

}  // namespace

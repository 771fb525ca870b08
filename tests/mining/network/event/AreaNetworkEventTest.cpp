// The area event base: the area travels as its u16 number and resolves among
// the receiver's live areas; its flags.
#include <gtest/gtest.h>

#include "mining/network/event/AreaNetworkEvent.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

namespace ev = mining::network::event;
using mining::world::Area;

// Adds just a code and an empty execute, so what the tests see of the body, the resolving and the
// flags comes from AreaNetworkEvent itself.
class Rename : public ev::AreaNetworkEvent {
 public:
  Rename() = default;
  explicit Rename(rt::Ref<Area> a) : AreaNetworkEvent(std::move(a)) {}
  int32_t getCode() const override { return 60; }
  void execute(mining::network::IConnection*) override {}
};

class AreaNetworkEventTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // The area numbers are shared by the whole test process, so they restart before the area is
    // built and given 7. The tests need 7 to resolve and 8 to find nothing.
    Area::resetIds();
    area = ascii_area::AsciiArea{{"  ", "##"}}.build();
    area->__loadId(7);
  }
  rt::Ref<Area> area;
};

TEST_F(AreaNetworkEventTest, AreaSevenIsWrittenAs0700AndResolvesOnTheReceiver) {
  auto out = rt::make<rt::io::BytesOutput>();
  rt::make<Rename>(area)->write(out, {});
  rt::Ref<rt::io::Bytes> body = out->getBytes();
  ASSERT_EQ(body->length(), 2);
  // The low byte goes first, so 7 becomes 07 00 and not 00 07.
  EXPECT_EQ(body->get(0), 0x07);
  EXPECT_EQ(body->get(1), 0x00);
  auto back = rt::make<Rename>();
  back->read(rt::make<rt::io::BytesInput>(body), {});
  EXPECT_EQ(back->area, area);
  EXPECT_TRUE(back->isValid());
}

TEST_F(AreaNetworkEventTest, AnAreaTheReceiverHasNotLoadedIsInvalid) {
  auto back = rt::make<Rename>();
  // 08 00 is a complete body for number 8, so read returns normally and the missing area shows in
  // isValid. The one-byte body below lacks its high byte and throws instead.
  back->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData({0x08, 0x00})), {});
  EXPECT_FALSE(back->area);
  EXPECT_FALSE(back->isValid());
  auto cut = rt::make<Rename>();
  EXPECT_THROW(cut->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData({0x07})), {}), rt::Throw);
}

TEST_F(AreaNetworkEventTest, FlagsAndANullArea) {
  auto e = rt::make<Rename>(area);
  EXPECT_TRUE(e->sendTo(rt::String("anyone")));
  EXPECT_TRUE(e->shouldForward());
  EXPECT_FALSE(e->compress());
  EXPECT_FALSE(e->forwardSelf());
  EXPECT_FALSE(e->blockSendEvents());
  EXPECT_EQ(e->getChannel(rt::String("ann"), {}), 0);
  try {
    rt::make<Rename>()->write(rt::make<rt::io::BytesOutput>(), {});
    // ADD_FAILURE records the failure without throwing rt::Throw, so the catch below can't mistake
    // it for the expected error.
    ADD_FAILURE() << "an event about no area was written";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), rt::kNullObjectReference);
  }
}

}  // namespace

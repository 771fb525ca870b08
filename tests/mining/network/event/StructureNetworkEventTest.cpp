// The structure event base: the u24 id header and its resolution, an id
// taken again at write time when the structure had none, and the flags.
#include <gtest/gtest.h>

#include "mining/network/event/StructureNetworkEvent.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

namespace ev = mining::network::event;
using mining::structure::Structure;

// The smallest event that can be made and run: it adds no fields, so its body is the header of the
// base and nothing else.
class Nudge : public ev::StructureNetworkEvent {
 public:
  Nudge() = default;
  explicit Nudge(rt::Ref<Structure> s) : StructureNetworkEvent(std::move(s)) {}
  // The number plays no part in these tests, which call write and read directly and do not look an
  // event up by its code.
  int32_t getCode() const override { return 50; }
  void execute(mining::network::IConnection*) override {}
};

class StructureNetworkEventTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // Ids are shared by all structures, so they are reset to keep one test's sheds from being
    // found by another.
    Structure::resetIds();
  }
  // A negative id means none is loaded, and an event made about such a structure starts with __id
  // -1.
  static rt::Ref<Structure> shed(int32_t id) {
    auto s = rt::make<Structure>(objects_test::structureInfo("<structure id='shed' width='16' height='16'/>"), 0, 0);
    if (id >= 0) s->__loadId(id);
    return s;
  }
  static rt::Ref<rt::io::Bytes> bodyOf(const rt::Ref<ev::NetworkEvent>& e) {
    auto out = rt::make<rt::io::BytesOutput>();
    e->write(out, {});
    return out->getBytes();
  }
};

TEST_F(StructureNetworkEventTest, TheHeaderIsTheU24IdAndResolvesOnTheReceiver) {
  auto s = shed(0x123456);
  rt::Ref<rt::io::Bytes> body = bodyOf(rt::make<Nudge>(s));
  ASSERT_EQ(body->length(), 3);
  EXPECT_EQ(body->get(0), 0x56);
  EXPECT_EQ(body->get(1), 0x34);
  EXPECT_EQ(body->get(2), 0x12);
  auto back = rt::make<Nudge>();
  back->read(rt::make<rt::io::BytesInput>(body), {});
  EXPECT_EQ(back->structure, s);
  EXPECT_EQ(back->__id, 0x123456);
  EXPECT_TRUE(back->isValid());
  // No structure holds id 9. Reading must finish without a throw and leave a null structure, which
  // is what makes the event invalid.
  auto missing = rt::make<Nudge>();
  missing->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData({9, 0, 0})), {});
  EXPECT_FALSE(missing->structure);
  EXPECT_FALSE(missing->isValid());
}

TEST_F(StructureNetworkEventTest, AStructureMadeWithoutAnIdIsWrittenWithTheIdItGotBeforeSending) {
  auto s = shed(-1);
  auto e = rt::make<Nudge>(s);
  EXPECT_EQ(e->__id, -1);
  // The id arrives after the event was made. 1234 is 0x4D2, so D2 04 00 shows that write looked at
  // the structure again and did not use the -1 it had kept.
  s->__loadId(1234);
  rt::Ref<rt::io::Bytes> body = bodyOf(e);
  ASSERT_EQ(body->length(), 3);
  EXPECT_EQ(body->get(0), 0xD2);
  EXPECT_EQ(body->get(1), 0x04);
  EXPECT_EQ(body->get(2), 0x00);
  auto back = rt::make<Nudge>();
  back->read(rt::make<rt::io::BytesInput>(body), {});
  EXPECT_EQ(back->structure, s);
  // Without one still: 0xFFFFFF.
  rt::Ref<rt::io::Bytes> none = bodyOf(rt::make<Nudge>(shed(-1)));
  EXPECT_EQ(none->get(0), 0xFF);
  EXPECT_EQ(none->get(2), 0xFF);
}

TEST_F(StructureNetworkEventTest, FlagsAndNullReferences) {
  auto e = rt::make<Nudge>(shed(1));
  EXPECT_TRUE(e->sendTo(rt::String("anyone")));
  EXPECT_TRUE(e->shouldForward());
  EXPECT_FALSE(e->compress());
  EXPECT_FALSE(e->forwardSelf());
  EXPECT_FALSE(e->blockSendEvents());
  EXPECT_EQ(e->getChannel(rt::String("ann"), {}), 0);
  // A try block and not EXPECT_THROW, because the message is checked as well; ADD_FAILURE catches
  // the case where nothing is thrown.
  try {
    rt::make<Nudge>(nullptr);
    ADD_FAILURE() << "made about no structure";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), rt::kNullObjectReference);
  }
  try {
    // The default constructor accepts having no structure, since read fills it in later, so the
    // throw here comes from execute.
    rt::make<ev::StructureNetworkEvent>()->execute(nullptr);
    ADD_FAILURE() << "the base executed";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), rt::kAbstractMethod);
  }
}

}  // namespace

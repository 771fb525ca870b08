// The crop event base: the structure header and the growth slot's index; the
// slot is found through the receiver's structure only when it is a farm.
#include <gtest/gtest.h>

#include <vector>

#include "mining/item/CropSlot.hpp"
#include "mining/network/event/CropNetworkEvent.hpp"
#include "mining/structure/FarmBaseInterface.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

namespace ev = mining::network::event;
using mining::item::CropSlot;
using mining::structure::Structure;

// A farm of two growth slots.
class Plot : public Structure, public mining::structure::FarmBaseInterface {
 public:
  // Both slots get this plot as their structure, so they are slots of the same farm the event will
  // name. Two slots leave 0 and 1 as the valid indexes.
  explicit Plot(rt::Ref<mining::structure::StructureInfo> info) : Structure(std::move(info), 0, 0) {
    for (int i = 0; i < 2; ++i) slots.push_back(rt::make<CropSlot>(rt::Ref<Structure>(this)));
  }
  rt::EventDispatcher* farmEvents() override { return this; }
  rt::Ref<rt::Object> getSlots() override { return nullptr; }
  // An index outside the list gives null instead of reaching past the vector. The test with index
  // 200 relies on this: the event ends up without a slot.
  rt::Ref<CropSlot> getSlot(int32_t index) override {
    return index >= 0 && index < static_cast<int32_t>(slots.size()) ? slots[index] : nullptr;
  }
  rt::Ref<orvex::common::mutables::Mutable> getSelectAnimalTitle() override { return nullptr; }
  void handleTick(int32_t) override {}
  std::vector<rt::Ref<CropSlot>> slots;
};

class Water : public ev::CropNetworkEvent {
 public:
  // The blank form is the one readBack fills from bytes; the other constructor makes the sender's
  // event.
  Water() = default;
  Water(rt::Ref<Structure> s, rt::Ref<CropSlot> slot, int32_t index)
      : CropNetworkEvent(std::move(s), std::move(slot), index) {}
  int32_t getCode() const override { return 52; }
  void execute(mining::network::IConnection*) override {}
};

class CropNetworkEventTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    Structure::resetIds();
    // The same structure info serves both the farm and the plain structure of the test, so the two
    // differ by class and id only.
    info = objects_test::structureInfo("<structure id='plot' width='16' height='16'/>");
  }
  static rt::Ref<Water> readBack(const rt::Ref<rt::io::Bytes>& body) {
    auto back = rt::make<Water>();
    back->read(rt::make<rt::io::BytesInput>(body), {});
    return back;
  }
  rt::Ref<mining::structure::StructureInfo> info;
};

TEST_F(CropNetworkEventTest, TheBodyIsTheStructureIdThenTheIndexAndTheSlotResolvesOnAFarmOnly) {
  auto plot = rt::make<Plot>(info);
  auto e = rt::make<Water>(plot, plot->slots[1], 1);
  plot->__loadId(1234);  // its id came after the event was made
  auto out = rt::make<rt::io::BytesOutput>();
  e->write(out, {});
  rt::Ref<rt::io::Bytes> body = out->getBytes();
  ASSERT_EQ(body->length(), 4);
  // The id takes three bytes, low byte first: 1234 is 0x04D2, hence D2 04 00. It is taken from the
  // structure at write time, because the event was made before the id was loaded. The index
  // follows in a single byte.
  EXPECT_EQ(body->get(0), 0xD2);
  EXPECT_EQ(body->get(1), 0x04);
  EXPECT_EQ(body->get(2), 0x00);
  EXPECT_EQ(body->get(3), 1);
  auto back = readBack(body);
  EXPECT_EQ(back->slot, plot->slots[1]);
  EXPECT_TRUE(back->isValid());

  auto plain = rt::make<Structure>(info, 0, 0);
  plain->__loadId(7);
  struct Case {
    const char* what;
    std::vector<uint8_t> body;
    int32_t index;
  };
  // In the second row 200 must come back as 200, so the index byte is read unsigned; as a signed
  // byte it would be -56. In the third row no structure was loaded with id 8.
  const Case cases[] = {
      {"a structure that is no farm", {7, 0, 0, 0}, 0},
      {"an index past the farm's slots", {0xD2, 0x04, 0, 200}, 200},
      {"a structure this game does not have", {8, 0, 0, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = readBack(rt::io::Bytes::ofData(c.body));
    // The index is kept even where no slot is found; validity hangs on the slot.
    EXPECT_EQ(r->index, c.index);
    EXPECT_FALSE(r->slot);
    EXPECT_FALSE(r->isValid());
  }
}

}  // namespace

/*
 * Checks the bytes a vehicle is saved as, and that reading them gives the same vehicle back.
 * Expected records are put together field by field with a separate writer and compared with the
 * vehicle's own output, so an error made alike in writing and reading still shows. Older layouts
 * are built by hand and read under their version number, since fields have no tags and one
 * misjudged field shifts all that follow. The last test leaves the record and checks the two-way
 * link between a vehicle and its rider.
 */
#include "mining/world/vehicle/Vehicle.hpp"

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/PlayerRecordWriter.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"

using namespace model_test;
using mining::test::PlayerRecordWriter;
using mining::world::vehicle::Vehicle;
using mining::world::vehicle::VehicleInfo;

namespace {

class VehicleRecordTest : public ModelFixture {
 protected:
  // Attributes and child elements are pasted in as text; the equipment slots come in through the
  // inner part.
  rt::Ref<VehicleInfo> cart(const std::string& attrs = "", const std::string& inner = "") {
    return rt::make<VehicleInfo>(
        view("<vehicle id='cart' health='40' fuel='70000' useBatteries='false' " + attrs + ">" + inner + "</vehicle>"));
  }
  rt::Ref<mining::Player> player() {
    auto type = rt::make<mining::PlayerInfo>(view(R"(<player id="hero"/>)"));
    return rt::make<mining::Player>(nullptr, type, rt::Dynamic(), rt::Dynamic());
  }
  // Writes the inner record alone; the flag decides whether the health goes in front of it.
  static rt::Ref<rt::io::BytesOutput> inner(const rt::Ref<Vehicle>& v, bool withHealth) {
    auto out = rt::make<rt::io::BytesOutput>();
    v->writeInner(out, withHealth);
    return out;
  }
};

// The inner record holds what a vehicle carries: fuel, cargo, equipment,
// name and interior (the stats it carried while the record was a stand-in
// are gone: a vehicle's buffs are not saved).
TEST_F(VehicleRecordTest, InnerRecordIsHealthThenFuelCargoEquipmentNameInterior) {
  auto v = rt::cast<Vehicle>(cart()->create(rt::Dynamic(32), rt::Dynamic(48)));
  EXPECT_EQ(v->xPos, 32);
  EXPECT_EQ(v->yTile, 48);
  EXPECT_EQ(v->health, 40);
  // Three different bytes reveal a wrong byte order or a field that is too short. The value,
  // 74565, also lies above the definition's fuel of 70000 and must come back uncut.
  v->fuel = 0x012345;
  auto out = inner(v, true);
  EXPECT_EQ(bytesOf(out), PlayerRecordWriter::vehicleInner(40, 81, 0x012345));

  auto back = rt::make<Vehicle>(cart());
  // A new cart has the definition's health of 40, the same as the saved value, so it is changed
  // first to prove that the health is really read.
  back->health = 1;
  auto in = rt::make<rt::io::BytesInput>(out->getBytes());
  back->readInner(in, 81, true);
  EXPECT_EQ(back->health, 40);
  EXPECT_EQ(back->fuel, 0x012345);
  // Nothing may be left over: a leftover byte would be taken for the start of whatever follows in
  // a save.
  EXPECT_EQ(in->bytesAvailable(), 0);
}

TEST_F(VehicleRecordTest, HealthAndFuelOutsideTheRecordAreClamped) {
  struct Case {
    int32_t health, fuel;
    int32_t healthWritten, fuelWritten;
  };
  // Health has 16 bits and fuel 24, both unsigned. Without the clamp, 70000 would wrap to 4464 and
  // 0x1000000 to 0, so a full tank would load as empty.
  for (const Case c : {Case{-5, -7, 0, 0}, Case{70000, 0x1000000, 0xFFFF, 0xFFFFFF}, Case{12, 0, 12, 0}}) {
    auto v = rt::make<Vehicle>(cart());
    v->health = c.health;
    v->fuel = c.fuel;
    auto in = rt::make<rt::io::BytesInput>(inner(v, true)->getBytes());
    EXPECT_EQ(in->readUInt16(), c.healthWritten);
    EXPECT_EQ(in->readUInt24(), c.fuelWritten);
  }
}

TEST_F(VehicleRecordTest, EveryVersionGateReadsItsLayout) {
  // Two empty slots: every slot is written, each empty one as 0xFFFF with
  // a state byte.
  const std::string slots = "<slot id='drill'/><slot id='hull'/>";
  // The last 0xFFFF stands where the next slot's name would begin and ends the list.
  auto equipment = [](RecordWriter& w) {
    w.name("drill").u16(0xFFFF).u8(0).name("hull").u16(0xFFFF).u8(0).u16(0xFFFF);
  };
  struct Case {
    int32_t version;
    bool includeName;
    bool name, interior, payload;
  };
  // Each pair of neighbouring versions brackets a gate. Up to 54 the record is the health alone;
  // from 55 it has fuel, cargo and equipment; from 61 the interior. The name is there up to 75
  // only if the definition has includeName, and from 76 on in any case.
  const Case cases[] = {
      {54, false, false, false, false}, {54, true, false, false, false}, {55, false, false, false, true},
      {60, false, false, false, true},  {60, true, true, false, true},   {61, false, false, true, true},
      {75, false, false, true, true},   {75, true, true, true, true},    {76, false, true, true, true},
      {81, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << (c.includeName ? " includeName" : ""));
    RecordWriter w;
    w.u16(33);
    if (c.payload) {
      w.u8(0x10).u8(0x27).u8(0);  // fuel 10000
      w.u16(0xFFFF);              // no cargo
      equipment(w);
      if (c.name) w.name("Red&Rover");
      if (c.interior) w.u16(0xFFFF);
    }
    auto v = rt::make<Vehicle>(cart(c.includeName ? "includeName='true'" : "", slots));
    // A fuel value that no record here contains shows that reading version 54 leaves the fuel
    // alone.
    v->fuel = 5;
    v->read(w.input(), c.version);
    EXPECT_EQ(v->health, 33);
    EXPECT_EQ(v->fuel, c.payload ? 10000 : 5);
    // getName gives the part after the '&', and a null string if the record had no name.
    EXPECT_EQ(v->getName(), c.name ? rt::String("Rover") : rt::String());
  }
}

TEST_F(VehicleRecordTest, TheCurrentRecordRoundTripsItsFields) {
  const std::string slots = "<slot id='drill'/><slot id='hull'/>";
  struct Case {
    const char* name;  // null: none
  };
  // A null name and an empty one are different records: null is the marker 0xFFFF, empty is a
  // length of 0. Both must survive the round trip, hence the separate check of isNull below.
  for (const Case c : {Case{nullptr}, Case{""}, Case{"Red&Rover"}, Case{"\xC3\xA9t\xC3\xA9"}}) {
    auto v = rt::make<Vehicle>(cart("", slots), 16, 16);
    v->health = 21;
    v->fuel = 999;
    v->set_name(c.name ? rt::String(c.name) : rt::String());
    auto out = rt::make<rt::io::BytesOutput>();
    v->write(out);
    RecordWriter w;
    // Fuel is written low byte first: 999 is 0x0003E7 and becomes E7 03 00.
    w.u16(21).u8(999 & 0xFF).u8(999 >> 8).u8(0).u16(0xFFFF);
    w.name("drill").u16(0xFFFF).u8(0).name("hull").u16(0xFFFF).u8(0).u16(0xFFFF);
    if (c.name)
      w.name(c.name);
    else
      w.u16(0xFFFF);
    w.u16(0xFFFF);
    EXPECT_EQ(bytesOf(out), w.bytes) << (c.name ? c.name : "null");

    auto back = rt::make<Vehicle>(cart("", slots));
    auto in = rt::make<rt::io::BytesInput>(out->getBytes());
    back->read(in, 81);
    EXPECT_EQ(in->bytesAvailable(), 0);
    EXPECT_EQ(back->health, 21);
    EXPECT_EQ(back->fuel, 999);
    // The field keeps the whole text, including the part before the '&' that getName leaves out.
    EXPECT_EQ(back->name, c.name ? rt::String(c.name) : rt::String());
    EXPECT_EQ(back->name.isNull(), c.name == nullptr);
  }
}

TEST_F(VehicleRecordTest, ANameTooLongForItsFieldIsCutAndTheVehicleStaysInTheSave) {
  auto v = rt::make<Vehicle>(cart());
  // 0xFFFE bytes fit; a two-byte letter across the limit is left out whole.
  v->set_name(rt::String(std::string(0xFFFD, 'a') + "\xC3\xA9" + "bc"));
  auto out = rt::make<rt::io::BytesOutput>();
  ASSERT_NO_THROW(v->write(out));
  auto back = rt::make<Vehicle>(cart());
  back->read(rt::make<rt::io::BytesInput>(out->getBytes()), 81);
  // 0xFFFD letters plus the two-byte one make 0xFFFF bytes, one more than fits, and that length is
  // also the marker for no name. The cut falls before the letter, and the "bc" after it goes too.
  EXPECT_EQ(back->name, rt::String(std::string(0xFFFD, 'a')));
}

TEST_F(VehicleRecordTest, SeatingTakesTheFormerRiderOff) {
  auto v = rt::make<Vehicle>(cart());
  rt::Ref<mining::Player> first = player();
  rt::Ref<mining::Player> second = player();
  v->setPlayer(first);
  EXPECT_EQ(v->player.get(), first.get());
  EXPECT_EQ(first->vehicle.get(), v.get());
  // Seating has to undo the old link on the rider's side as well, or the first player would still
  // point to a vehicle that someone else drives.
  v->setPlayer(second);
  EXPECT_EQ(v->player.get(), second.get());
  EXPECT_FALSE(first->vehicle);
  EXPECT_EQ(second->vehicle.get(), v.get());
}

}  // namespace

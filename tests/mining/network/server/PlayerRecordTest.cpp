// The transfer record of a whole player: the object record, then location,
// paused, hidden and the drone state of a ridden vehicle.

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <vector>

#include "mining/network/Server.hpp"
#include "mining/support/PlayerRecordFixture.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::Player;
using mining::network::Server;
using mining::world::Area;
using mining::world::vehicle::Vehicle;

// Checks Server::savePlayer and loadPlayer against exact bytes and by reading records back. Since
// savePlayer writes the object record first, the helpers write that part on its own and strip it
// from the whole, so the tests spell out only the bytes that follow it.
class PlayerTransferRecordTest : public precord_test::PlayerRecordFixture {
 protected:
  // The player's bytes: its object record alone, and the whole transfer record.
  static std::vector<uint8_t> objectRecord(const rt::Ref<Player>& p) {
    // Held while the object is saved, so this record is written with ids as savePlayer's is;
    // tail() needs the two to match byte for byte.
    Area::WritingIds ids;
    auto out = rt::make<rt::io::BytesOutput>();
    mining::world::Object::save(p, out, true);
    return out->data();
  }
  static std::vector<uint8_t> transfer(const rt::Ref<Player>& p) {
    auto out = rt::make<rt::io::BytesOutput>();
    Server::savePlayer(p, out);
    return out->data();
  }
  // What follows the object record.
  static std::vector<uint8_t> tail(const rt::Ref<Player>& p) {
    // Both records must come from the player in the same state, since the head's length decides
    // where the tail starts.
    const std::vector<uint8_t> whole = transfer(p), head = objectRecord(p);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), whole.begin()));
    return {whole.begin() + static_cast<std::ptrdiff_t>(head.size()), whole.end()};
  }
  // Registers the kind before reading, because the record only names it and loadPlayer gives null
  // for a name it can't find.
  rt::Ref<Player> load(const std::vector<uint8_t>& bytes, bool resolveDrone) {
    mining::world::ObjectInfo::loadInfo(type);
    auto b = rt::make<rt::io::Bytes>(bytes);
    return Server::loadPlayer(rt::make<rt::io::BytesInput>(b), resolveDrone);
  }
  // The rich player without its vehicle; its info is set to the kind that load() registers, so the
  // record can be read back.
  rt::Ref<Player> walker() {
    rt::Ref<Player> p = rich();
    p->info = type;
    p->set_vehicle(nullptr);
    return p;
  }
  static rt::Ref<Area> numbered(int32_t number) {
    auto a = rt::make<Area>(rt::String(), -1);
    a->__loadId(number);
    return a;
  }
};

TEST_F(PlayerTransferRecordTest, APlayerOnFootIsItsObjectRecordThreeFieldsAndNoDrone) {
  struct Case {
    int32_t location;
    bool paused;
    const char* hidden;
    std::vector<uint8_t> tail;
  };
  // Numbers go low byte first: 300 is 0x012C, hence 2C 01. The third byte is paused, then comes
  // hidden as a two-byte length and its text. A null hidden has length FFFF and an empty one 0, so
  // the two stay distinct. The closing FFFF stands for no drone area.
  const std::vector<Case> cases = {
      {7, true, "ghost", {7, 0, 1, 5, 0, 'g', 'h', 'o', 's', 't', 0xFF, 0xFF}},
      {300, false, nullptr, {0x2C, 0x01, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      // No location: travels as 0xFFFF and reads back as none.
      {-1, false, "", {0xFF, 0xFF, 0, 0, 0, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    rt::Ref<Player> p = walker();
    p->__location_id = c.location;
    p->paused->set(rt::Dynamic(c.paused));
    p->hidden->set(c.hidden ? rt::Dynamic(rt::String(c.hidden)) : rt::Dynamic());
    EXPECT_EQ(tail(p), c.tail);
    // The flag is static, so one left set would change what later saves write.
    EXPECT_FALSE(Area::__WRITE_IDS);

    rt::Ref<Player> back = load(transfer(p), true);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->__location_id, c.location);
    EXPECT_EQ(back->paused->get().toBool(), c.paused);
    if (c.hidden)
      EXPECT_EQ(back->hidden->get().toString().std(), c.hidden);
    else
      EXPECT_TRUE(back->hidden->get().isNull());
    EXPECT_EQ(back->health, p->health);
    EXPECT_EQ(back->__id, p->__id);  // the object record carries the id
  }
}

TEST_F(PlayerTransferRecordTest, OnlyAPausedByteOfOneReadsAsPaused) {
  rt::Ref<Player> p = walker();
  p->__location_id = 3;
  p->paused->set(rt::Dynamic(true));
  std::vector<uint8_t> bytes = transfer(p);
  // The paused byte follows the object record and the two-byte location; the assertion below
  // confirms the offset before the byte is changed.
  const size_t pausedAt = objectRecord(p).size() + 2;
  ASSERT_EQ(bytes[pausedAt], 1);
  bytes[pausedAt] = 2;
  rt::Ref<Player> back = load(bytes, true);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->paused->get().toBool());
}

TEST_F(PlayerTransferRecordTest, ARiddenVehicleCarriesItsDroneStateAndTheAreaIsResolvedOrKeptById) {
  rt::Ref<Area> home = numbered(12);
  rt::Ref<Player> p = rich();
  p->info = type;
  p->__location_id = 4;
  rt::Ref<Vehicle> cart = p->vehicle;
  ASSERT_TRUE(cart);
  cart->__loadId(55);  // a session's vehicles are numbered: records with ids carry them
  cart->set_droneArea(home);
  cart->droneX = -40;
  cart->droneY = 96;
  cart->dronePrevArea = rt::String("town");
  cart->dronePrevX = 5;
  cart->dronePrevY = 6;
  const std::vector<uint8_t> t = tail(p);
  // The area id takes two bytes and each coordinate four: -40 is 0xFFFFFFD8, stored as D8 FF FF
  // FF. The previous area's name has a two-byte length, then its two coordinates follow, 24 bytes
  // in all.
  const std::vector<uint8_t> drone = {12, 0, 0xD8, 0xFF, 0xFF, 0xFF, 96, 0, 0, 0, 4, 0, 't', 'o', 'w', 'n',
                                      5,  0, 0,    0,    6,    0,    0, 0};
  ASSERT_GE(t.size(), drone.size());
  // Only the end is compared, as this test doesn't set paused or hidden, which come earlier in the
  // tail.
  EXPECT_EQ(std::vector<uint8_t>(t.end() - static_cast<std::ptrdiff_t>(drone.size()), t.end()), drone);
  const std::vector<uint8_t> bytes = transfer(p);
  EXPECT_EQ(home->dronePlayers, 1);

  // Resolved at once: the read vehicle now counts as a drone player there.
  rt::Ref<Player> back = load(bytes, true);
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->vehicle);
  EXPECT_EQ(back->vehicle->droneArea.get(), home.get());
  // One for the original cart and one for the copy just read.
  EXPECT_EQ(home->dronePlayers, 2);
  EXPECT_EQ(back->vehicle->droneX, -40);
  EXPECT_EQ(back->vehicle->droneY, 96);
  EXPECT_EQ(back->vehicle->dronePrevArea.std(), "town");
  EXPECT_EQ(back->vehicle->dronePrevX, 5);
  EXPECT_EQ(back->vehicle->dronePrevY, 6);

  // Kept by id for later.
  rt::Ref<Player> later = load(bytes, false);
  ASSERT_TRUE(later && later->vehicle);
  EXPECT_FALSE(later->vehicle->droneArea);
  EXPECT_EQ(later->vehicle->__drone_area_id, 12);
  // Still two: an area kept only by id isn't counted as a drone player.
  EXPECT_EQ(home->dronePlayers, 2);

  // An id no live area has: no drone area.
  home->__recycleId();
  rt::Ref<Player> orphan = load(bytes, true);
  ASSERT_TRUE(orphan && orphan->vehicle);
  EXPECT_FALSE(orphan->vehicle->droneArea);
}

TEST_F(PlayerTransferRecordTest, ARecordOfAnUnknownKindIsReadWholeSoTheNextRecordReadsAsWritten) {
  // Two players one after the other, as the login's list sends them; this
  // game lacks the first one's kind.
  rt::Ref<Player> stranger = walker(), known = walker();
  stranger->__location_id = 4;
  known->__location_id = 9;
  std::vector<uint8_t> bytes = transfer(stranger);
  const std::string kind = type->id.std();
  // Overwriting one letter of the name in place keeps its length, so every later field stays where
  // it was.
  const auto at = std::search(bytes.begin(), bytes.end(), kind.begin(), kind.end());
  ASSERT_NE(at, bytes.end());
  *at = 'x';  // the first record now names a kind nobody defined
  const std::vector<uint8_t> second = transfer(known);
  // Appended only after the letter is changed, because growing the vector may invalidate the
  // iterator.
  bytes.insert(bytes.end(), second.begin(), second.end());
  mining::world::ObjectInfo::loadInfo(type);
  // Both reads share one input, which load() wouldn't allow: the second starts wherever the first
  // stopped, so an unknown kind must still consume its whole record.
  auto in = rt::make<rt::io::BytesInput>(rt::make<rt::io::Bytes>(bytes));
  EXPECT_FALSE(Server::loadPlayer(in, true));
  rt::Ref<Player> next = Server::loadPlayer(in, true);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->__location_id, 9);
  EXPECT_EQ(in->bytesAvailable(), 0);
}

TEST_F(PlayerTransferRecordTest, ACutRecordThrowsAndAFailedWriteLeavesNoIdsFlag) {
  rt::Ref<Player> p = walker();
  p->__location_id = 9;
  const std::vector<uint8_t> bytes = transfer(p);
  // The first cut falls inside the two-byte location, the second inside the closing two-byte drone
  // area id.
  for (size_t cut : {objectRecord(p).size() + 1, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_ANY_THROW(load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)), true));
  }

  // An output that fails half-way through the record.
  class FailingOutput : public rt::io::Output {
   public:
    size_t left = 8;
    // A write that exactly uses up the remaining bytes passes; the next non-empty one throws.
    void writeData(const uint8_t*, size_t n) override {
      if (n > left) rt::throwString("disk full");
      left -= n;
    }
  };
  EXPECT_ANY_THROW(Server::savePlayer(p, rt::make<FailingOutput>()));
  // The exception left savePlayer midway, so the flag must be cleared during unwinding too.
  EXPECT_FALSE(Area::__WRITE_IDS);
}

}  // namespace

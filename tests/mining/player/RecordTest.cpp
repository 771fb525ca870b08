/*
 * Checks the binary record of a player in both directions, for the current layout and for older
 * ones. A live player from rich() is saved through record(), while described() gives the same
 * player as a plain PlayerShape that PlayerRecordWriter turns into bytes for a chosen version; the
 * two byte streams are compared, or the written one is read into a fresh player. Version 81 is the
 * layout that Player::write produces, and lower versions are only read. Failures show up through
 * the static flag mining::Main::error, so tests that check it repeatedly clear it before each
 * read.
 */
#include "mining/Player.hpp"

#include "mining/item/ItemData.hpp"
#include "mining/support/PlayerRecordFixture.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/Throw.hpp"

using namespace precord_test;
using mining::Player;

namespace {

class PlayerRecordTest : public PlayerRecordFixture {
 protected:
  // Reads the bytes into a newly made player. Passing left hands the stream back, so that a test
  // can check that the reader consumed the record to its last byte; it stays unset if read throws.
  rt::Ref<Player> readBack(const std::vector<uint8_t>& bytes, int32_t v, rt::Ref<rt::io::BytesInput>* left = nullptr) {
    rt::Ref<Player> p = make();
    auto in = PlayerRecordWriter::input(bytes);
    p->read(in, v);
    if (left) *left = in;
    return p;
  }
  // The id of the first new-game entry the data registered.
  static rt::String firstEntry() {
    // Falls back to a null string when no entries are registered.
    auto entries = orvexfl::adv::ModHandler::entries;
    return entries && entries->length() > 0 ? entries->get(0)->get(rt::String("id")) : rt::String();
  }
  static int32_t count(const rt::Ref<Player>& p, const char* id) { return p->inventory->getItemCount(def(id)); }
  // Describes a slot as "id:value", such as "sword:2", or as "-" when it is empty, so one
  // comparison covers both the item and its value.
  static std::string worn(const rt::Ref<mining::item::EquipmentSlots>& s, const char* slot) {
    rt::Ref<mining::item::Item> it = s->getItem(rt::String(slot));
    return it ? it->info->id.std() + ":" + std::to_string(it->value) : "-";
  }
};

TEST_F(PlayerRecordTest, CurrentRecordIsTheLayoutFieldByFieldAndReadsBackEqual) {
  rt::Ref<Player> p = rich();
  const std::vector<uint8_t> bytes = record(p);
  // The expected bytes come from a separate writer, so a mistake made alike in Player's write and
  // read cannot cancel itself out, as it could in a round trip alone.
  EXPECT_EQ(bytes, PlayerRecordWriter::write(described(), 81))
      << firstDifference(bytes, PlayerRecordWriter::write(described(), 81));

  rt::Ref<rt::io::BytesInput> in;
  rt::Ref<Player> back = readBack(bytes, 81, &in);
  EXPECT_EQ(in->bytesAvailable(), 0);
  EXPECT_EQ(back->health, 150);
  EXPECT_EQ(back->difficulty->id, rt::String("hard"));
  EXPECT_EQ(back->location, rt::String("cave"));
  EXPECT_EQ(back->prevLocation, rt::String("town"));
  EXPECT_EQ(back->prevX, 5);
  EXPECT_EQ(back->prevY, -7);
  EXPECT_EQ(back->stamina, 40);
  EXPECT_EQ(back->oxygen, 30);
  EXPECT_EQ(count(back, "stone"), 3);
  EXPECT_EQ(back->inventory->getItemValueCount(def("sword"), 4, rt::String()), 1);
  // Swords with different values or names are counted apart: one of value 4 without a name and two
  // of value 0 named "&Edge", three in all.
  EXPECT_EQ(back->inventory->getItemValueCount(def("sword"), 0, rt::String("&Edge")), 2);
  EXPECT_TRUE(back->stickyItems->exists(rt::String("stone")));
  EXPECT_EQ(worn(back->equipment, "weapon"), "sword:2");
  EXPECT_EQ(back->equipment->getItem(rt::String("weapon"))->getNameStr(), rt::String("&Old"));
  EXPECT_EQ(worn(back->vanity, "vanity_head"), "hat:0");
  EXPECT_EQ(back->stats->getPermaInt(rt::String("speed")), 2);
  EXPECT_EQ(back->experience, 1234);
  ASSERT_EQ(back->hotkeys->length(), 3);
  // An empty hotkey between two used ones has to survive as a null entry, or the later ones would
  // move down.
  EXPECT_TRUE(back->hotkeys->get(1).isNull());
  EXPECT_EQ(back->hotkeys->get(2), rt::String("sword"));
  EXPECT_EQ(back->slideX, -3);
  EXPECT_EQ(back->slideY, 2);
  EXPECT_EQ(back->skills->get(rt::String("mining")), 2);
  EXPECT_EQ(back->entry, rt::String("start_cave"));
  ASSERT_TRUE(back->vehicle);
  EXPECT_EQ(back->vehicle->health, 33);
  EXPECT_EQ(back->vehicle->__id, -1);  // saves carry no object ids
  EXPECT_FALSE(back->vehicle->player);
  EXPECT_EQ(back->colors->get(rt::String("skin")), 0xC08060);
  EXPECT_EQ(back->offsets->get(rt::String("hair"))->tile, rt::String("hair"));
  EXPECT_EQ(back->offsets->get(rt::String("hat")), orvexfl::TileOffset::HIDDEN);
  EXPECT_TRUE(back->seen_items->exists(rt::String("gem")));
  // Writing the player that was read back must give the same bytes, which also covers fields not
  // compared one by one above.
  EXPECT_EQ(record(back), bytes) << firstDifference(record(back), bytes);
  EXPECT_FALSE(mining::Main::error);
}

TEST_F(PlayerRecordTest, TransfersCarryTheVehiclesObjectIdAndDropVehiclesWithout) {
  // While this object is alive, records are written with object ids. It has to stay in scope until
  // the last record() call of the test.
  mining::world::Area::WritingIds ids;
  rt::Ref<Player> p = rich();
  p->vehicle->__loadId(77);
  PlayerShape s = described();
  s.vehicle->objectId = 77;
  const std::vector<uint8_t> bytes = record(p);
  EXPECT_EQ(bytes, PlayerRecordWriter::write(s, 81));
  // The first vehicle gives up id 77 before the read, so that the vehicle read back can take it.
  p->vehicle->__recycleId();
  rt::Ref<Player> back = readBack(bytes, 81);
  ASSERT_TRUE(back->vehicle);
  EXPECT_EQ(back->vehicle->__id, 77);

  back->vehicle->__recycleId();
  s.vehicle.reset();
  EXPECT_EQ(record(back), PlayerRecordWriter::write(s, 81));  // no id: written as no vehicle
}

TEST_F(PlayerRecordTest, NoReturnPointNoDifficultyIdAndOutOfRangeVitals) {
  rt::Ref<Player> p = rich();
  p->prevLocation = rt::String();
  p->difficulty = rt::make<mining::DifficultyMode>(rt::EmptyTag{});
  p->difficulty->id = rt::String();
  p->stamina = -4;
  p->oxygen = 70000;
  p->health = 99999;
  PlayerShape s = described();
  s.prevLocation.reset();
  s.difficulty.reset();
  // Vitals are stored as unsigned 16-bit numbers and clamped on writing: -4 becomes 0, while 70000
  // and 99999 become 65535. Without the clamp 70000 would wrap to 4464.
  s.stamina = 0;
  s.oxygen = 0xFFFF;
  s.health = 0xFFFF;
  const std::vector<uint8_t> bytes = record(p);
  EXPECT_EQ(bytes, PlayerRecordWriter::write(s, 81));

  rt::Ref<Player> back = make();
  // The coordinates are filled beforehand to show that a record without a return point leaves them
  // untouched; only the location name is cleared.
  back->prevX = 11;
  back->prevY = 12;
  back->read(PlayerRecordWriter::input(bytes), 81);
  EXPECT_TRUE(back->prevLocation.isNull());
  EXPECT_EQ(back->prevX, 11);
  EXPECT_EQ(back->prevY, 12);
  EXPECT_EQ(back->difficulty, mining::DifficultyMode::DEFAULT);
  // An id that matches no mode falls back to the default, just as a missing one does.
  s.difficulty = std::string("no_such_mode");
  EXPECT_EQ(readBack(PlayerRecordWriter::write(s, 81), 81)->difficulty, mining::DifficultyMode::DEFAULT);
}

// Writes the same player in the layout of each version gate. The expectations below show from
// which version a field is stored and what the player gets from a record that lacks it.
TEST_F(PlayerRecordTest, EveryVersionGateReadsItsLayout) {
  PlayerShape s = described();
  // These go into the old layouts that still kept flags, variables and contacts in the player
  // record; from version 66 on none of them are read from here.
  s.flags = {"pickaxe"};
  s.vars = {{"gold", 9}};
  s.contacts = {{"king", std::string("hi")}};
  for (int32_t v : PlayerRecordWriter::gates()) {
    SCOPED_TRACE(v);
    mining::Main::error = false;
    // The vehicle's own bytes depend on the version too, so they are rebuilt for each pass.
    s.vehicle->inner = PlayerRecordWriter::vehicleInner(33, v);
    rt::Ref<rt::io::BytesInput> in;
    rt::Ref<Player> p = readBack(PlayerRecordWriter::write(s, v), v, &in);
    // A reader that skipped or invented a field would leave bytes over or run past the end, even
    // if the values checked below happened to match.
    EXPECT_EQ(in->bytesAvailable(), 0);
    EXPECT_FALSE(mining::Main::error);
    // Records before 81 name no mode, so the player takes the current one, or the default when
    // none is set.
    EXPECT_EQ(p->difficulty->id, v >= 81 ? rt::String("hard")
                      : (mining::DifficultyMode::current ? mining::DifficultyMode::current
                                                         : mining::DifficultyMode::DEFAULT)->id);
    EXPECT_EQ(p->location, v >= 31 ? rt::String("cave") : rt::String());
    // Before version 37 stamina and health come back as a tenth: 4 for 40 and 15 for 150.
    EXPECT_EQ(p->stamina, v >= 37 ? 40 : 4);
    EXPECT_EQ(p->health, v >= 37 ? 150 : 15);
    EXPECT_EQ(p->oxygen, v >= 58 ? 30 : p->getMaxOxygen());
    EXPECT_EQ(count(p, "stone"), 3);
    EXPECT_EQ(p->stickyItems->exists(rt::String("stone")), v >= 19);
    // Before the slots record the weapon is taken from the inventory.
    EXPECT_EQ(worn(p->equipment, "weapon"), v >= 29 ? "sword:2" : v >= 13 ? "sword:0" : "-");
    // From 13 to 28 the record holds just a weapon id, so one of the three swords moves from the
    // inventory to the slot and two remain. From 29 on the slot has its own stored item, and
    // before 13 nothing is equipped, so all three stay.
    EXPECT_EQ(count(p, "sword"), v >= 29 || v < 13 ? 3 : 2);
    EXPECT_EQ(worn(p->vanity, "vanity_head"), v >= 71 ? "hat:0" : "-");
    EXPECT_EQ(p->stats->getPermaInt(rt::String("speed")), 2);
    EXPECT_EQ(p->experience, 1234);
    EXPECT_EQ(p->hotkeys->length(), 3);
    EXPECT_EQ(p->slideX, v >= 49 ? -3 : 0);
    EXPECT_EQ(p->skills->get(rt::String("mining")), v >= 49 ? 2 : 0);
    // From 49 to 74 no entry id is restored from the record and the first registered entry is
    // used; older records leave it null.
    EXPECT_EQ(p->entry, v >= 75 ? rt::String("start_cave") : v >= 49 ? firstEntry() : rt::String());
    EXPECT_EQ(p->vehicle != nullptr, v >= 54);
    EXPECT_EQ(p->colors->exists(rt::String("skin")), v >= 46);
    EXPECT_EQ(p->offsets->exists(rt::String("hair")), v >= 53);
    EXPECT_EQ(p->seen_items->exists(rt::String("gem")), v >= 70);
    // Stone counts as seen at every gate, although the stored list of seen items only starts at
    // 70.
    EXPECT_TRUE(p->seen_items->exists(rt::String("stone")));
    EXPECT_EQ(p->state->getFlag(rt::String("pickaxe")), v < 66 && v >= 15);
    // This flag is expected at the same versions although the shape lists only "pickaxe".
    EXPECT_EQ(p->state->getFlag(rt::String("allow_hotkeys")), v < 66 && v >= 15);
    EXPECT_EQ(p->state->getVar(rt::String("gold")), v < 66 && v >= 16 ? 9 : 0);
    EXPECT_EQ(p->state->hasContact(rt::String("king")), v < 66 && v >= 60);
  }
}

TEST_F(PlayerRecordTest, OldTemporaryBuffsReplaceOnlyShorterOnes) {
  struct Case {
    int32_t version, buff, time, before;
    int32_t wantBuff, wantTime;
  };
  // A stored buff wins only if it lasts longer than the running one: 20 loses to 25 but replaces
  // 10. The version 21 cases are given a time of 30 although the shape says 0, so they beat 10 and
  // lose to 40.
  for (Case c : {Case{48, 3, 20, 25, 0, 25}, Case{48, 3, 20, 10, 3, 20}, Case{21, 1, 0, 10, 1, 30},
                 Case{21, 1, 0, 40, 0, 40}}) {
    // Version and earlier time make one label, such as 4825 for version 48 and time 25.
    SCOPED_TRACE(c.version * 100 + c.before);
    PlayerShape s;
    s.oldStats.attackBuff = c.buff;
    s.oldStats.attackTime = c.time;
    s.oldStats.attackOld = c.buff;
    rt::Ref<Player> p = make();
    rt::Ref<mining::Stat> attack = p->stats->get(rt::String("attack"));
    // Only the time is set and the buff stays 0, so a wanted buff of 0 means that the stored one
    // was refused.
    attack->temp_buff_time = c.before;
    int events = 0;
    attack->addEventListener(mining::Stat::UPDATED, rt::fn([&](rt::Ref<rt::Event>) { ++events; }));
    auto in = PlayerRecordWriter::input(PlayerRecordWriter::write(s, c.version));
    p->read(in, c.version);
    EXPECT_EQ(in->bytesAvailable(), 0);
    EXPECT_EQ(attack->temp_buff, c.wantBuff);
    EXPECT_EQ(attack->temp_buff_time, c.wantTime);
    // UPDATED is raised once when the buff is replaced and not at all when it is refused.
    EXPECT_EQ(events, c.wantBuff != 0 ? 1 : 0);
  }
}

TEST_F(PlayerRecordTest, WeaponIdWithoutAWeaponSlotStaysInTheInventory) {
  PlayerShape s = described();
  s.weapon = "sword";
  rt::Ref<Player> p = make();
  auto ids = rt::make<rt::Array<rt::String>>();
  ids->push(rt::String("head"));
  // The slots are replaced before the read and offer only "head". Version 20 would normally move
  // one sword to the weapon slot; with no such slot, all three must stay in the inventory instead
  // of one being lost.
  p->equipment = rt::make<mining::item::EquipmentSlots>(ids);
  p->read(PlayerRecordWriter::input(PlayerRecordWriter::write(s, 20)), 20);
  EXPECT_EQ(count(p, "sword"), 3);
  s.weapon = "lost_blade";
  mining::Main::error = false;
  readBack(PlayerRecordWriter::write(s, 20), 20);
  // A weapon id without an item definition is reported, but the read goes on without throwing.
  EXPECT_TRUE(mining::Main::error);
  EXPECT_EQ(traced("No Item found: lost_blade"), 1u);
}

TEST_F(PlayerRecordTest, AnUnknownFramedVehicleIsDroppedAndTheRestReads) {
  PlayerShape s = described();
  s.vehicle->id = std::string("no_cart");
  // At both versions the reader can get past a vehicle it cannot build. No bytes left over and the
  // skin color being present prove that it resumed at the right place.
  for (int32_t v : {62, 81}) {
    SCOPED_TRACE(v);
    mining::Main::error = false;
    rt::Ref<rt::io::BytesInput> in;
    rt::Ref<Player> p = readBack(PlayerRecordWriter::write(s, v), v, &in);
    EXPECT_FALSE(p->vehicle);
    EXPECT_TRUE(mining::Main::error);
    EXPECT_EQ(in->bytesAvailable(), 0);
    EXPECT_TRUE(p->colors->exists(rt::String("skin")));
  }
}

TEST_F(PlayerRecordTest, AVehicleThatFailsToReadIsReportedAndDropped) {
  PlayerShape s = described();
  s.vehicle->inner = {0x21};  // its own record cut short
  rt::Ref<rt::io::BytesInput> in;
  int mounts = 0;
  rt::Ref<Player> p = make();
  // The listener must be attached before the read, so the player is made here instead of through
  // readBack.
  p->addEventListener(Player::MOUNT, rt::fn([&](rt::Ref<rt::Event>) { ++mounts; }));
  in = PlayerRecordWriter::input(PlayerRecordWriter::write(s, 81));
  p->read(in, 81);
  EXPECT_FALSE(p->vehicle);
  EXPECT_EQ(mounts, 2);  // mounted, then taken off again
  EXPECT_TRUE(mining::Main::error);
  EXPECT_EQ(traced("Failed to mount vehicle: "), 1u);
  // The vehicle's broken contents do not disturb what follows: the stream is still used up and the
  // seen items are read.
  EXPECT_EQ(in->bytesAvailable(), 0);
  EXPECT_TRUE(p->seen_items->exists(rt::String("gem")));
}

TEST_F(PlayerRecordTest, InlineVehicleFailuresStopTheRecordOrFailTheSave) {
  PlayerShape s = described();
  s.vehicle->id = std::string("no_cart");
  // In these versions the reader cannot continue behind an unknown vehicle. It reports the error
  // and stops there, so later fields such as the colors keep their defaults while what was read
  // before is kept.
  for (int32_t v : {56, 61}) {
    SCOPED_TRACE(v);
    mining::Main::error = false;
    rt::Ref<Player> p = readBack(PlayerRecordWriter::write(s, v), v);
    EXPECT_TRUE(mining::Main::error);
    EXPECT_FALSE(p->vehicle);
    EXPECT_FALSE(p->colors->exists(rt::String("skin")));  // not read: defaults
    EXPECT_TRUE(p->seen_items->exists(rt::String("stone")));
    EXPECT_EQ(p->state->getVar(rt::String("gold")), 0);
    EXPECT_TRUE(p->equipment);
  }
  // For these two versions the same failure is thrown to the caller. The player must still have
  // its equipment and seen items afterwards, so that code using it does not meet null fields.
  for (int32_t v : {54, 55}) {
    SCOPED_TRACE(v);
    rt::Ref<Player> p = make();
    EXPECT_THROW(p->read(PlayerRecordWriter::input(PlayerRecordWriter::write(s, v)), v), rt::Throw);
    EXPECT_TRUE(p->equipment);
    EXPECT_TRUE(p->seen_items);
  }
}

TEST_F(PlayerRecordTest, ARecordCutShortFailsAndLeavesThePlayerWhole) {
  std::vector<uint8_t> bytes = PlayerRecordWriter::write(described(), 81);
  // Cuts the record in the middle, so the read runs out of bytes and throws.
  bytes.resize(40);
  rt::Ref<Player> p = make();
  EXPECT_THROW(p->read(PlayerRecordWriter::input(bytes), 81), rt::Throw);
  EXPECT_TRUE(p->equipment);
  EXPECT_TRUE(p->seen_items);
}

TEST_F(PlayerRecordTest, OldCoinCountsFillThePursesAndReportWhatDoesNotFit) {
  // The purse has to be registered before the record is read, since inventory items are looked up
  // by id.
  mining::item::ItemInfo::loadItem(model_test::view(R"(<item id="purse" storage="coins" durability="100"/>)"));
  // Two purses of 100 hold 200 coins. 60 fit completely; of 250, 50 find no room, so the value
  // stops at 200 and the error flag is set.
  for (auto [coins, lost] : {std::pair{60, false}, std::pair{250, true}}) {
    SCOPED_TRACE(coins);
    mining::Main::error = false;
    PlayerShape s = described();
    s.inventory.push_back({"purse", 2, {}, {}});
    s.coins = coins;
    rt::Ref<Player> p = readBack(PlayerRecordWriter::write(s, 44), 44);
    EXPECT_EQ(p->getStorage(rt::String("coins"))->getValue(), lost ? 200 : coins);
    EXPECT_EQ(mining::Main::error, lost);
  }
}

TEST_F(PlayerRecordTest, PositionRecordIsTheVehiclesWhileRiding) {
  rt::Ref<Player> p = rich();
  p->vehicle->setPosition(400, 80, false);
  auto out = rt::make<rt::io::BytesOutput>();
  // Both positions go into one stream, first while riding and then on foot, and are read back in
  // that order.
  p->writePosition(out);
  p->set_vehicle(nullptr);
  p->writePosition(out);
  auto in = rt::make<rt::io::BytesInput>(out->getBytes());
  EXPECT_EQ(in->readInt32(), 400);
  EXPECT_EQ(in->readInt32(), 80);
  EXPECT_EQ(in->readInt32(), p->xPos);
  EXPECT_EQ(in->readInt32(), p->yTile);
  auto none = rt::make<rt::io::BytesOutput>();
  p->write(none);
  PlayerShape s = described();
  s.vehicle.reset();
  // Getting off must change nothing else in the record: it equals the described player with just
  // the vehicle removed.
  EXPECT_EQ(none->data(), PlayerRecordWriter::write(s, 81));
}

}  // namespace

/*
 * Saves and restores the player's part of a save and puts the loaded player into an area. The
 * record has no field tags, so write and read must handle the same fields in the same order; write
 * produces the newest layout, while read branches on the save version to accept older ones.
 * Reading also rebuilds what old layouts lacked, such as worn gear, looks and seen items. A
 * vehicle is stored inside the record, and a failure there decides how much of what follows can
 * still be read. Once the record is read, load places the player, or the vehicle carrying the
 * player, in the area.
 */
#include "mining/Player.hpp"

#include "mining/Main.hpp"
#include "mining/Stat.hpp"
#include "mining/item/Action.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/Storage.hpp"
#include "mining/item/Use.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Random.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/TileOffset.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/String.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace mining {

namespace {

// Save versions at which the player record's layout changed.
constexpr int32_t kDifficultyFrom = 81;
constexpr int32_t kPlacesFrom = 31;
constexpr int32_t kCurrentScaleFrom = 37;
constexpr int32_t kOxygenFrom = 58;
constexpr int32_t kCoinStoragesFrom = 45;
constexpr int32_t kStickyFrom = 19;
// Sticky lists from version 19 up to 68 are filtered on reading, dropping known items whose type
// cannot be stored.
constexpr int32_t kStickyUnfilteredFrom = 69;
// Versions 13 to 28 hold one weapon id in place of the equipment record.
constexpr int32_t kWeaponIdFrom = 13;
constexpr int32_t kSlotsRecordFrom = 29;
constexpr int32_t kVanityFrom = 71;
// Before this version quests, variables and contacts sit inside the player record, at three
// separate places.
constexpr int32_t kStateOutsideFrom = 66;
// Also the version from which experience takes 32 bits instead of 24, and from which slide values
// and skills are present.
constexpr int32_t kStatsRecordFrom = 49;
constexpr int32_t kOldBuffBytesFrom = 22;
constexpr int32_t kMoreStatBytesFrom = 12;
constexpr int32_t kEntryFrom = 75;
constexpr int32_t kVehicleFrom = 54;
// Versions 56 to 61 still store the vehicle without a length, but losing it costs the rest of this
// record, not the whole load.
constexpr int32_t kFramedBodyFrom = 56;
constexpr int32_t kVehicleFramedFrom = 62;
constexpr int32_t kColorsFrom = 46;
constexpr int32_t kSeenListFrom = 70;
// Unlike the constants named From, this one is exclusive: offsets are present from version 53 on.
constexpr int32_t kOffsetsAbove = 52;
constexpr int32_t kOffsetTileFrom = 71;
// Offsets of records before the tile form counted from this base.
constexpr int32_t kOldOffsetBase = 477;

// Fits a value into 16 bits: -3 becomes 0 and 70000 becomes 65535.
int32_t clampU16(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 0xFFFF)); }

void writeNames(const rt::Ref<rt::io::Output>& out, const rt::Ref<rt::StringMap<bool>>& names) {
  if (names)
    for (const rt::String& k : names->keys()) out->writeStr(k);
  // Ends the list with the length code of a null string, which readNames stops at. A null set is
  // therefore written as an empty list.
  out->writeUInt16(rt::io::kNullStringLength);
}

// The target must exist; read calls markSeen first, which creates seen_items when it is null.
void readNames(const rt::Ref<rt::io::Input>& in, const rt::Ref<rt::StringMap<bool>>& into) {
  for (rt::String s = in->readStr(); !s.isNull(); s = in->readStr()) into->set(s, true);
}

// The difficulty mode of an id: that mode, else the registered "default",
// else the built-in one.
rt::Ref<DifficultyMode> modeOf(const rt::String& id) {
  if (DifficultyMode::modes) {
    if (!id.isNull())
      if (const rt::Ref<DifficultyMode>* m = DifficultyMode::modes->find(id)) return *m;
    if (const rt::Ref<DifficultyMode>* m = DifficultyMode::modes->find(rt::String("default"))) return *m;
  }
  return DifficultyMode::DEFAULT;
}

}  // namespace

// Writes fields in the order the newest branches of read expect. A field added, dropped or moved
// here needs a new version constant and a matching branch there.
void Player::write(const rt::Ref<rt::io::Output>& out) {
  if (!out) rt::throwNullReference();
  world::Object::write(out);
  out->writeStr(difficulty ? difficulty->id : rt::String());
  out->writeStr(location);
  out->writeStr(prevLocation);
  // The coordinates are present just when prevLocation is not null, and read makes the same test
  // to know whether to expect them.
  if (!prevLocation.isNull()) {
    out->writeInt32(prevX);
    out->writeInt32(prevY);
  }
  // Vitals are kept in range by their setters; a value set directly on the
  // field is clamped here so the record is always written whole.
  out->writeUInt16(clampU16(stamina));
  out->writeUInt16(clampU16(oxygen));
  inventory->write(out);
  writeNames(out, stickyItems);
  equipment->write(out, true);
  vanity->write(out, true);
  stats->write(out);
  out->writeInt32(experience);
  const int32_t n = hotkeys ? hotkeys->length() : 0;
  out->writeByte(n);
  for (int32_t i = 0; i < n; ++i) out->writeStr(hotkeys->get(i));
  out->writeInt8(slideX);
  out->writeInt8(slideY);
  skills->write(out);
  out->writeStr(entry);
  writeVehicle(out);
  writeColors(out, colors, offsets);
  writeNames(out, seen_items);
}

// Writes the vehicle as a 16-bit length and a block of that size, where length 0 means no vehicle.
// With ids being written, a vehicle whose id is negative also counts as none.
void Player::writeVehicle(const rt::Ref<rt::io::Output>& out) {
  rt::Ref<world::vehicle::Vehicle> v = rt::as<world::vehicle::Vehicle>(vehicle);
  const bool ids = world::Area::__WRITE_IDS;
  if (!v || (ids && v->__id < 0)) {
    out->writeUInt16(0);
    return;
  }
  // The body goes to a buffer first because its length has to precede it in the stream.
  auto block = rt::make<rt::io::BytesOutput>();
  block->writeStr(v->info ? v->info->id : rt::String());
  v->writeInner(block, true);
  if (ids) block->writeUInt24(v->__id & 0xFFFFFF);
  out->writeUInt16(block->length());
  const std::vector<uint8_t>& bytes = block->data();
  if (!bytes.empty()) out->writeData(bytes.data(), bytes.size());
}

// A riding player is located by the vehicle, so its position is written instead.
void Player::writePosition(const rt::Ref<rt::io::Output>& out) {
  if (rt::Ref<world::vehicle::Vehicle> v = rt::as<world::vehicle::Vehicle>(vehicle))
    v->writePosition(out);
  else
    world::Object::writePosition(out);
}

// Writes two lists, colours and then offsets, each closed by a null name. A null map leaves just
// its terminator.
void Player::writeColors(const rt::Ref<rt::io::Output>& out, const rt::Ref<rt::StringMap<int32_t>>& colors,
                         const rt::Ref<orvexfl::LayerManager::Offsets>& offsets) {
  if (!out) rt::throwNullReference();
  if (colors)
    for (const rt::String& k : colors->keys()) {
      out->writeStr(k);
      const int32_t* c = colors->find(k);
      out->writeInt32(c ? *c : 0);
    }
  out->writeUInt16(rt::io::kNullStringLength);
  if (offsets)
    for (const rt::String& k : offsets->keys()) {
      const rt::Ref<orvexfl::TileOffset>* o = offsets->find(k);
      // The record has no form for a part without an offset: it is left
      // out, and reading keeps that part's default.
      if (!o || !*o) continue;
      out->writeStr(k);
      // A visible offset at the hidden code would read back as hidden with
      // its tile left unread in the stream: it is written as hidden.
      if ((*o)->hidden || (*o)->offset == orvexfl::TileOffset::HIDDEN_CODE) {
        out->writeInt32(orvexfl::TileOffset::HIDDEN_CODE);
      } else {
        out->writeInt32((*o)->offset);
        out->writeStr((*o)->tile);
      }
    }
  out->writeUInt16(rt::io::kNullStringLength);
}

// Reads both lists. A null map does not stop the reading: its entries are consumed and dropped, so
// the stream stays in step.
void Player::readColors(const rt::Ref<rt::io::Input>& in, int32_t version,
                        const rt::Ref<rt::StringMap<int32_t>>& colors,
                        const rt::Ref<orvexfl::LayerManager::Offsets>& offsets) {
  if (!in) rt::throwNullReference();
  for (rt::String name = in->readStr(); !name.isNull(); name = in->readStr()) {
    const int32_t c = in->readInt32();
    if (colors) colors->set(name, c);
  }
  if (version <= kOffsetsAbove) return;
  for (rt::String name = in->readStr(); !name.isNull(); name = in->readStr()) {
    // Before version 71 the number counts from the old base and no tile name follows: a stored 3
    // becomes offset 480. The hidden code is compared with the raw number, before the base is
    // added. From 71 on a tile name follows unless the number is the hidden code.
    const int32_t v = in->readInt32();
    rt::Ref<orvexfl::TileOffset> o;
    if (version < kOffsetTileFrom)
      o = rt::make<orvexfl::TileOffset>(rt::String(), v + kOldOffsetBase, v == orvexfl::TileOffset::HIDDEN_CODE);
    else if (v == orvexfl::TileOffset::HIDDEN_CODE)
      o = orvexfl::TileOffset::HIDDEN;
    else
      o = rt::make<orvexfl::TileOffset>(in->readStr(), v, false);
    if (offsets) offsets->set(name, o);
  }
}
// ---- reader ----
void Player::read(const rt::Ref<rt::io::Input>& in, int32_t version) { read(in, version, false); }

// Restores the record in stream order, mixing in steps that depend on fields already read. The
// grant flag is just handed on to the state readers of old versions.
void Player::read(const rt::Ref<rt::io::Input>& in, int32_t v, bool grant) {
  if (!in) rt::throwNullReference();
  world::Object::read(in, v);
  if (v >= kDifficultyFrom)
    difficulty = modeOf(in->readStr());
  else
    difficulty = DifficultyMode::current ? DifficultyMode::current : DifficultyMode::DEFAULT;
  if (v >= kPlacesFrom) {
    location = in->readStr();
    prevLocation = in->readStr();
    if (!prevLocation.isNull()) {
      prevX = in->readInt32();
      prevY = in->readInt32();
    }
  }
  stamina = in->readUInt16();
  // Dividing after adding 9 rounds up, so 95 becomes 10 and 1 stays 1: a small remainder does not
  // drop to 0.
  if (v < kCurrentScaleFrom) {
    // Stamina and health were kept at ten times today's scale.
    stamina = (stamina + 9) / 10;
    health = (health + 9) / 10;
  }
  // While the inventory is read the player has no equipment and no seen
  // items, so the inventory's events change neither. Both come back on every
  // exit, a failed read too.
  rt::Ref<item::EquipmentSlots> keptEquipment = equipment;
  // Health was already read by the base class, but the seen set is still the one the player had
  // before.
  rt::Ref<rt::StringMap<bool>> keptSeen = seen_items;
  equipment = nullptr;
  // Puts back just what is still null when the scope ends. It refers to the two locals above, so
  // they must be declared before it and outlive it.
  struct Restore {
    Player* p;
    rt::Ref<item::EquipmentSlots>& eq;
    rt::Ref<rt::StringMap<bool>>& seen;
    ~Restore() {
      if (!p->equipment) p->equipment = eq;
      if (!p->seen_items) p->seen_items = seen;
    }
  } restore{this, keptEquipment, keptSeen};
  oxygen = v >= kOxygenFrom ? in->readUInt16() : getMaxOxygen();
  seen_items = nullptr;
  inventory->read(in, v);
  // Restored here rather than by the guard, since the pools, the old weapon and the equipment
  // record below need it. The seen set stays away until the end of the record.
  equipment = keptEquipment;
  // The inventory's events were not followed while it was read: the pooled
  // storages are brought up to what it holds now.
  if (storage)
    for (const rt::Ref<item::Storage>& pool : storage->values())
      if (pool) pool->update();
  // Comes after the pools are updated, because the old coin number is reached by adding the
  // difference to what the storage holds now.
  if (v < kCoinStoragesFrom) readOldCoins(in);
  if (v >= kStickyFrom) {
    // Starts from an empty set, so names from before the load do not linger. Ids with no known
    // item are kept.
    stickyItems = rt::make<rt::StringMap<bool>>();
    for (rt::String s = in->readStr(); !s.isNull(); s = in->readStr()) {
      rt::Ref<item::ItemInfo> def = item::ItemInfo::_get(s);
      if (v < kStickyUnfilteredFrom && def && def->type && !def->type->canStore) continue;
      stickyItems->set(s, true);
    }
  }
  if (v >= kSlotsRecordFrom) {
    equipment->read(in, v, true);
    if (v >= kVanityFrom) vanity->read(in, v, true);
  } else if (v >= kWeaponIdFrom) {
    readOldWeapon(in);
  }
  if (v < kStateOutsideFrom) state->readQuests(in, v, grant);
  if (v >= kStatsRecordFrom) {
    stats->read(in, v);
    update_weight();
    updateMaxOxygen(rt::Dynamic());
    experience = in->readInt32();
  } else {
    // Two bytes of the old layout that nothing uses; they are read to reach the stats behind them.
    in->readUInt16();
    readOldStats(in, v);
    experience = in->readUInt24();
  }
  const int32_t n = in->readByte();
  hotkeys = rt::make<rt::Array<rt::String>>();
  for (int32_t i = 0; i < n; ++i) hotkeys->set(i, in->readStr());
  // False when an inline vehicle could not be read: nothing after it can be
  // found, so the rest of the record keeps its defaults.
  bool aligned = true;
  if (v >= kStatsRecordFrom) {
    slideX = in->readInt8();
    slideY = in->readInt8();
    skills->read(in);
    if (v >= kEntryFrom)
      entry = in->readStr();
    else
      entry = firstEntryId();
    if (v >= kVehicleFrom) aligned = readVehicle(in, v);
  }
  // The maxima are refreshed once stats, experience and skills are in place.
  updateMaxHealth(rt::Dynamic());
  updateMaxStamina(rt::Dynamic());
  // Skipped when the stream position is lost, as the bytes there could belong to something else.
  if (aligned && v < kStateOutsideFrom) {
    state->readVars(in, v, grant);
    if (state->getFlag(rt::String("pickaxe"))) state->setFlag(rt::String("allow_hotkeys"), true);
  }
  seen_items = keptSeen;
  markSeen();
  // Runs even when the vehicle was lost, so the player still has looks. The colours read next are
  // laid over these defaults name by name.
  defaultLooks(v);
  if (!aligned) return;
  if (v >= kColorsFrom) {
    readColors(in, v, colors, offsets);
    if (v >= kSeenListFrom) readNames(in, seen_items);
  }
  if (v < kStateOutsideFrom) state->readContacts(in, v, grant);
  // Equips through an item action, so it waits until the whole record has been read.
  if (v < kColorsFrom) equipBackSlot();
}

// Brings the coin storage to the saved number. The number is consumed before the storage is looked
// up, so a player without one does not shift the stream.
void Player::readOldCoins(const rt::Ref<rt::io::Input>& in) {
  // Coins were a plain number: the coin storage is brought to it.
  const int32_t c = in->readUInt24();
  rt::Ref<item::Storage> coins = getStorage(rt::String("coins"));
  if (!coins) return;
  const int64_t have = coins->getValue();
  if (c != have) addCoins(static_cast<int32_t>(c - have));
  // What does not fit is reported: if 500 were saved and the storage ends at 420, the message
  // names 80.
  if (coins->getValue() < c) {
    RT_TRACE(rt::Dynamic(rt::String("Coins lost on loading: ") + rt::String(std::to_string(c - coins->getValue())) +
                         rt::String(" do not fit in the purses")));
    Main::error = true;
  }
}

// Rebuilds worn gear for versions 13 to 28 from one weapon id and the inventory contents.
void Player::readOldWeapon(const rt::Ref<rt::io::Input>& in) {
  // The record held only the weapon's item id; everything else equippable
  // is put on again.
  const rt::String id = in->readStr();
  rt::Ref<item::ItemInfo> def = item::ItemInfo::get(id);
  // Without a "weapon" slot the weapon stays in the inventory instead of
  // being taken out for nowhere.
  rt::Ref<item::EquipmentSlots::Cell> weapon = equipment->get(rt::String("weapon"));
  // The weapon goes into the slot only if one could be taken out of the inventory, so it is not
  // duplicated.
  if (def && weapon && inventory->addItems(def, -1))
    weapon->set(rt::Dynamic(rt::make<item::Item>(def, 0, rt::String())));
  // Collected first, so that equipping does not change the inventory map while it is being walked.
  std::vector<rt::Ref<item::ItemInfo>> wearable;
  for (const rt::String& key : inventory->items->keys()) {
    rt::Ref<item::ItemData> stack = inventory->items->get(key);
    if (stack && stack->item && rt::as<item::Equipment>(stack->item)) wearable.push_back(stack->item);
  }
  rt::Ref<Player> self(this);
  for (const rt::Ref<item::ItemInfo>& d : wearable) {
    const rt::String slot = d->xml ? d->xml->get(rt::String("slot")) : rt::String();
    if (!equipment->canEquip(rt::Dynamic(self), slot, d)) continue;
    // Equipped as the player equips an inventory item of that id.
    if (rt::Ref<item::Item> held = inventory->selectItem(d, 0, rt::String()))
      equipment->equip(held, rt::Dynamic(self));
  }
}

// Converts the separate stat bytes of versions before 49. Buffs are set directly on the fields, so
// announce sends the two events that tell listeners about the change.
void Player::readOldStats(const rt::Ref<rt::io::Input>& in, int32_t v) {
  auto announce = [](const rt::Ref<Stat>& s) {
    s->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(Stat::UPDATE_TIME_EVENT, rt::Dynamic(s->id)));
    s->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(Stat::UPDATED, rt::Dynamic(s->id)));
  };
  for (const char* name : {"attack", "defense"}) {
    rt::Ref<Stat> s = stats->get(rt::String(name));
    // From version 22 a buff is an amount byte and a time byte. Before that it is one 16-bit
    // number, where 1 or more stands for a buff of 1 lasting 30. The bytes are consumed whether or
    // not the buff is taken.
    if (v >= kOldBuffBytesFrom) {
      const int32_t a = in->readByte();
      const int32_t b = in->readByte();
      // A buff already running at least as long is kept.
      if (a != 0 && b > s->temp_buff_time) {
        s->temp_buff = a;
        s->temp_buff_time = b;
        announce(s);
      }
    } else if (in->readUInt16() >= 1 && s->temp_buff_time < 30) {
      s->temp_buff = 1;
      s->temp_buff_time = 30;
      announce(s);
    }
  }
  std::vector<const char*> perma{"speed"};
  // Records before version 12 hold the speed byte alone, so the list must match the version or the
  // following fields are misread.
  if (v >= kMoreStatBytesFrom) perma.insert(perma.end(), {"endurance", "health", "stamina"});
  for (const char* name : perma) {
    const int32_t b = in->readByte();
    if (b == 0) continue;
    rt::Ref<Stat> s = stats->get(rt::String(name));
    // Added to the present value, not put in its place.
    s->perma_buff += b;
    announce(s);
  }
}

rt::String Player::firstEntryId() {
  rt::Ref<rt::Array<rt::Ref<rt::Xml>>> entries = orvexfl::adv::ModHandler::entries;
  if (!entries || entries->length() == 0 || !entries->get(0)) return rt::String();
  return entries->get(0)->get(rt::String("id"));
}

// Returns whether the rest of the record can still be read, not whether a vehicle was mounted.
bool Player::readVehicle(const rt::Ref<rt::io::Input>& in, int32_t v) {
  rt::Ref<rt::io::Input> data = in;
  if (v >= kVehicleFramedFrom) {
    const int32_t length = in->readUInt16();
    if (length == 0) return true;
    // The block is taken out of the main stream as a whole. However much of it the vehicle reads,
    // the record continues right after it.
    auto bytes = rt::io::Bytes::alloc(length);
    in->readFullBytes(bytes, 0, length);
    data = rt::make<rt::io::BytesInput>(bytes);
  }
  const rt::String id = data->readStr();
  rt::Ref<world::ObjectInfo> def = id.isNull() ? nullptr : world::ObjectInfo::get(id);
  if (!def) {
    // A null id is no vehicle; a framed block of an unknown one is skipped.
    if (id.isNull() || v >= kVehicleFramedFrom) return true;
    return inlineVehicleLost(v, rt::String("No Object found: ") + id);
  }
  try {
    mountRead(def, data, v);
  } catch (...) {
    const rt::String text = rt::String("Failed to mount vehicle: ") + rt::currentExceptionValue().toString();
    orvex::common::Utils::printExceptionTrace(rt::Dynamic(text));
    // mountRead attaches the vehicle before its body is read, so a failure can leave a half-read
    // one to detach.
    if (vehicle) set_vehicle(nullptr);
    Main::error = true;
    // A framed vehicle that fails is simply gone, since the stream already stands behind its
    // block. An inline one stopped at an unknown place.
    if (v < kVehicleFramedFrom) return inlineVehicleLost(v, text);
  }
  return true;
}

// Chooses by version: before 56 it throws, and for later inline records it returns false so that
// read stops early.
bool Player::inlineVehicleLost(int32_t v, const rt::String& why) {
  Main::error = true;
  // Before framed bodies the record runs on into the rest of the save,
  // which cannot be found either: the load fails as a damaged save.
  if (v < kFramedBodyFrom) rt::throwString(rt::String("Player record unreadable after its vehicle: ") + why);
  RT_TRACE(rt::Dynamic(rt::String("Player record read up to its vehicle, the rest keeps its defaults: ") + why));
  return false;
}

// Creates the vehicle at the player's position and reads its body. Throws when the definition
// yields something other than a vehicle; readVehicle catches that.
void Player::mountRead(const rt::Ref<world::ObjectInfo>& def, const rt::Ref<rt::io::Input>& data, int32_t v) {
  rt::Ref<world::Object> made = def->create(rt::Dynamic(xPos), rt::Dynamic(yTile));
  rt::Ref<world::vehicle::Vehicle> veh = rt::as<world::vehicle::Vehicle>(made);
  if (!veh) rt::throwString(rt::String("Not a vehicle: ") + def->id);
  set_vehicle(veh);
  rt::Ref<Player> self(this);
  veh->player = self;
  // The vehicle knows its player while its body is read, and the guard clears the link on a throw
  // as well.
  struct Unseat {
    rt::Ref<world::vehicle::Vehicle>& v;
    ~Unseat() { v->player = nullptr; }
  } unseat{veh};
  veh->readInner(data, v, true);
  if (v >= kEntryFrom) {
    try {
      const int32_t objectId = data->readUInt24();
      veh->__loadId(objectId);
    } catch (...) {
      // Saved records carry no object id.
    }
  }
  // Cleared ahead of the guard so that the init event already finds the vehicle without a player;
  // load seats the player later.
  veh->player = nullptr;
  veh->runEvent(self, rt::String("init"));
}

// Adds what is carried and worn to the seen set, because the inventory was read while that set was
// absent.
void Player::markSeen() {
  if (!seen_items) seen_items = rt::make<rt::StringMap<bool>>();
  for (const rt::String& key : inventory->items->keys()) {
    rt::Ref<item::ItemData> stack = inventory->items->get(key);
    if (stack && stack->item) seen_items->set(stack->item->id, true);
  }
  for (int32_t i = 0; equipment && equipment->slot_ids && i < equipment->slot_ids->length(); ++i)
    if (rt::Ref<item::Item> worn = equipment->getItem(equipment->slot_ids->get(i)); worn && worn->info)
      seen_items->set(worn->info->id, true);
}

// Sums stored values in unsigned arithmetic, where overflow wraps, and stretches the sum into four
// words for the random generator.
void Player::defaultLooks(int32_t v) {
  // The looks a record without colours gets follow from what it holds, so
  // the same record at the same place always looks the same.
  const uint32_t seed = static_cast<uint32_t>(inventory->weight) + static_cast<uint32_t>(experience) +
                        static_cast<uint32_t>(stamina) + static_cast<uint32_t>(health) + static_cast<uint32_t>(yTile) +
                        static_cast<uint32_t>(xPos) + static_cast<uint32_t>(v);
  int32_t s0 = static_cast<int32_t>(seed);
  int32_t s1 = orvex::common::Random::prng(s0);
  int32_t s2 = orvex::common::Random::prng(s1);
  int32_t s3 = orvex::common::Random::prng(s2);
  // With zero words replaced by 1, neither of the two 64-bit seeds can be zero.
  for (int32_t* s : {&s0, &s1, &s2, &s3})
    if (*s == 0) *s = 1;
  auto word = [](int32_t hi, int32_t lo) {
    // The low word passes through an unsigned type so that a negative one does not spill its sign
    // into the high half: 1 and -1 give 0x1FFFFFFFF.
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(hi)) << 32) | static_cast<uint32_t>(lo));
  };
  auto random = rt::make<orvex::common::Random>(word(s0, s1), word(s2, s3));
  rt::Ref<rt::Anon> looks = getDefaults(info, random);
  if (!looks) return;
  colors = looks->get(rt::Atom("colors")).as<rt::StringMap<int32_t>>();
  offsets = looks->get(rt::Atom("offsets")).as<orvexfl::LayerManager::Offsets>();

  // readColors silently drops entries for a null map, so both maps must exist before it runs.
  if (!colors) colors = rt::make<rt::StringMap<int32_t>>();
  if (!offsets) offsets = rt::make<orvexfl::LayerManager::Offsets>();
}

void Player::equipBackSlot() {
  // Records before the back slot: the roomiest back item of the inventory
  // is put on when the slot is free.
  const rt::String back("back");
  if (equipment->getItem(back)) return;
  // The slot can also be taken up without holding an item of its own, which counts as occupied.
  if (rt::Ref<item::EquipmentSlots::Cell> used = equipment->getUsed(back); used && !used->get().isNull()) return;
  rt::Ref<item::Equipment> best;
  for (const rt::String& key : inventory->items->keys()) {
    rt::Ref<item::ItemData> stack = inventory->items->get(key);
    rt::Ref<item::ItemInfo> d = stack ? stack->item : nullptr;
    rt::Ref<item::Equipment> e = rt::as<item::Equipment>(d);
    if (!e || e->capacity <= 0) continue;
    if (!e->xml || e->xml->get(rt::String("slot")) != back || !e->hasActionId(rt::String("equip"))) continue;
    // The strict comparison keeps the first of several items with equal capacity.
    if (!best || e->capacity > best->capacity) best = e;
  }
  if (!best) return;
  rt::Ref<item::Action> equip = best->actionAt(best->getActionIndex(rt::String("equip")));
  if (equip)
    item::Action::use(rt::make<item::Use>(equip, rt::Dynamic(rt::Ref<Player>(this)), rt::Ref<item::ItemInfo>(best), 0, rt::String(),
                                          rt::Dynamic(), rt::Dynamic()));
}

// Enters the given area, on foot or in the vehicle. Anything that is not an area just resets the
// location id to -1.
void Player::load(const rt::Ref<rt::Object>& where) {
  rt::Ref<world::Area> a = rt::as<world::Area>(where);
  if (!a) {
    __location_id = -1;
    return;
  }
  __location_id = a->__id;
  rt::Ref<orvexfl::IXml> def = world::Generate::get(a->id);
  const rt::String clearReturn = def ? def->get(rt::String("clearReturn")) : rt::String();
  // The definition's clearReturn decides when present: "true" forgets the previous location and
  // another value keeps it. Without it, an area with both left and right set forgets it.
  const bool clear = !clearReturn.isNull() ? clearReturn == rt::String("true") : (a->left && a->right);
  if (clear) prevLocation = rt::String();
  rt::Ref<world::vehicle::Vehicle> veh = rt::as<world::vehicle::Vehicle>(vehicle);
  if (!veh) {
    a->addObject(rt::Ref<world::BaseObject>(this));
    return;
  }
  // Tested before the vehicle moves, so a refused placement leaves it where
  // it stood.
  if (veh->interior && veh->interior.get() == a.get()) rt::throwString(rt::String("Vehicle cannot be inside itself!"));
  // The vehicle leaves its former area before its position changes and before the new area
  // receives it.
  if (rt::Ref<world::Area> from = rt::as<world::Area>(veh->area.lock())) from->objects->destroyObject(veh, nullptr, nullptr);
  // The player's position is the one that counts; the vehicle is moved to it.
  veh->setPosition(xPos, yTile, true);
  veh->setPlayer(rt::Ref<rt::Object>(this));
  a->addObject(veh);
}

}  // namespace mining

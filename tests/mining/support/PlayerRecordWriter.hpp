#pragma once
// Writes player records as saves of any version held them, byte by byte from
// a plain description, independently of mining::Player::write: the golden
// bytes of the player record reader at each version gate, and the expected
// bytes of the writer at the current version (81).
//
// The embedded records (item, item data, inventory, equipment slots, stats,
// skills, colours and the game state's parts of old records) are written
// here too, each in the layout of the version asked for.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"

namespace mining::test {

struct PlayerShape {
  using Text = std::optional<std::string>;  // nullopt: a null string (0xFFFF)
  using Pairs = std::vector<std::pair<int32_t, int32_t>>;  // value, count

  // One stack of the inventory: with neither `values` nor `named` the record
  // is the plain count form, else the pair form.
  struct Stack {
    std::string id;
    int32_t count = 1;
    Pairs values;
    std::vector<std::pair<Text, Pairs>> named;
  };
  // One equipment slot; no item: the empty item record.
  struct Slot {
    std::string id;
    Text item;
    int32_t value = 0;
    Text name;
    int32_t state = 0;
  };
  struct Stat {
    std::string name;
    int32_t perma = 0;
    int32_t temp = 0;
    int32_t time = 0;
  };
  // The per-stat bytes of records below version 49.
  struct OldStats {
    int32_t attackBuff = 0, attackTime = 0, defenseBuff = 0, defenseTime = 0;  // versions 22 to 48
    int32_t attackOld = 0, defenseOld = 0;                                     // below 22 (u16 each)
    int32_t speed = 0, endurance = 0, health = 0, stamina = 0;                 // the last three from 12
  };
  struct Vehicle {
    Text id;
    std::vector<uint8_t> inner;  // the vehicle's own record
    std::optional<int32_t> objectId;
  };
  struct Offset {
    std::string name;
    int32_t value = 0;  // 0xFFFFFF: hidden (then no tile from version 71 on)
    Text tile;
  };

  int32_t health = 10;
  Text difficulty = std::string("default");
  Text location, prevLocation;
  int32_t prevX = 0, prevY = 0;
  int32_t stamina = 20;
  int32_t oxygen = 30;
  std::vector<Stack> inventory;
  int32_t coins = 0;  // below 45
  std::vector<std::string> sticky;
  std::string weapon;  // 13 to 28
  std::vector<Slot> equipment, vanity;
  // The game state's parts of records below 66.
  std::vector<std::string> flags;
  std::vector<std::pair<std::string, int32_t>> vars;
  std::vector<std::pair<std::string, Text>> contacts;
  std::vector<Stat> stats;
  OldStats oldStats;
  int32_t experience = 0;
  std::vector<Text> hotkeys;
  int32_t slideX = 0, slideY = 0;
  std::vector<std::pair<std::string, int32_t>> skills;
  Text entry;
  std::optional<Vehicle> vehicle;
  std::vector<std::pair<std::string, int32_t>> colors;
  std::vector<Offset> offsets;
  std::vector<std::string> seen;
};

class PlayerRecordWriter {
 public:
  // Every version at which the player record's layout changes, and the
  // first and last readable ones.
  static std::vector<int32_t> gates() {
    return {11, 12, 13, 18, 19, 21, 22, 28, 29, 30, 31, 32, 36, 37, 44, 45, 46, 47, 48, 49,
            52, 53, 54, 55, 57, 58, 61, 62, 65, 66, 68, 69, 70, 71, 72, 74, 75, 80, 81};
  }

  static std::vector<uint8_t> write(const PlayerShape& s, int32_t v) {
    PlayerRecordWriter w;
    w.u16(s.health);
    if (v >= 81) w.text(s.difficulty);
    if (v >= 31) {
      w.text(s.location);
      w.text(s.prevLocation);
      if (s.prevLocation) {
        w.i32(s.prevX);
        w.i32(s.prevY);
      }
    }
    w.u16(s.stamina);
    if (v >= 58) w.u16(s.oxygen);
    w.inventory(s.inventory, v);
    if (v < 45) w.u24(s.coins);
    if (v >= 19) w.keys(s.sticky);
    if (v >= 29) {
      w.slots(s.equipment, v);
      if (v >= 71) w.slots(s.vanity, v);
    } else if (v >= 13) {
      w.str(s.weapon);
    }
    if (v < 66) w.quests();
    if (v >= 49) {
      w.statsRecord(s.stats, v);
      w.i32(s.experience);
    } else {
      w.u16(0);
      const PlayerShape::OldStats& o = s.oldStats;
      if (v >= 22) {
        w.u8(o.attackBuff), w.u8(o.attackTime), w.u8(o.defenseBuff), w.u8(o.defenseTime);
      } else {
        w.u16(o.attackOld), w.u16(o.defenseOld);
      }
      w.u8(o.speed);
      if (v >= 12) w.u8(o.endurance), w.u8(o.health), w.u8(o.stamina);
      w.u24(s.experience);
    }
    w.u8(static_cast<int32_t>(s.hotkeys.size()));
    for (const auto& h : s.hotkeys) w.text(h);
    if (v >= 49) {
      w.u8(s.slideX & 0xFF);
      w.u8(s.slideY & 0xFF);
      for (const auto& [id, level] : s.skills) {
        w.str(id);
        w.u8(level);
      }
      w.end();
      if (v >= 75) w.text(s.entry);
      if (v >= 54) w.vehicle(s.vehicle, v);
    }
    if (v < 66) w.varsPart(s, v);
    if (v >= 46) {
      w.colors(s, v);
      if (v >= 70) w.keys(s.seen);
    }
    if (v < 66 && v >= 60) w.contactsPart(s);
    return w.out;
  }

  // The item record of a slot's item (or of none).
  static std::vector<uint8_t> item(const PlayerShape::Text& id, int32_t value, const PlayerShape::Text& name,
                                   int32_t v) {
    PlayerRecordWriter w;
    w.itemRecord(id, value, name, v);
    return w.out;
  }

  // The inner record of a parked-empty vehicle without equipment slots as a
  // save of version `v` holds it, with the health in front: u16 health;
  // from 55 u24 fuel, the empty cargo and equipment lists; the name (none)
  // from 76; no interior from 61.
  static std::vector<uint8_t> vehicleInner(int32_t health, int32_t v, int32_t fuel = 0) {
    PlayerRecordWriter w;
    w.u16(health);
    if (v < 55) return w.out;
    w.u8(fuel);
    w.u8(fuel >> 8);
    w.u8(fuel >> 16);
    w.u16(0xFFFF);
    w.u16(0xFFFF);
    if (v >= 76) w.u16(0xFFFF);
    if (v >= 61) w.u16(0xFFFF);
    return w.out;
  }

  // The colour record of the shape's colours and offsets.
  static std::vector<uint8_t> colorRecord(const PlayerShape& s, int32_t v) {
    PlayerRecordWriter w;
    w.colors(s, v);
    return w.out;
  }

  static bool hasOldDurability(const std::string& id) {
    static const std::vector<std::string> ids = {"iron_pickaxe", "iron_sword",  "iron_armor", "buckler",
                                                 "rusty_axe",    "steel_pickaxe", "steel_sword", "steel_armor",
                                                 "kite_shield",  "ice_shield",  "fishing_rod"};
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }

  static rt::Ref<rt::io::Bytes> toBytes(const std::vector<uint8_t>& bytes) {
    auto b = rt::io::Bytes::alloc(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) b->set(static_cast<int32_t>(i), bytes[i]);
    return b;
  }
  static rt::Ref<rt::io::BytesInput> input(const std::vector<uint8_t>& bytes) {
    return rt::make<rt::io::BytesInput>(toBytes(bytes));
  }

  std::vector<uint8_t> out;

  void u8(int32_t v) { out.push_back(static_cast<uint8_t>(v & 0xFF)); }
  void u16(int32_t v) {
    u8(v);
    u8(v >> 8);
  }
  void u24(int32_t v) {
    u16(v & 0xFFFF);
    u8(v >> 16);
  }
  void i32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void str(const std::string& s) {
    u16(static_cast<int32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
  }
  void text(const PlayerShape::Text& t) {
    if (t)
      str(*t);
    else
      u16(0xFFFF);
  }
  void end() { u16(0xFFFF); }
  void keys(const std::vector<std::string>& v) {
    for (const auto& s : v) str(s);
    end();
  }
  void bytes(const std::vector<uint8_t>& b) { out.insert(out.end(), b.begin(), b.end()); }

 private:
  void pairs(const PlayerShape::Pairs& p) {
    for (const auto& [value, count] : p) {
      u16(value);
      u16(count);
    }
  }
  void itemData(const PlayerShape::Stack& s, int32_t v) {
    const bool plain = v <= 27 || (v <= 29 && !hasOldDurability(s.id));
    if (plain) {
      u16(s.count);
      return;
    }
    if (s.values.empty() && s.named.empty()) {
      end();
      if (v >= 30) u16(s.count);
      return;
    }
    pairs(s.values);
    for (const auto& [name, p] : s.named) {
      u16(0xFFFE);
      text(name);
      pairs(p);
    }
    end();
  }
  void inventory(const std::vector<PlayerShape::Stack>& stacks, int32_t v) {
    for (const auto& s : stacks) {
      str(s.id);
      itemData(s, v);
    }
    end();
  }
  void itemRecord(const PlayerShape::Text& id, int32_t value, const PlayerShape::Text& name, int32_t v) {
    if (!id) {
      end();
      return;
    }
    str(*id);
    u16(value);
    if (v >= 32) text(name);
  }
  void slots(const std::vector<PlayerShape::Slot>& slots, int32_t v) {
    for (const auto& s : slots) {
      str(s.id);
      itemRecord(s.item, s.value, s.name, v);
      if (v >= 48) u8(s.state);
    }
    end();
  }
  void statsRecord(const std::vector<PlayerShape::Stat>& stats, int32_t v) {
    for (const auto& s : stats) {
      str(s.name);
      u8(s.perma);
      u8(s.temp & 0xFF);
      if (v >= 72)
        u16(s.time);
      else
        u8(s.time);
    }
    end();
  }
  void quests() {
    u8(0);  // active quests
    u8(0);  // completed quests
  }
  void varsPart(const PlayerShape& s, int32_t v) {
    if (v >= 15) keys(s.flags);
    if (v >= 16) {
      for (const auto& [k, n] : s.vars) {
        str(k);
        i32(n);
      }
      end();
    }
    if (v >= 38) {
      end();  // tiles mined
      end();  // enemies killed
    }
  }
  void contactsPart(const PlayerShape& s) {
    for (const auto& [k, t] : s.contacts) {
      str(k);
      text(t);
    }
    end();
  }
  void vehicle(const std::optional<PlayerShape::Vehicle>& veh, int32_t v) {
    PlayerRecordWriter body;
    if (veh) {
      body.text(veh->id);
      body.bytes(veh->inner);
      if (veh->objectId && v >= 75) body.u24(*veh->objectId);
    }
    if (v >= 62) {
      u16(static_cast<int32_t>(body.out.size()));
      bytes(body.out);
    } else if (veh) {
      bytes(body.out);
    } else {
      end();  // a null definition id: no vehicle
    }
  }
  void colors(const PlayerShape& s, int32_t v) {
    for (const auto& [name, c] : s.colors) {
      str(name);
      i32(c);
    }
    end();
    if (v <= 52) return;
    for (const auto& o : s.offsets) {
      str(o.name);
      i32(o.value);
      if (v >= 71 && o.value != 0xFFFFFF) text(o.tile);
    }
    end();
  }
};

}  // namespace mining::test

#pragma once
// Writes saves of any format version byte by byte, independently of the game's
// own writer, with real area records (AreaRecordWriter) holding a name and no
// tiles, and player records either of the SavePlayer stand-in of SaveFakes or,
// with `realPlayers`, of the game's own player (PlayerRecordWriter's layout of
// each version, definition "hero"). Golden saves for the readers, and the
// expected bytes of the writer at the current version.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mining/support/PlayerRecordWriter.hpp"
#include "mining/world/support/AreaRecordWriter.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"

namespace mining::test {

struct SaveShape {
  struct Vehicle {
    std::string id;
    int32_t x = 0;
    int32_t y = 0;
    std::string outer;
    std::optional<std::string> outerRecord;  // name in the inline area record, when written
  };
  struct Remote {
    std::string name;
    std::optional<std::string> ban;
    std::string id;
    std::string location;
    int32_t x = 0;
    int32_t y = 0;
    std::optional<Vehicle> vehicle;  // outerRecord unused
    // With realPlayers: the player's own payload, when not the default one.
    std::optional<std::vector<uint8_t>> payload{};
  };
  // The players are the game's own (definition kRealPlayer) instead of the
  // stand-in; `playerPayload` is the local player's payload when it is not
  // PlayerRecordWriter's default player at `location`.
  bool realPlayers = false;
  std::optional<std::vector<uint8_t>> playerPayload;
  int32_t version = 81;
  std::optional<std::string> areaName;
  int32_t hour = 12;
  std::string playerId = "hero";
  std::string location = "cave";
  int32_t x = 0;
  int32_t y = 0;
  int32_t playTime = 0;
  std::vector<std::string> flags;
  std::vector<std::pair<std::string, std::optional<std::string>>> areas;  // live areas: id, name
  std::vector<std::pair<std::string, std::string>> chests;  // live area id, structure definition placed at 0, 0
  std::vector<Remote> remotes;
  std::optional<Vehicle> vehicle;
  std::optional<std::optional<std::string>> inlineArea;  // the inline area record's name
};

class SaveWriter {
 public:
  // The definition id of the game's own players in these saves.
  static constexpr const char* kRealPlayer = "hero";

  static rt::Ref<rt::io::Bytes> write(const SaveShape& s) {
    SaveWriter w;
    const int32_t v = s.version;
    w.u16(static_cast<uint16_t>(v));
    if (v >= 43) w.str(s.areaName);
    if (v >= 51) w.i8(s.hour);
    // Saves before 31 keep the location behind the player record, not inside it.
    if (s.realPlayers)
      w.realObject(v, s.location, s.x, s.y, s.playerPayload);
    else
      w.object(v, s.playerId, v < 31 ? std::string() : s.location, s.x, s.y);
    if (v < 31) w.str(s.location);
    w.i32(s.playTime);
    if (v >= 66) w.state(v, s.flags);
    if (v < 31) {
      // One area, its id inside the record.
      if (!s.areas.empty()) w.area(s.areas.front().second, s.areas.front().first, v, s.chests);
    } else {
      for (const auto& [id, name] : s.areas) {
        w.str(id);
        w.area(name, id, v, s.chests);
      }
      w.null();
    }
    if (v >= 75) {
      for (const SaveShape::Remote& r : s.remotes) {
        w.str(r.name);
        if (v >= 77) w.str(r.ban);
        if (s.realPlayers)
          w.realObject(v, r.location, r.x, r.y, r.payload);
        else
          w.object(v, r.id, r.location, r.x, r.y);
        w.tail(r.vehicle);
      }
      w.null();
    }
    if (v >= 61) w.tail(s.vehicle);
    if (s.vehicle && s.vehicle->outerRecord) w.area(*s.vehicle->outerRecord, s.vehicle->outer, v);
    if (s.inlineArea) w.area(*s.inlineArea, s.location, v);
    return rt::io::Bytes::ofData(std::move(w.b_));
  }

  // The object record of a SavePlayer alone (see `object`).
  static std::vector<uint8_t> playerRecord(int32_t v, const std::string& id, const std::string& location, int32_t x,
                                           int32_t y) {
    SaveWriter w;
    w.object(v, id, location, x, y);
    return std::move(w.b_);
  }

  // The object record of a game's player alone (see `realObject`).
  static std::vector<uint8_t> realPlayerRecord(int32_t v, const std::string& location, int32_t x, int32_t y) {
    SaveWriter w;
    w.realObject(v, location, x, y, std::nullopt);
    return std::move(w.b_);
  }

  // What a SavePlayer's record at the current version holds, read field by
  // field; `in` is left behind the record (and its id, when it carries one).
  struct PlayerRecord {
    std::string definition;
    int32_t x = 0, y = 0;
    rt::String id, location;
  };
  static PlayerRecord readPlayerRecord(const rt::Ref<rt::io::BytesInput>& in) {
    PlayerRecord r;
    r.definition = in->readStr().std();
    r.x = in->readInt32();
    r.y = in->readInt32();
    const int32_t length = in->readUInt16();
    const int32_t end = in->position() + length;
    in->readUInt16();  // health
    r.id = in->readStr();
    r.location = in->readStr();
    in->setPosition(end);
    return r;
  }

  // The empty game-state lists of a version, with the flags given.
  void state(int32_t v, const std::vector<std::string>& flags) {
    u8(0);  // active quests
    u8(0);  // completed quests
    if (v >= 15) {
      for (const std::string& f : flags) str(f);
      null();
    }
    if (v >= 73) null();  // achievements
    if (v >= 16) null();  // variables
    if (v >= 68) null();  // texts
    if (v >= 38) {
      null();  // tiles
      null();  // enemies
    }
    if (v >= 60) null();  // contacts
    null();               // recipes
  }

  // The object record of a SavePlayer at version v: its definition id, its
  // position (in tiles of 16 pixels as i16 before 21), then the payload (the
  // base u16 health 0, the player's id and location), behind a u16 length
  // from 56 on.
  void object(int32_t v, const std::string& id, const std::string& location, int32_t x, int32_t y) {
    str(std::string("save_player"));
    if (v >= 21) {
      i32(x);
      i32(y);
    } else {
      i16(x / 16);
      i16(y / 16);
    }
    SaveWriter payload;
    payload.u16(0);
    payload.str(id);
    payload.str(location);
    if (v >= 56) u16(static_cast<uint16_t>(payload.b_.size()));
    b_.insert(b_.end(), payload.b_.begin(), payload.b_.end());
  }
  // The object record of a game's player at version v: the definition id,
  // the position (as in `object`), then the player's payload (the given one,
  // else PlayerRecordWriter's default player standing in `location`).
  void realObject(int32_t v, const std::string& location, int32_t x, int32_t y,
                  const std::optional<std::vector<uint8_t>>& given) {
    str(std::string(kRealPlayer));
    if (v >= 21) {
      i32(x);
      i32(y);
    } else {
      i16(x / 16);
      i16(y / 16);
    }
    std::vector<uint8_t> payload;
    if (given) {
      payload = *given;
    } else {
      PlayerShape shape;
      shape.location = location;
      payload = PlayerRecordWriter::write(shape, v);
    }
    if (v >= 56) u16(static_cast<uint16_t>(payload.size()));
    b_.insert(b_.end(), payload.begin(), payload.end());
  }
  void tail(const std::optional<SaveShape::Vehicle>& veh) {
    if (!veh) {
      null();
      return;
    }
    str(veh->id);
    i32(veh->x);
    i32(veh->y);
    str(veh->outer);
  }
  // An area record with that custom name and the structures `chests` gives
  // the id, each at 0, 0 with an empty payload, in the structure record of
  // version v (11: i16 column; to 22: i16 column and row; to 55: i32 pixels;
  // later also the u16 payload length).
  void area(const std::optional<std::string>& name, const std::string& id, int32_t v,
            const std::vector<std::pair<std::string, std::string>>& chests = {}) {
    AreaRecordShape shape;
    shape.name = name;
    shape.id = id;
    for (const auto& [where, what] : chests)
      if (where == id)
        shape.structures.push_back(AreaRecordWriter::entry(
            what, std::vector<uint8_t>(v <= 11 ? 2 : v <= 22 ? 4 : v < 56 ? 8 : 10, 0)));
    const std::vector<uint8_t> record = AreaRecordWriter::write(shape, v);
    b_.insert(b_.end(), record.begin(), record.end());
  }
  void u8(uint8_t v) { b_.push_back(v); }
  void i8(int32_t v) { b_.push_back(static_cast<uint8_t>(static_cast<int8_t>(v))); }
  void u16(uint16_t v) {
    b_.push_back(static_cast<uint8_t>(v));
    b_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void i16(int32_t v) { u16(static_cast<uint16_t>(static_cast<int16_t>(v))); }
  void i32(int32_t v) {
    for (int i = 0; i < 4; ++i) b_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  }
  void null() { u16(0xFFFF); }
  void str(const std::optional<std::string>& s) {
    if (!s) return null();
    u16(static_cast<uint16_t>(s->size()));
    b_.insert(b_.end(), s->begin(), s->end());
  }
  void str(const std::string& s) { str(std::optional<std::string>(s)); }

 private:
  std::vector<uint8_t> b_;
};

}  // namespace mining::test

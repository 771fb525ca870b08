#pragma once
// Writes area records of any save version byte by byte, independently of
// Area.write, with every field the version carries: the u24 length (64 and
// later), the tile map, the custom name (43 and later), the structure and
// object records (raw bytes, each list ended by 0xFFFF), the discarded
// legacy list (14 to 24), the definition id (before 31), the water frontier
// (80 and later), the spawners' countdowns (by definition id from 38 on, ended
// by 0xFFFF; before 38 only for the areas of the old fixed order, which the
// shapes here never name) and, when given, the area number (75 and later).

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "runtime/io/BytesOutput.hpp"
#include "tiles/TileMap.hpp"

namespace mining::test {

struct AreaRecordShape {
  struct Legacy {
    std::string name;
    int16_t a = 0;
    int32_t b = 0;  // s16 before version 21, s32 from 21 to 24
    int32_t c = 0;
  };
  struct Spawner {
    std::string id;
    float countdown = 0;
  };
  // The tile map record; empty means the record of a map without chunks.
  std::vector<uint8_t> tileMap;
  std::optional<std::string> name;
  std::vector<std::vector<uint8_t>> structures;
  std::vector<std::vector<uint8_t>> objects;
  std::vector<Legacy> legacy;
  std::optional<std::string> id;  // carried before version 31
  std::vector<std::pair<int16_t, int16_t>> frontier;
  std::vector<Spawner> spawners;
  std::optional<uint16_t> number;
};

class AreaRecordWriter {
 public:
  // The tile map record of a map without chunks or names.
  static std::vector<uint8_t> emptyTileMap() {
    auto out = rt::make<rt::io::BytesOutput>();
    rt::make<tiles::TileMap>()->write(out);
    return out->data();
  }

  // The tile map record of a map (as the tile engine writes it).
  static std::vector<uint8_t> tileMapOf(const rt::Ref<tiles::TileMap>& map) {
    auto out = rt::make<rt::io::BytesOutput>();
    map->tiles::TileMap::write(out);
    return out->data();
  }

  static std::vector<uint8_t> write(const AreaRecordShape& s, int32_t v) {
    AreaRecordWriter body;
    body.raw(s.tileMap.empty() ? emptyTileMap() : s.tileMap);
    if (v >= 43) body.str(s.name);
    for (const auto& r : s.structures) body.raw(r);
    body.u16(0xFFFF);
    for (const auto& r : s.objects) body.raw(r);
    body.u16(0xFFFF);
    if (v >= 14 && v < 25) {
      for (const AreaRecordShape::Legacy& l : s.legacy) {
        body.str(l.name);
        body.u16(static_cast<uint16_t>(l.a));
        if (v < 21) {
          body.u16(static_cast<uint16_t>(l.b));
          body.u16(static_cast<uint16_t>(l.c));
        } else {
          body.i32(l.b);
          body.i32(l.c);
        }
      }
      body.u16(0xFFFF);
    }
    if (v < 31) body.str(s.id);
    if (v >= 80) {
      for (const auto& [x, y] : s.frontier) {
        body.u16(static_cast<uint16_t>(x));
        body.u16(static_cast<uint16_t>(y));
      }
      body.u16(0x8000);
    }
    if (v >= 38) {
      for (const AreaRecordShape::Spawner& sp : s.spawners) {
        body.str(sp.id);
        body.f32(sp.countdown);
      }
      body.u16(0xFFFF);
    }
    if (v >= 75 && s.number) body.u16(*s.number);
    if (v < 64) return body.b_;
    AreaRecordWriter whole;
    const uint32_t n = static_cast<uint32_t>(body.b_.size());
    whole.u8(static_cast<uint8_t>(n));
    whole.u8(static_cast<uint8_t>(n >> 8));
    whole.u8(static_cast<uint8_t>(n >> 16));
    whole.raw(body.b_);
    return whole.b_;
  }

  // A record in the layout the stand-in structure and object codecs read:
  // the definition id string, then `payload`.
  static std::vector<uint8_t> entry(const std::string& id, const std::vector<uint8_t>& payload = {}) {
    AreaRecordWriter w;
    w.str(id);
    w.raw(payload);
    return w.b_;
  }

  void u8(uint8_t v) { b_.push_back(v); }
  void u16(uint16_t v) {
    b_.push_back(static_cast<uint8_t>(v));
    b_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void i32(int32_t v) {
    for (int i = 0; i < 4; ++i) b_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  }
  void f32(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    i32(static_cast<int32_t>(bits));
  }
  void str(const std::optional<std::string>& s) {
    if (!s) return u16(0xFFFF);
    u16(static_cast<uint16_t>(s->size()));
    b_.insert(b_.end(), s->begin(), s->end());
  }
  void raw(const std::vector<uint8_t>& bytes) { b_.insert(b_.end(), bytes.begin(), bytes.end()); }

  std::vector<uint8_t> b_;
};

}  // namespace mining::test

#pragma once
// Writes game-state records as saves of a given version hold them, block by
// block from a plain description, independent of mining::State::write: the
// golden bytes of the readers at each version gate.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace minetest {

struct StateRecord {
  using Text = std::optional<std::string>;  // nullopt: null
  std::vector<std::string> active, completed, flags, achievements;
  std::vector<std::pair<std::string, int32_t>> vars, tiles, enemies;
  std::vector<std::pair<std::string, Text>> strings, contacts;
  std::vector<std::pair<std::string, std::vector<std::string>>> recipes;
};

class VersionedStateWriter {
 public:
  // The blocks present at that version, in record order; the recipe block
  // from version 66 on.
  static std::vector<uint8_t> write(const StateRecord& r, int version) {
    VersionedStateWriter w;
    w.u8(r.active.size());
    for (const auto& s : r.active) w.str(s);
    w.u8(r.completed.size());
    for (const auto& s : r.completed) w.str(s);
    if (version >= 15) w.keys(r.flags);
    if (version >= 73) w.keys(r.achievements);
    if (version >= 16) w.ints(r.vars);
    if (version >= 68) w.texts(r.strings);
    if (version >= 38) {
      w.ints(r.tiles);
      w.ints(r.enemies);
    }
    if (version >= 60) w.texts(r.contacts);
    if (version >= 66) {
      for (const auto& [key, ids] : r.recipes) {
        w.str(key);
        for (const auto& id : ids) w.str(id);
        w.end();
      }
      w.end();
    }
    return w.out;
  }

 private:
  std::vector<uint8_t> out;
  void u8(size_t v) { out.push_back(static_cast<uint8_t>(v)); }
  void u16(uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  void i32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void str(const std::string& s) {
    u16(static_cast<uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
  }
  void text(const StateRecord::Text& t) {
    if (t) str(*t);
    else u16(0xFFFF);
  }
  void end() { u16(0xFFFF); }
  void keys(const std::vector<std::string>& v) {
    for (const auto& s : v) str(s);
    end();
  }
  void ints(const std::vector<std::pair<std::string, int32_t>>& v) {
    for (const auto& [k, n] : v) {
      str(k);
      i32(n);
    }
    end();
  }
  void texts(const std::vector<std::pair<std::string, StateRecord::Text>>& v) {
    for (const auto& [k, t] : v) {
      str(k);
      text(t);
    }
    end();
  }
};

}  // namespace minetest

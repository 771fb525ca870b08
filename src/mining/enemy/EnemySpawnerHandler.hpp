#pragma once
// The enemy spawners of one area and their record.
//
// Interim: the spawners themselves come with the enemy engine. Until then the
// handler keeps each spawner as the opaque entry of its record, so an area
// read and written again gives the same bytes. The record is a u16 count n
// followed by n entries, each a spawner id string and its cell as two s32
// (column, row); an area without spawners writes the two bytes 00 00.

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::world {
class Area;
}

namespace mining::enemy {

class EnemySpawnerHandler : public rt::Object {
 public:
  RT_CLASS(EnemySpawnerHandler)
  explicit EnemySpawnerHandler(const rt::Ref<world::Area>& area);
  explicit EnemySpawnerHandler(rt::EmptyTag) {}

  // One spawner as its record carries it.
  struct Entry {
    rt::String id;
    int32_t x = 0;
    int32_t y = 0;
  };

  rt::WeakRef<world::Area> area;
  std::vector<Entry> entries;

  // A cache of spawner definitions by id, kept class-wide; null after a reset
  // of the loaded entries.
  static rt::Ref<rt::DynStringMap> map;

  int32_t count() const { return static_cast<int32_t>(entries.size()); }
  void add(const rt::String& id, int32_t x, int32_t y);
  // Appends the record.
  void write(const rt::Ref<rt::io::Output>& out);
  // Replaces the spawners by the record read from `in`; a record cut short
  // throws "Eof" and leaves the spawners as they were.
  void read(const rt::Ref<rt::io::Input>& in, int32_t version);
  // The record of a handler without spawners (what an area without a
  // handler writes).
  static void writeEmpty(const rt::Ref<rt::io::Output>& out);
};

}  // namespace mining::enemy

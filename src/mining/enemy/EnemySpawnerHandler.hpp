#pragma once
// The enemy spawners of one area: the spawners of its definition (with what
// its "appendArea" children append, shifted by their offsets), one countdown
// per spawner, the timed spawning on the area's "tick", spawning on demand
// for scripts, and the countdowns' record inside the area record.
//
// Spawner lists are loaded once per area id and kept in `map` until the game
// data is reset; every area of an id shares its list. A spawner is addressed
// by the id of its definition: with two spawners of one definition, every
// operation by id reaches the first. Each runs its own countdown on the
// tick, but the record goes by id, so both saved countdowns land on the
// first (the later wins) and the second starts afresh after a reload.
//
// Record (u16 string lengths, UTF-8, little endian): for each spawner the
// definition id (u16 byte length, bytes) and its countdown (f32), then u16
// 0xFFFF. Reading goes by id: entries of spawners that no longer exist are
// skipped, spawners without an entry start at their full spawn time, and a
// countdown above the spawn time is lowered to it. Records of version 37
// and older hold bare countdowns in the order of `MAP`.
//
// Countdowns run in frames (1.0 = 1/50 s). Around noon and midnight (the
// game clock rounded to 0, 12 or 24 hours) they run four times as fast.

#include <cstdint>
#include <vector>

#include "mining/enemy/EnemySpawner.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"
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
  using SpawnerList = rt::Array<rt::Ref<EnemySpawner>>;

  // The handler of `area`: listens to its "tick" and starts every countdown
  // at its spawner's spawn time.
  explicit EnemySpawnerHandler(const rt::Ref<world::Area>& area);
  explicit EnemySpawnerHandler(rt::EmptyTag) {}

  rt::WeakRef<world::Area> area;
  // The owning area for scripts ("area"); null once it is gone.
  rt::Ref<world::Area> get_area() const;
  // Shared by every area of the same id; never changed after loading.
  rt::Ref<SpawnerList> spawners;
  rt::Ref<rt::Array<double>> counts;

  // Area id -> its spawner list (a SpawnerList); null after a data reset.
  static rt::Ref<rt::DynStringMap> map;
  // Area id -> the definition ids of the spawner order of old saves (37 and
  // older); filled on first use.
  static rt::Ref<rt::DynStringMap> MAP;

  // The cached spawner list of an area id; null for a null id. An id with no
  // definition is reported and gets an empty list.
  static rt::Ref<SpawnerList> get(const rt::String& id);
  // Appends the spawners of an area definition (and of what it appends, a
  // cycle of "appendArea" references skipped with a trace) to `list`.
  static void loadXml(const rt::Dynamic& xml, const rt::Ref<SpawnerList>& list, int32_t offsetX = 0,
                      int32_t offsetY = 0);
  // A spawner of the element: of the kind its "type" names, when that class
  // exists, else a plain EnemySpawner.
  static rt::Ref<EnemySpawner> makeSpawner(const rt::Dynamic& xml, int32_t offsetX, int32_t offsetY);

  void handleTick(const rt::Ref<orvexfl::events::FloatEvent>& e);
  // Index of the first spawner of definition `id`, else -1.
  int32_t getSpawner(const rt::String& id) const;
  bool isEnabled(const rt::String& id);
  // The spawners whose region covers enough of the pixel rectangle.
  rt::Ref<SpawnerList> getInBounds(const rt::Ref<platform::geom::Rectangle>& rect) const;
  // Spawns up to `count` enemies of that spawner now, within its limit; with
  // `force`, or when the definition has a "form" animation, they may appear
  // in view (and play that animation first).
  void spawn(const rt::String& id, int32_t count, bool force = false);
  void spawnAll(const rt::String& id, bool force = false);
  // One enemy of that spawner at tile (x, y) when it fits there: no limit,
  // no condition.
  void spawnAt(const rt::String& id, int32_t x, int32_t y);

  void write(const rt::Ref<rt::io::Output>& out);
  void read(const rt::Ref<rt::io::Input>& in, int32_t version);
  void readSpawner(const rt::Ref<rt::io::Input>& in, int32_t index);

  // The record of an area without a handler: no spawners.
  static void writeEmpty(const rt::Ref<rt::io::Output>& out);

  // The spawners whose whole region was found without a fitting cell; kept
  // until the area's tiles, objects or structures change.
  bool hasNoPlace(const EnemySpawner* s) const;
  void markNoPlace(EnemySpawner* s);

 private:
  void forgetNoPlace();
  std::vector<rt::Ref<EnemySpawner>> noPlace_;
  rt::Subscription tileWatch_;
  rt::Subscription structureWatch_;
  rt::Subscription objectWatch_;
};

}  // namespace mining::enemy

#pragma once
// The index of an area's world objects: the spatial list, the owning area, a
// live count per object definition, and the add and remove announcements.
// `destroyObject` is the one way an object leaves an area.
//
// Events: "add_object" (ObjectEvent) on the layer for every object added;
// "add_to_area" / "removed_from_area" (plain events) on an object entering /
// leaving the area; on `destroyObject`, "rem_object" (ObjectEvent) on the
// object and then "rem_object" (RemoveEvent) on the layer.

#include <cstdint>

#include "orvex/pack/AABBObjectList.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {

class Area;
class BaseObject;

class ObjectLayer : public orvex::pack::AABBObjectList {
 public:
  RT_CLASS(ObjectLayer)
  ObjectLayer(const rt::Ref<Area>& area, int32_t loop);
  explicit ObjectLayer(rt::EmptyTag) {}

  // Object layer numbers an object reports through `getLayer`.
  static constexpr int32_t BACK_LAYER = 0;
  static constexpr int32_t BUSH_LAYER = 1;
  static constexpr int32_t ITEM_LAYER = 2;
  static constexpr int32_t NPC_LAYER = 3;
  static constexpr int32_t ENEMY_LAYER = 4;
  static constexpr int32_t TRAP_LAYER = 5;
  static constexpr int32_t PLAYER_LAYER = 6;
  static constexpr int32_t TOP_LAYER = 7;
  static constexpr const char* ADD_OBJECT = "add_object";
  static constexpr const char* REM_OBJECT = "rem_object";
  static constexpr const char* ADD_TO_AREA = "add_to_area";
  static constexpr const char* REMOVED_FROM_AREA = "removed_from_area";

  // Counts objects added to and removed from any layer, so that sums over
  // an area's objects can tell when to add up again.
  static inline uint64_t revision = 0;

  // The area whose objects these are.
  rt::WeakRef<Area> area;
  rt::Ref<rt::Object> get_area() const;

  // Definition id -> how many objects of it are in the layer; null until used.
  rt::Ref<rt::StringMap<int32_t>> counts;

  void incCount(const rt::String& id);
  void decCount(const rt::String& id);
  // The live count of a definition id (0 when none).
  int32_t getLiveCount(const rt::String& id) const;

  // Counts the object, moves it into the layer's area (leaving its old one:
  // `removedFromArea`, then `addedToArea`, "add_to_area") and dispatches
  // "add_object".
  void objectAdded(const rt::Ref<orvex::pack::Boundable>& o) override;
  // Uncounts the object and takes it out of the area ("removed_from_area");
  // an object of another area is logged ("No area to remove from").
  void objectRemoved(const rt::Ref<orvex::pack::Boundable>& o) override;
  // Takes an object of this layer's area out of the index and announces it
  // with its killer and element. Objects of other areas are ignored; one of
  // this area that is not indexed is logged ("Destroy Object Error").
  void destroyObject(const rt::Ref<orvex::pack::Boundable>& o, const rt::Ref<rt::Object>& killer,
                     const rt::Ref<rt::Object>& element);
  // Whether `o` is listed here.
  bool contains(const orvex::pack::Boundable* o) const;
};

}  // namespace mining::world

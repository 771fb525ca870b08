#pragma once
// One area of the world, as far as the game shell uses it so far: its ids,
// its name, the vehicle whose interior it is, the structures placed in it and
// its save record. The area record itself is written and read by the codec in
// Area::codec (none installed: "No area record codec installed.").

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/String.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::structure {
class Structure;
}

namespace mining::world {

class AreaCodec;

class Area : public rt::EventDispatcher {
 public:
  RT_CLASS(Area)
  static constexpr const char* kNoCodec = "No area record codec installed.";

  // A new live area with the given definition id and the next numeric id.
  explicit Area(const rt::String& id);
  explicit Area(rt::EmptyTag) {}

  rt::String id;
  int32_t __id = 0;
  // The area's own name (null when it has none).
  rt::String name;
  // The rideable object whose interior this area is, null for an ordinary area.
  rt::WeakRef<rt::Object> vehicle;
  int32_t dronePlayers = 0;
  // Whether the area registry writes this area into a save.
  bool savable = true;
  // The world objects standing in the area (a flat list until the object index comes).
  rt::Ref<rt::DynArray> objects;
  // The structures placed in the area.
  rt::Ref<rt::Array<rt::Ref<structure::Structure>>> structures;

  // Its own name, or for an unnamed vehicle interior the vehicle's name.
  rt::String getName();
  rt::Dynamic get_vehicle() const;
  void set_vehicle(const rt::Dynamic& v);

  void write(const rt::Ref<rt::io::Output>& out);
  static rt::Ref<Area> readArea(const rt::String& id, const rt::Ref<rt::io::Input>& in,
                                const rt::Ref<rt::Object>& vehicle, int32_t version);

  static rt::Ref<AreaCodec> codec;
  // Live areas by numeric id, and the next numeric id.
  static rt::Ref<rt::IntMap<rt::Ref<Area>>> __areas;
  static int32_t __current_id;
  // The live area with that numeric id, or null.
  static rt::Ref<Area> byNumericId(int32_t id);
  // Empties the area tables.
  static void reset();
};

}  // namespace mining::world

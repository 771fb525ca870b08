#pragma once
// The area record's codec: how one area is written into a save and read back.
// The area classes forward Area.write and Area.readArea to the codec installed
// in Area::codec; until the tile world installs its own, nothing is installed
// and both fail with a clear thrown error. Tests install small fakes.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/String.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::world {

class Area;


class AreaCodec : public rt::Object {
 public:
  RT_CLASS(AreaCodec)
  AreaCodec() = default;
  // Appends the area's record.
  virtual void write(const rt::Ref<Area>& area, const rt::Ref<rt::io::Output>& out);
  // Reads one area record of the given save version and returns the new area
  // with the given id; `vehicle` is the rideable object (a world object) whose interior it is (or null).
  virtual rt::Ref<Area> readArea(const rt::String& id, const rt::Ref<rt::io::Input>& in,
                                 const rt::Ref<rt::Object>& vehicle, int32_t version);
};

}  // namespace mining::world

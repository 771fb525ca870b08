#pragma once
// The registry of one player's live areas. Its save record is every savable
// area in registry order as {str id, area record}, ended by a null str; the
// area records go through Area.write / Area.readArea (the installed codec).

#include <cstdint>

#include "mining/world/Area.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {

class Areas : public rt::Object {
 public:
  RT_CLASS(Areas)
  Areas();

  rt::Ref<rt::StringMap<rt::Ref<Area>>> map;

  bool exists(const rt::String& id) const;
  // The live area with that id; a missing one is made and entered.
  rt::Ref<Area> get(const rt::String& id);
  // The live area with that id, or null (never makes one).
  rt::Ref<Area> find(const rt::String& id) const;
  void add(const rt::Ref<Area>& area);
  // The live area of this registry with that numeric id, or null.
  rt::Ref<Area> byNumericId(int32_t numericId) const;

  void write(const rt::Ref<rt::io::Output>& out);
  static rt::Ref<Areas> read(const rt::Ref<rt::io::Input>& in, int32_t version);
};

}  // namespace mining::world

#pragma once
// What every placeable definition can do: build its structure(s) at a place
// on behalf of a player, and load them back from a record payload. The
// structure registry holds structure definitions, compounds and crop
// definitions through it.

#include <cstdint>

#include "orvexfl/IXml.hpp"
#include "runtime/CastCache.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/io/Input.hpp"

namespace mining::structure {

class Structure;

class Buildable {
 public:
  virtual ~Buildable() = default;

  // Creates the structure(s) at pixel (x, y) in the area for the player (may
  // be null), applying the placing element and its variables when given;
  // answers the structure created (a compound: its last part's).
  virtual rt::Ref<Structure> build(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& area, int32_t x,
                                   int32_t y, const rt::Ref<orvexfl::IXml>& element,
                                   const rt::Ref<rt::DynStringMap>& vars) = 0;
  // Recreates a saved structure at pixel (x, y) from its payload (may be
  // null) and hands each structure made to onLoaded.
  virtual void load(const rt::Ref<rt::io::Input>& input, int32_t version, int32_t x, int32_t y,
                    const rt::Dynamic& onLoaded, const rt::Dynamic& extra) = 0;

  // The interface of a registry entry (any object), or null when it has none.
  static Buildable* of(const rt::Ref<rt::Object>& entry) { return rt::CastCache::cast<Buildable>(entry.get()); }

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<Buildable>& b);
};

}  // namespace mining::structure

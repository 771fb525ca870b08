#pragma once
// The index of an area's world objects.

#include <cstdint>

#include "orvex/pack/AABBObjectList.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {

class Area;

class ObjectLayer : public orvex::pack::AABBObjectList {
 public:
  RT_CLASS(ObjectLayer)
  ObjectLayer(const rt::Ref<Area>& area, int32_t loop);
  explicit ObjectLayer(rt::EmptyTag) {}

  // The area whose objects these are.
  rt::WeakRef<Area> area;
};

}  // namespace mining::world

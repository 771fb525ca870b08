#pragma once
// A placed blueprint standing in an area: a structure waiting to be built.
// Interim: a plain world object of the blueprint's definition, so that a
// swing with a "build" value can tell it from other targets and heal it;
// building progress and the finished structure come with the blueprints.
// While a test has set `heals`, every health gain is recorded as {amount}
// before it applies.

#include "mining/world/Object.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::item {

class BlueprintObject : public world::Object {
 public:
  RT_CLASS(BlueprintObject)
  // A blueprint of definition `info` at (x, y) pixels.
  BlueprintObject(rt::Ref<world::ObjectInfo> info, double x, double y);
  explicit BlueprintObject(rt::EmptyTag) : world::Object(rt::EmptyTag{}) {}

  void addHealth(int32_t amount) override;

  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> heals;
};

}  // namespace mining::item

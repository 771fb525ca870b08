#pragma once
// The built-in definition of placed blueprints (id "blueprint"), registered
// at start-up and again by every reset of the object registry.
// Interim: the id and the blueprint objects it makes; blueprints come later.

#include "mining/world/ObjectInfo.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::item {

class BlueprintInfo : public world::ObjectInfo {
 public:
  RT_CLASS(BlueprintInfo)

  static constexpr const char* ID = "blueprint";
  BlueprintInfo();
  explicit BlueprintInfo(rt::EmptyTag) : world::ObjectInfo(rt::EmptyTag{}) {}

  // A blueprint object at (x, y) pixels.
  rt::Ref<world::Object> create(rt::Dynamic x, rt::Dynamic y) override;
};

}  // namespace mining::item

#pragma once
// The built-in definition of blueprints (id "blueprint"), registered at
// start-up and again by every reset of the object registry. Its icon is the
// tile "blueprint.ico".

#include "mining/world/ObjectInfo.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world {

class BlueprintInfo : public ObjectInfo {
 public:
  RT_CLASS(BlueprintInfo)

  static constexpr const char* ID = "blueprint";
  BlueprintInfo();
  explicit BlueprintInfo(rt::EmptyTag) : ObjectInfo(rt::EmptyTag{}) {}

  // An unbuilt blueprint at (x, y) pixels.
  rt::Ref<world::Object> create(rt::Dynamic x, rt::Dynamic y) override;
  // The tile "blueprint.ico", or null (reported) when it is not registered.
  rt::Dynamic createIcon() override;
};

}  // namespace mining::world

#pragma once
// A placed blueprint standing in an area: a structure waiting to be built.
// Interim: a plain world object of the blueprint's definition, so that a
// swing with a "build" value can tell it from other targets and heal it;
// building progress and the finished structure come with the blueprints.
// While a test has set `heals`, every health gain is recorded as {amount}
// before it applies. `setBlueprint` keeps the item whose action it builds and
// takes its structure (the action's "structure" attribute, else the item's
// id) and that structure's size; `startBuild` only records the builder in
// `builds` (while a test has set it). Blueprints stand on the bush layer (1).

#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Object.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::item {

class ItemInfo;

class BlueprintObject : public world::Object {
 public:
  RT_CLASS(BlueprintObject)
  // A blueprint of definition `info` at (x, y) pixels.
  BlueprintObject(rt::Ref<world::ObjectInfo> info, double x, double y);
  explicit BlueprintObject(rt::EmptyTag) : world::Object(rt::EmptyTag{}) {}

  void addHealth(int32_t amount) override;
  int32_t getLayer() override;
  // A plain keyframe sprite (the blueprint's look comes with blueprints).
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;

  // The item definition whose action the blueprint builds, and the structure.
  rt::Ref<rt::Object> item;
  rt::Ref<structure::StructureInfo> structure;
  void setBlueprint(const rt::Ref<ItemInfo>& item);
  void startBuild(const rt::Ref<rt::Object>& player);

  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> heals;
  // {blueprint, player} of every `startBuild` while not null.
  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> builds;
};

}  // namespace mining::item

#pragma once
// A placed smelter: a fuel-burning object that owns a processing queue
// (`SmeltQueue`). The player queues recipes in its processing window; every
// area tick the queue advances while there is fuel (or no capacity) and
// burns the object's fuel; finished results wait in the queue until they
// are collected. An item definition with uncraft="true" takes finished
// items apart instead (the queue's `craft` is false). Its definition's
// `type` is "smelter".
//
// The switch plays no part here: the object is "on" (animation and light)
// exactly while the queue is processing, and the running cost of its base
// never applies. A finished unit plays the item definition's "smelt" sound.
// Picking it up hands back every queued, current and finished unit before
// the item itself.
//
// Record: the fuel-burning object's, with the queue's own record as its
// inner part.

#include <cstdint>

#include "mining/item/SmeltQueue.hpp"
#include "mining/world/FuelableObject.hpp"

namespace mining::item {
class RecipeCount;
}

namespace mining::world {

class SmelterObject : public FuelableObject {
 public:
  RT_CLASS(SmelterObject)
  SmelterObject() = default;
  explicit SmelterObject(rt::EmptyTag) : FuelableObject(rt::EmptyTag{}) {}
  // The fuel-burning object's construction, then the queue (its direction
  // from "uncraft"), whose "update" the object follows.
  void construct(const rt::Ref<ObjectInfo>& info, double x, double y);

  rt::Ref<item::SmeltQueue> queue;

  // The queue's "update" listener: the look, and the "smelt" sound when a
  // unit has just finished (value 1).
  void update_smelter(const rt::Ref<rt::Event>& event);
  // Hands one recipe count to the player's inventory: the created items
  // count times when `complete`, else the ingredients count times.
  static void addRecipe(const rt::Ref<rt::Object>& player, const rt::Ref<item::RecipeCount>& entry);

  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  void doOperate(const rt::Ref<rt::Object>& player) override;
  // Advances the queue (no running cost); the look follows when it stops.
  void enter_frame(double delta) override;
  // Whether the queue is processing; the switch is not asked.
  bool isPowered(const rt::Ref<rt::DynArray>& visited = nullptr) override;
  // Every queued, current and finished unit back to the player, then the
  // item; nothing outside an area or without a player.
  void collect(const rt::Ref<rt::Object>& player) override;
  void innerWrite(const rt::Ref<rt::io::Output>& out) override;
  void innerRead(const rt::Ref<rt::io::Input>& in, int32_t version) override;
};

}  // namespace mining::world

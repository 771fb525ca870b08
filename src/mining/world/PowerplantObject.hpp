#pragma once
// A placed power plant: a world object that is a power source. It owns a
// PowerHandler made with itself as the source; while it stands in an area the
// handler is attached there with the plant's bounds, so the structures its
// cables reach are linked to it.
//
// Interim: what a plant supplies (fuel, output) comes with the placeable
// objects; until then a plant supplies power while it stands in an area. The
// object layer is ITEM_LAYER and it blocks nothing.

#include "mining/structure/PowerHandler.hpp"
#include "mining/world/Object.hpp"
#include "runtime/Array.hpp"

namespace mining::world {

class PowerplantObject : public Object {
 public:
  RT_CLASS(PowerplantObject)

  // A plant of `info` whose box has its top-left corner at (x, y) pixels,
  // width x height pixels.
  PowerplantObject(rt::Ref<ObjectInfo> info, double x, double y, double width = 16, double height = 16);
  explicit PowerplantObject(rt::EmptyTag) : Object(rt::EmptyTag{}) {}

  rt::Ref<structure::PowerHandler> powerHandler;

  // Attaches the handler to the area entered, with the plant's bounds.
  void addedToArea() override;
  // Detaches the handler; its links stay until the network is rebuilt.
  void removedFromArea(const rt::Ref<rt::Object>& area) override;

  // Whether it supplies power (the power test of linked structures asks it
  // with the test's list of things already visited): while it is in an area.
  bool isPowered(const rt::Ref<rt::DynArray>& visited = nullptr);

  int32_t getLayer() override;
  bool isBlocking(const rt::Ref<ObjectInfo>& other) override;
};

}  // namespace mining::world

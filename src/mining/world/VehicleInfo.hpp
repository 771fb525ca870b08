#pragma once
// A vehicle definition: its interior area, the entry point into it and the
// music played inside.

#include "mining/world/ObjectInfo.hpp"

namespace mining::world {

class VehicleInfo : public ObjectInfo {
 public:
  // Reads "id", "health", "interior", "x", "y" and "bgm" of the view.
  explicit VehicleInfo(rt::Ref<orvexfl::IXml> xml);
  explicit VehicleInfo(rt::EmptyTag) : ObjectInfo(rt::EmptyTag{}) {}

  rt::String interior;
  int32_t x = 0;
  int32_t y = 0;
  // Music id played inside, or null.
  rt::String bgm;

  // A `Vehicle` of this definition at (x, y) pixels (the player record
  // remounts saved vehicles through it).
  rt::Ref<world::Object> create(rt::Dynamic x, rt::Dynamic y) override;

  RT_CLASS(VehicleInfo)
};

}  // namespace mining::world

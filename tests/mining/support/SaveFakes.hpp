#pragma once
// Small stand-ins for the records a save holds, so the save envelope can be
// tested on its own: a player that carries the fields the save code uses, a
// vehicle whose interior is an area of the player's registry; players and
// areas write their real records (the player's payload after the base one:
// its own id and location).

#include <cstdint>
#include <string>

#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/BaseObject.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::test {

class SavePlayer : public mining::world::Object {
 public:
  RT_CLASS(SavePlayer)
  SavePlayer() = default;
  explicit SavePlayer(rt::EmptyTag) : Object(rt::EmptyTag{}) {}

  rt::String id;
  rt::String location;
  rt::Dynamic state;
  rt::Ref<mining::world::Areas> areas;
  rt::Dynamic vehicle;
  rt::String prevLocation;
  double prevX = 0;
  double prevY = 0;
  int32_t __location_id = -1;
  rt::String __ban_data;
  double __x = 0;
  double __y = 0;
  int32_t __flags = 0;
  rt::Ref<rt::StringMap<bool>> seen_items = rt::make<rt::StringMap<bool>>();
  rt::Ref<rt::Array<rt::String>> warnings = rt::make<rt::Array<rt::String>>();
  void showWarning(const rt::String& text) { warnings->push(text); }
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version) override;
};

// The definition of SavePlayers, registered as "save_player".
class SavePlayerInfo : public mining::world::ObjectInfo {
 public:
  RT_CLASS(SavePlayerInfo)
  static constexpr const char* ID = "save_player";
  SavePlayerInfo();
  explicit SavePlayerInfo(rt::EmptyTag) : ObjectInfo(rt::EmptyTag{}) {}
  rt::Ref<mining::world::Object> create(rt::Dynamic x, rt::Dynamic y) override;
  // The registered definition, registered first when it is not.
  static rt::Ref<SavePlayerInfo> get();
};

// A vehicle whose interior is the area named by its definition, made in the
// registry it is given.
class SaveVehicle : public mining::world::vehicle::Vehicle {
 public:
  RT_CLASS(SaveVehicle)
  explicit SaveVehicle(rt::Ref<mining::world::vehicle::VehicleInfo> info) : Vehicle(std::move(info)) {}
  explicit SaveVehicle(rt::EmptyTag) : Vehicle(rt::EmptyTag{}) {}
  rt::String name;
  rt::Ref<rt::Object> getInterior(const rt::Ref<rt::Object>& areas,
                                  const rt::Ref<mining::world::ObjectInfo>& definition = nullptr) override;
  rt::String getName() override { return name; }
};

// A chest definition: its structures hold a plain inventory whose stacks are
// named by the comma-separated "items" attribute (as old saves' seen-item
// pass reads them).
class ChestInfo : public mining::structure::StructureInfo {
 public:
  RT_CLASS(ChestInfo)
  explicit ChestInfo(const rt::Ref<orvexfl::IXml>& xml) : StructureInfo(xml) {}
  explicit ChestInfo(rt::EmptyTag) : StructureInfo(rt::EmptyTag{}) {}
  rt::Ref<mining::structure::Structure> create(int32_t tx, int32_t ty) override;
};

// Registers a ChestInfo "<structure id=... items=... width="16" height="16">".
void defineChest(const std::string& id, const std::string& items);

// A vehicle definition with that id whose interior is the area `interior` (null: none).
rt::Ref<mining::world::vehicle::VehicleInfo> vehicleInfo(const char* id, const char* interior, int32_t x, int32_t y);

}  // namespace mining::test

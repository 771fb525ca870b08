#pragma once
// The portal's destination list: one row per place the player can travel to,
// and the fuel the journey takes.
//
// Construction (title, parent, player, structureId, objectId, element, vars,
// onSelect, areaFilter, fuelable, fuelCost): the destinations are gathered
// once, from the player's registry of live areas (the running game's when the
// player has none) in registry order; in every area that `areaFilter` accepts
// (called with the area, only the boolean true counts; every area without a
// filter) each structure whose definition id is `structureId` and each world
// object whose definition id is `objectId`, in the area's own order. A
// destination is an area and the tile the traveller arrives on: the column of
// the structure's or object's left edge and the row of its base (pixels over
// 16, rounded down), as the "teleport" command reads tiles.
//
// A row shows the structure's custom name, else the area's display name; a
// label shown twice gets the tile position after it so every row tells its
// place. Without any destination the list shows one disabled row, the text
// "none" of section "common", and can only be cancelled.
//
// Choosing a row: with a fuelable holder and a cost above 0 the journey needs
// that much usable fuel; short of it the "warning" sound plays, the "fuel"
// warning pops up and the list stays open, nothing burnt. Otherwise the cost
// is burnt, `onSelect(area, x, y)` runs once and the list closes (its close
// callback runs after the answer). A cost of 0 or less, or no holder, is a
// free journey. A destination whose area has gone meanwhile is refused the
// same way, without burning anything. Cancelling closes the list.
//
// The window holds the player and the fuel holder weakly, the areas of its
// destinations weakly too; it keeps the element and the variables for the
// opener.

#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "controls/ListWindow.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"

#include <vector>

namespace mining::world {
class Area;
}

namespace mining::ui {

class PortalWindow : public controls::ListWindow, public controls::ItemHandler {
 public:
  RT_CLASS(PortalWindow)

  PortalWindow(const rt::Ref<orvex::common::mutables::Mutable>& title, const rt::Ref<rt::Object>& parent,
               const rt::Ref<rt::Object>& player, const rt::String& structureId, const rt::String& objectId,
               const rt::Ref<orvexfl::XmlPath>& element, const rt::Ref<rt::DynStringMap>& vars,
               const rt::Ref<rt::Function>& onSelect, const rt::Ref<rt::Function>& areaFilter,
               const rt::Ref<rt::Object>& fuelable, int32_t fuelCost);

  // One place to travel to.
  struct Destination {
    rt::WeakRef<world::Area> area;
    int32_t x = 0;
    int32_t y = 0;
    rt::String label;
  };

  rt::Ref<orvex::common::mutables::Mutable> title;
  rt::String structureId;
  rt::String objectId;
  rt::Ref<orvexfl::XmlPath> element;
  rt::Ref<rt::DynStringMap> vars;
  // The answer, (area, x, y); cleared before it runs, so it runs once.
  rt::Ref<rt::Function> onDestination;
  rt::Ref<rt::Function> areaFilter;
  int32_t fuelCost = 0;
  // The row labels, in row order (the ids of the rows).
  rt::Ref<rt::DynArray> ids;

  rt::Ref<rt::Object> getPlayer() const { return player_.lock(); }
  rt::Ref<rt::Object> getFuelable() const { return fuelable_.lock(); }
  const std::vector<Destination>& destinations() const { return destinations_; }

  void onSelect(const rt::Dynamic& id) override;
  void onHover(const rt::Dynamic& id) override;
  bool isEnabled(const rt::Dynamic& id) override;
  void onCancel() override;

  // Picks row i as a click would; whether the journey was made.
  bool choose(int32_t i);

  // The destinations the arguments describe (what the constructor lists).
  static std::vector<Destination> gather(const rt::Ref<rt::Object>& player, const rt::String& structureId,
                                         const rt::String& objectId, const rt::Ref<rt::Function>& areaFilter);

 private:
  PortalWindow(std::vector<Destination>&& found, const rt::Ref<orvex::common::mutables::Mutable>& title,
               const rt::Ref<rt::Object>& parent, const rt::Ref<rt::Object>& player, const rt::String& structureId,
               const rt::String& objectId, const rt::Ref<orvexfl::XmlPath>& element,
               const rt::Ref<rt::DynStringMap>& vars, const rt::Ref<rt::Function>& onSelect,
               const rt::Ref<rt::Function>& areaFilter, const rt::Ref<rt::Object>& fuelable, int32_t fuelCost);

  rt::WeakRef<rt::Object> player_;
  rt::WeakRef<rt::Object> fuelable_;
  // Whether a fuel holder was given: a paid journey needs it still there.
  bool paysFuel_ = false;
  std::vector<Destination> destinations_;
  bool chosen_ = false;
  // Plays the warning and pops up the "fuel" warning.
  static void refuse();
  // The row of that label, or -1.
  int32_t indexOf(const rt::Dynamic& id) const;
};

}  // namespace mining::ui

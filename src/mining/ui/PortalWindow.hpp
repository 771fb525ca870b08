#pragma once
// The travel menu of teleporters: every destination of one kind in all live
// areas, sorted by label, and, when the fuel source is a structure, that
// structure's fuel recipes at the top so the player can refuel without
// leaving (a details pane at the right describes the hovered recipe).
//
// Construction (title, container, player, structureId, objectId, xml, vars,
// onComplete, areaFilter, fuelable, fuelCost = 1): the destinations are
// gathered once through Player.getAllObjects (the player's area first, then
// every other live area, with the interiors of their vehicles). An area the
// filter answers null or false for gives nothing, nor do its interiors. In
// each accepted area every structure whose definition id is structureId and
// every world object whose definition id is objectId becomes a Location
// (`xPos` centres the traveller on it, `tile_y` is its base row, `at` tells
// whether the traveller's body already overlaps it). The "listItem"
// children of xml become extra rows.
//
// Choosing a destination (onSelect): nothing where the traveller stands;
// with a fuel source holding less than fuelCost the "warning"/fuel-name
// warning shows over the player; an unpowered one shows
// "warning"/"not_powered"; otherwise the cost is burnt, onComplete(area, x,
// tile_y * 16) runs and the window closes. Only the first journey counts:
// further choices while the window fades out do nothing.

#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace orvexfl {
class IXml;
}
namespace mining {
class Player;
}
namespace mining::ui::details {
class RecipeDetails;
}

namespace mining::ui {

class Location;
class LocationRenderer;
class RecipeRenderer;

class PortalWindow : public controls::scroll::ScrollWindow, public controls::ItemHandler {
 public:
  RT_CLASS(PortalWindow)

  static constexpr double ROW_WIDTH = 140;

  PortalWindow(const rt::Ref<orvex::common::mutables::Mutable>& title, const rt::Ref<rt::Object>& container,
               const rt::Ref<Player>& player, const rt::String& structureId, const rt::String& objectId,
               const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::DynStringMap>& vars,
               const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::Function>& areaFilter,
               const rt::Ref<rt::Object>& fuelable, int32_t fuelCost = 1);

  rt::Ref<Player> player;
  rt::Ref<rt::Function> onComplete;
  rt::Ref<rt::Object> fuelable;
  int32_t fuelCost = 1;
  rt::Ref<RecipeRenderer> recipeRenderer;
  // The recipe rows' handler: the renderer and its rows reach it weakly, so
  // the window keeps it.
  rt::Ref<rt::Object> recipeHandler;
  rt::Ref<details::RecipeDetails> details;

  // 1 when a's label sorts after b's (bytes, unsigned), 0 when equal, else -1.
  static int32_t compareLoc(const rt::Ref<Location>& a, const rt::Ref<Location>& b);

  void onSelect(const rt::Dynamic& location) override;
  void onHover(const rt::Dynamic& location) override;
  bool isEnabled(const rt::Dynamic& location) override;
  // Refreshes every row through the recipe renderer (recipe rows update
  // their enabled state; destination rows are left alone).
  void update();

 private:
  PortalWindow(const rt::Ref<orvex::common::mutables::Mutable>& title, const rt::Ref<rt::Object>& container,
               const rt::Ref<Player>& player, const rt::String& structureId, const rt::String& objectId,
               const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::DynStringMap>& vars,
               const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::Function>& areaFilter,
               const rt::Ref<rt::Object>& fuelable, int32_t fuelCost, const rt::Ref<LocationRenderer>& rows);
  bool travelled_ = false;
};

}  // namespace mining::ui

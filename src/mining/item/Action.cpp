/*
 * Builds the table through which Action can be reached by name at run time, and gives storage to
 * three of its static fields. The registration names the class and its base; __reflect then fills
 * the builder with the constructor, fields and methods, each string paired with a pointer to the
 * C++ member. A caller by name therefore runs the same functions and sees the same static state as
 * compiled code. No game rule is decided here, but a changed string or default alters what callers
 * by name get.
 */
#include "mining/item/Action.hpp"

#include "mining/structure/Structure.hpp"
#include "runtime/Trace.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/item/BlueprintPos.hpp"
#include "mining/item/PlacementInternal.hpp"
#include "mining/item/SimpleBuild.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValue.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Item.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/item/Use.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/Std.hpp"
#include "tiles/Tile.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::item {

// Starts without an array, so uses are not recorded until one is assigned.
rt::Ref<rt::Array<rt::Ref<Use>>> Action::uses;
// One slot for the whole program, not one per player: while it holds a popup, showWarning drops
// further warnings, whoever asks for them.
rt::Ref<orvexfl::ui::Popup> Action::warning;
// Separate from the slot above: this list keeps the requested texts, not the popup on screen.
rt::Ref<rt::DynArray> Action::warnings;

}  // namespace mining::item

// The dotted string is the class's run-time name and is independent of the C++ namespace, so
// renaming the namespace must leave it alone. The last argument repeats the base class from the
// header and has to agree with it.
RT_REGISTER(mining::item::Action, "com.tamsinvoll.mining.item.Action", rt::Object)
void mining::item::Action::__reflect(rt::ClassBuilder<Action>& b) {
  // Default arguments are not part of a function pointer's type, so rt::opt restates them for the
  // trailing parameters and must follow the header: canPlaceStructure called with five arguments
  // gets show = true and plant = false. parseFlags has a default only here: called with the
  // element alone, grassDefault is false, so onGrass counts only when "true". The cast on "use"
  // picks the seven-parameter member over the static overload taking a Use. "getObjectsOrbit" is
  // bound to _getObjectsOrbitDyn, which takes its visitors as dynamic values instead of
  // std::function. Members left out, such as carryWear and playerArea, get no name from this
  // table.
  b.ctor<rt::String, rt::String, rt::Ref<orvexfl::IXml>>()
      .field("id", &Action::id)
      .field("name", &Action::name)
      .field("xml", &Action::xml)
      .method("conditionMet", &Action::conditionMet)
      .method("getName", &Action::getName)
      .method("getDescription", &Action::getDescription)
      .staticMethod("fromXML", &Action::fromXML)
      .staticMethod("__conditionMet", &Action::__conditionMet)
      .staticMethod("isGroup", &Action::isGroup)
      .staticMethod("isProjectile", &Action::isProjectile)
      .staticMethod("getItemGroup", &Action::getItemGroup)
      .staticMethod("getExtra", &Action::getExtra)
      .staticMethod("itemLabel", &Action::itemLabel)
      .staticMethod("resolve", &Action::resolve)
      .staticMethod("updatePlayer", &Action::updatePlayer)
      .staticMethod("accessArea", &Action::accessArea, rt::opt(false))
      .staticMethod("checkAreaPlace", &Action::checkAreaPlace)
      .staticMethod("canPlaceStructure", &Action::canPlaceStructure, rt::opt(true), rt::opt(false))
      .staticMethod("hasObjectInTile", &Action::hasObjectInTile)
      .staticMethod("hasBlueprintInTile", &Action::hasBlueprintInTile)
      .staticMethod("showMessage", &Action::showMessage)
      .staticField("messages", &Action::messages)
      .staticMethod("doPlace", &Action::doPlace)
      .staticMethod("placeObject", &Action::placeObject)
      .staticMethod("placeTrap", &Action::placeTrap)
      .staticMethod("addObject", &Action::addObject)
      .staticMethod("tryFill", &Action::tryFill)
      .staticMethod("transform", &Action::transform)
      .staticMethod("onTransform", &Action::onTransform)
      .staticField("uses", &Action::uses)
      .method("use", static_cast<bool (Action::*)(const rt::Ref<mining::Player>&, const rt::Ref<ItemInfo>&, int32_t,
                                                  const rt::String&, const rt::Dynamic&, const rt::Dynamic&, bool)>(
                         &Action::use),
              rt::opt(false))
      .staticMethod("_use", &Action::_use, rt::opt(false))
      .staticField("warning", &Action::warning)
      .staticField("warnings", &Action::warnings)
      .staticMethod("parseFlags", &Action::parseFlags, rt::opt(false))
      .staticMethod("getObjectsOrbit", &Action::_getObjectsOrbitDyn, rt::opt(rt::Dynamic()), rt::opt(0.0))
      .staticMethod("showWarning", &Action::showWarning)
      .staticMethod("showPlaceWarning", &Action::showPlaceWarning)
      .staticMethod("getStructAnim", &Action::getStructAnim)
      .staticMethod("hold", &Action::hold)
      .staticMethod("fade", &Action::fade)
      .staticMethod("placeStructure", &Action::placeStructure, rt::opt(0))
      // weapons and item windows
      .staticMethod("setProjectile", &Action::setProjectile)
      .staticMethod("renameItem", &Action::renameItem);
  // ---- building, upgrading, dismantling, planting ----
  b.staticMethod("doBuild", &Action::doBuild)
      .staticMethod("tryBuild", &Action::tryBuild, rt::opt(rt::Dynamic()))
      .staticMethod("_placeStructure", &Action::_placeStructure)
      .staticMethod("getStrucOffX", &Action::getStrucOffX)
      .staticMethod("cancelBuild", &Action::cancelBuild, rt::opt(rt::Dynamic()))
      .staticMethod("structureAt", &Action::structureAt)
      .staticMethod("upgrade", &Action::upgrade)
      .staticMethod("dismantle", &Action::dismantle)
      .staticMethod("_dismantle", &Action::_dismantle)
      .staticMethod("plantObject", &Action::plantObject, rt::opt(true))
      .staticMethod("plant", &Action::plant, rt::opt(true))
      .staticMethod("doPlant", &Action::doPlant)
      .staticMethod("cancelPlant", &Action::cancelPlant)
      .staticMethod("getPlantCost", &Action::getPlantCost, rt::opt(rt::String("plantCost")));
}

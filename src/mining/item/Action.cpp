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
#include "mining/item/ItemObjectInfo.hpp"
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

rt::Ref<rt::Array<rt::Ref<Use>>> Action::uses;
rt::Ref<orvexfl::ui::Popup> Action::warning;
rt::Ref<rt::DynArray> Action::warnings;

rt::Ref<rt::Object> Action::placeStructure(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& buildInfo,
                                           const rt::Ref<structure::StructureInfo>& structureInfo,
                                           const rt::Ref<orvexfl::IXml>& element,
                                           const rt::Ref<rt::DynStringMap>& vars,
                                           const rt::Ref<rt::Function>& onPlaced,
                                           const rt::Ref<rt::Function>& onCancelled,
                                           const rt::Ref<rt::Function>& onFinished, int32_t frames) {
  // A placement that cannot start says why, then ends as a cancelled one.
  auto refuse = [&](const char* why) -> rt::Ref<rt::Object> {
    RT_TRACE(rt::Dynamic(rt::String(std::string("Cannot place ") +
                                    (structureInfo ? structureInfo->id.std() : std::string("nothing")) + ": " + why)));
    if (onCancelled) rt::callFunction(rt::Dynamic(onCancelled), {});
    if (onFinished) rt::callFunction(rt::Dynamic(onFinished), {});
    return nullptr;
  };
  if (!player) return refuse("no player");
  if (!structureInfo) return refuse("no structure definition");
  if (!_Action::AbstractBuild::checkAreaConstraints(player, element)) return refuse("the area does not allow it");
  rt::Ref<world::Area> area = rt::as<world::Area>(player->currentArea());
  if (!area || !area->renderer) return refuse("the area is not shown");
  // Placing builds the structure where the cursor was accepted (a crop is
  // placed as its structure for now) and hands it to on-placed.
  rt::Ref<structure::StructureInfo> building = structureInfo;
  rt::Ref<orvexfl::IXml> view = element;
  rt::Ref<rt::DynStringMap> scriptVars = vars;
  rt::Ref<rt::Function> placed = onPlaced;
  auto doBuild = rt::nativeFunction([building, view, scriptVars, placed](rt::Args a) {
    auto builder = rt::arg(a, 0).as<mining::Player>();
    rt::Ref<rt::Object> where = builder ? builder->currentArea() : nullptr;
    rt::Ref<structure::Structure> built =
        building->build(builder, where, rt::arg(a, 1).toInt(), rt::arg(a, 2).toInt(), view, scriptVars);
    if (placed) rt::callFunction(rt::Dynamic(placed), {rt::Dynamic(built)});
    return rt::Dynamic();
  });
  auto rule = rt::make<SimpleBuild>(player, doBuild, rt::as<ItemInfo>(buildInfo), structureInfo, parseFlags(element, false), element,
                                    rt::Dynamic());
  const structure::StructureInfo& info = *structureInfo;
  const int32_t w = placement_detail::pixelWidth(info), h = placement_detail::pixelHeight(info);
  // The cursor starts on the tile the player stands on, the structure
  // centred over it.
  const int32_t sx = static_cast<int32_t>(std::floor((player->getCenterX() - w * 0.5) / 16.0 + 0.5)) * 16;
  const int32_t sy = player->yTile;
  rt::Ref<_Action::AbstractBuild> held = rule;
  auto canPlace = rt::nativeFunction([held](rt::Args a) {
    return rt::Dynamic(held->canPlace(true, rt::arg(a, 0).toInt(), rt::arg(a, 1).toInt(), rt::arg(a, 2).toBool()));
  });
  auto onPlace = rt::nativeFunction([held](rt::Args a) {
    held->onPlace(rt::arg(a, 0).toInt(), rt::arg(a, 1).toInt());
    return rt::Dynamic();
  });
  rt::Ref<rt::Function> cancelled = onCancelled;
  auto onCancel = rt::nativeFunction([cancelled](rt::Args) {
    if (cancelled) rt::callFunction(rt::Dynamic(cancelled), {});
    return rt::Dynamic();
  });
  rt::Ref<rt::Function> finished = onFinished;
  auto onClose = rt::nativeFunction([finished](rt::Args) {
    if (finished) rt::callFunction(rt::Dynamic(finished), {});
    return rt::Dynamic();
  });
  rt::Ref<rt::Object> sheet = placement_detail::sheetOf(info);
  return rt::make<BlueprintPos>(area->renderer, sheet, getStructAnim(structureInfo), true, sx, sy, w, h,
                                static_cast<double>(placement_detail::offsetX(info)), placement_detail::offsetY(info),
                                canPlace, onPlace, onCancel, onClose, true, 256, 144, frames);
}

}  // namespace mining::item

RT_REGISTER(mining::item::Action, "com.tamsinvoll.mining.item.Action", rt::Object)
void mining::item::Action::__reflect(rt::ClassBuilder<Action>& b) {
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
}

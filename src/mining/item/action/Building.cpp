// Building structures from items: the "build" branch, the build prompt and
// the blueprint cursor, the refund of a cancelled build, and the same cursor
// for event scripts (`placeStructure`).
#include "mining/item/Action.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/ActionBuild.hpp"
#include "mining/item/action/Internal.hpp"
#include "mining/item/ActionPlant.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/BlueprintPos.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/SimpleBuild.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "runtime/ByName.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/TooltipObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/TileDrawer.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Throw.hpp"
#include "tiles/EmptyTile.hpp"

namespace mining::item {

using action_detail::text;

namespace {

const rt::String kTrue("true"), kFalse("false"), kType("type"), kStoreHouse("storehouse"), kMain("main"),
    kUnique("unique"), kAlignTile("alignTile"), kPowered("powered"), kPowerplant("powerplant"),
    kBlueprintSuffix(".blueprint"), kX("x"), kY("y"), kRangeX("rangeX"), kRangeY("rangeY"),
    kRemoveBushes("removeBushes"), kInVehicle("inVehicle"), kStructure("structure"), kItem("item");

// floor(v / 16 + 0.5) * 16: a pixel coordinate on the nearest tile edge.
int32_t alignToTile(double v) { return rt::floatToInt(std::floor(v / 16.0 + 0.5) * 16.0); }

// The graphics a cursor shows for a definition: its tile, else nothing.
rt::Ref<rt::Object> graphicsOf(const structure::StructureInfo& info) {
  if (rt::Ref<rt::Object> t = info.tile.as<rt::Object>()) return t;
  return tiles::EmptyTile::get();
}

// A script attribute of a placement element: its value rounded half up; a
// null value counts 0, a failing script too (traced).
int32_t scriptPixels(const rt::Ref<orvexfl::IXml>& element, const rt::String& name,
                     const rt::Ref<rt::DynStringMap>& vars) {
  using orvexfl::events::EventHandler;
  // The attribute is run as a script, not parsed as a number, so it may use the variables in
  // `vars`. When `vars` is null a fresh set from createVariables() is used.
  const rt::String script = element->get(name);
  double v = 0;
  try {
    const rt::Dynamic r = EventHandler::_execute(script, vars ? vars : EventHandler::createVariables());
    v = r.isNull() ? 0 : r.toFloat();
  } catch (const rt::LimitExceeded&) {
    // This handler has to stand before the catch-all, which would otherwise turn an exceeded limit
    // into a coordinate of 0 and let the placement carry on.
    throw;
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(
        rt::Dynamic(rt::String("Script Error: " + rt::currentExceptionValue().toString().std() + "\n" +
                               orvex::common::Lang::escape(script).std())));
    v = 0;
  }
  // Half up also holds below zero: 2.5 gives 3, while -2.5 gives -2.
  return rt::floatToInt(std::floor(v + 0.5));
}

// A function over the rule's answer for the cursor: canPlace(false, x, y, flag).
rt::Ref<rt::Function> cursorTest(const rt::Ref<_Action::AbstractBuild>& rule) {
  return rt::nativeFunction([rule](rt::Args a) {
    return rt::Dynamic(rule->canPlace(false, rt::arg(a, 0).toInt(), rt::arg(a, 1).toInt(), rt::arg(a, 2).toBool()));
  });
}

// Passes the chosen position to the rule's onPlace. Like cursorTest, the function holds its own
// reference to the rule, which therefore lives as long as the cursor keeps the function.
rt::Ref<rt::Function> cursorPlace(const rt::Ref<_Action::AbstractBuild>& rule) {
  return rt::nativeFunction([rule](rt::Args a) {
    rule->onPlace(rt::arg(a, 0).toInt(), rt::arg(a, 1).toInt());
    return rt::Dynamic();
  });
}

// The player's refresh when the cursor's modal state ends.
rt::Ref<rt::Function> overlapRefresh(const rt::Ref<mining::Player>& player) {
  // Held weakly so that a cursor left open does not keep the player alive. When the player is
  // gone, the refresh does nothing.
  rt::WeakRef<mining::Player> weak(player);
  return rt::nativeFunction([weak](rt::Args) {
    if (rt::Ref<mining::Player> p = weak.lock()) p->overlapChanged();
    return rt::Dynamic();
  });
}

rt::Ref<rt::Object> uiLayer() { return action_detail::uiContainer(); }

}  // namespace

// ---- shared by the building, upgrading and planting branches ----

namespace action_detail {

// Only the exact value "false" forbids use in a vehicle. No element, or an element without the
// attribute, allows it.
bool allowedInVehicle(const rt::Ref<orvexfl::IXml>& xml) { return !(xml && xml->get(kInVehicle) == kFalse); }

// Centres a thing of the given width on the mover, which is the vehicle when the player has one.
// With bounds x 100 and width 20 the centre is 110, so a 48 wide structure starts at floor(110 -
// 24 + 0.5) = 86. Without bounds xPos serves as the centre. y is snapped to a tile edge, 40
// becoming 48, while x is left for the caller to snap.
StartPos startNextTo(const mining::Player& player, int32_t width) {
  const world::BaseObject& mover =
      player.vehicle ? static_cast<const world::BaseObject&>(*player.vehicle) : static_cast<const world::BaseObject&>(player);
  rt::Ref<platform::geom::Rectangle> b = const_cast<world::BaseObject&>(mover).getBounds();
  const double cx = b ? b->x + b->width / 2.0 : mover.xPos;
  StartPos p;
  p.x = rt::floatToInt(std::floor(cx - width / 2.0 + 0.5));
  p.y = alignToTile(mover.yTile);
  return p;
}

// Tells the player that nothing is overlapped any more, then hides the vehicle's tooltip. On foot
// the vehicle pointer is null, the cast gives null and the second step is skipped.
void clearOverlap(const mining::Player& player) {
  auto& p = const_cast<mining::Player&>(player);
  p.onOverlap(nullptr, rt::Dynamic());
  if (auto* tip = dynamic_cast<world::TooltipObject*>(p.vehicle.get())) tip->hideTooltip();
}

void closeWindow(const rt::Dynamic& window) {
  if (rt::Ref<orvexfl::Window> w = window.as<orvexfl::Window>()) w->close();
}

// Accepts two kinds of entry in one array: ItemCt records of what was really taken, and plain
// requirements when no such record exists. Entries of other types are skipped.
void refund(const mining::Player& player, const rt::Ref<rt::DynArray>& paid) {
  if (!paid) return;
  // The whole refund goes into one inventory, the storehouse's when the player has one and the
  // player's own otherwise. With neither, nothing is given back.
  rt::Ref<BaseInventory> into = player.storehouseInventory ? rt::Ref<BaseInventory>(player.storehouseInventory)
                                                           : rt::Ref<BaseInventory>(player.inventory);
  if (!into) return;
  for (int32_t i = 0; i < paid->length(); ++i) {
    const rt::Dynamic entry = paid->get(i);
    if (rt::Ref<ItemCt> ct = entry.as<ItemCt>()) {
      if (ct->item && ct->count > 0) into->addItems(ct->item, ct->count);
      continue;
    }
    rt::Ref<npc::Requirement> r = entry.as<npc::Requirement>();
    // Only requirements of type "item" with a positive count are returned. Those whose
    // keepsItems() is true are left out, as are null entries.
    if (!r || !(r->type == kItem) || r->keepsItems() || r->count <= 0) continue;
    // A missing definition is logged by the lookup and gives nothing back.
    if (rt::Ref<ItemInfo> info = ItemInfo::get(r->id)) into->addItems(info, r->count);
  }
}

// Checks run from access to the area, through the place, to the element's own constraints, and the
// first failure ends the call. An upgrade skips the place and renderer checks because it needs no
// cursor. Every path returns false, even when a prompt or cursor has opened: at that point nothing
// has been placed yet, so the item does not count as used up.
bool build(const UseContext& u, bool upgrade) {
  if (!Action::accessArea(u.player, true, allowedInVehicle(u.xml))) return false;
  if (!upgrade && !Action::checkAreaPlace(u.player)) return false;
  if (!_Action::AbstractBuild::checkAreaConstraints(u.player, u.xml)) return false;
  rt::Ref<structure::StructureInfo> info = u.xml ? structure::StructureInfo::getStructure(u.xml->get(kStructure)) : nullptr;
  if (!upgrade) {
    // Building shows its cursor in the area on screen.
    rt::Ref<world::Area> area = Action::playerArea(u.player);
    if (!area || !area->renderer) return false;
  }
  if (!info) return false;  // the lookup has reported a missing id
  if (upgrade) Action::upgrade(u.player, info, u.item, u.xml, u.window);
  else Action::doBuild(u.player, info, u.item, u.xml, u.window);
  return false;
}

}  // namespace action_detail

// ---- building ----

rt::Dynamic Action::doBuild(const rt::Ref<mining::Player>& player, const rt::Ref<structure::StructureInfo>& info,
                            const rt::Ref<ItemInfo>& item, const rt::Ref<orvexfl::IXml>& xml,
                            const rt::Dynamic& window) {
  if (!player || !info) return rt::Dynamic();
  const int32_t flags = parseFlags(xml, false);
  rt::Ref<world::Area> area = playerArea(player);
  const bool storehouse = info->attr("type") == kStoreHouse;
  // A storehouse is refused in an area that belongs to a vehicle, whether or not it is a main one.
  if (storehouse && area && area->vehicle) {
    showWarning(rt::Dynamic(text("warning", "no_place")));
    return rt::Dynamic();
  }
  // One main storehouse per area, and one structure of a unique action.
  if ((storehouse && info->attr("main") == kTrue && area && area->getMainStorehouse(false)) ||
      (xml && xml->get(kUnique) == kTrue && area && area->getStructureById(info->id))) {
    showWarning(rt::Dynamic(text("warning", "one_structure")));
    return rt::Dynamic();
  }
  // One rule object serves the search for a start position here and later, held by the step below,
  // the cursor's tests and the final placing.
  rt::Ref<_Action::AbstractBuild> rule = rt::make<_Action::Build>(player, item, info, flags, xml, rt::Dynamic());
  action_detail::StartPos start = action_detail::startNextTo(*player, info->width);
  const bool alignTile = xml && xml->get(kAlignTile) == kTrue;
  // Snapping comes before the search, so canPlace starts from a tile edge. A point it returns
  // replaces the start as it is, and null leaves the start unchanged.
  if (alignTile) start.x = alignToTile(start.x);
  if (rt::Ref<_Action::AbstractBuild::Point> p = rule->canPlace(true, start.x, start.y, false)) {
    start.x = p->x;
    start.y = p->y;
  }
  // What the prompt takes, so that cancelling the cursor gives exactly that back.
  auto taken = rt::make<rt::DynArray>();
  // Plain copies for the step, which may run long after this call has returned.
  const int32_t sx = start.x, sy = start.y;
  rt::Ref<rt::Function> step = rt::nativeFunction([player, info, xml, window, rule, alignTile, sx, sy, taken](rt::Args) {
    // The item window closes and the overlap is cleared only when the step runs, not when the
    // prompt opens.
    action_detail::closeWindow(window);
    action_detail::clearOverlap(*player);
    rt::Ref<world::Area> at = playerArea(player);
    if (!at || !at->renderer) {
      // The area left the screen while the prompt was open.
      cancelBuild(player, info, xml, taken);
      return rt::Dynamic();
    }
    // Captures the same array that tryBuild hands to the prompt, so whatever has been recorded
    // there by the time of the cancel is refunded. When BLUEPRINT_PLACE is off no prompt opens,
    // the array stays empty and a cancel gives nothing back.
    auto onCancel = rt::nativeFunction([player, info, xml, taken](rt::Args) {
      cancelBuild(player, info, xml, taken);
      return rt::Dynamic();
    });
    // The last four arguments are the ones placeStructure fills from its element: bushes are
    // removed, the range is 256 by 144 pixels, which is 16 by 9 tiles, and frames is 0.
    return rt::Dynamic(rt::make<BlueprintPos>(at->renderer, graphicsOf(*info), getStructAnim(info), alignTile, sx, sy,
                                              info->width, info->height, getStrucOffX(info), info->offsetY,
                                              cursorTest(rule), cursorPlace(rule), onCancel, overlapRefresh(player),
                                              true, 256, 144, 0));
  });
  return tryBuild(player, info, xml, step, taken);
}

rt::Dynamic Action::tryBuild(const rt::Ref<mining::Player>& player, const rt::Ref<structure::StructureInfo>& info,
                             const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::Function>& step,
                             const rt::Ref<rt::DynArray>& taken) {
  // With BLUEPRINT_PLACE off there is no prompt: the step runs at once and its result, the cursor
  // or null, is returned. Otherwise the step goes to the prompt and the prompt itself is returned.
  if (!mining::Player::BLUEPRINT_PLACE) return step ? step->call(rt::Args()) : rt::Dynamic();
  rt::Ref<rt::DynArray> reqs = requirementsOf(xml);
  auto prompt = mining::seam::WindowOpener::open(
      "buildPrompt", {rt::Dynamic(text("structure", "build")), uiLayer(), player,
                      info ? rt::Dynamic(info->getName()) : rt::Dynamic(),
                      rt::Dynamic(player ? player->getInv(true) : nullptr), rt::Dynamic(reqs), step});
  // Set before the prompt is shown, so that the shared record is in place before the player can
  // act on it.
  if (taken) rt::ByName::setWindowField(rt::Dynamic(prompt), rt::Atom("taken"), rt::Dynamic(taken));
  action_detail::showOnUI(prompt);
  return rt::Dynamic(prompt);
}

void Action::cancelBuild(const rt::Ref<mining::Player>& player, const rt::Ref<structure::StructureInfo>&,
                         const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::DynArray>& taken) {
  if (!player) return;
  // An empty array still counts as a record and refunds nothing. Only a null one falls through to
  // the full requirements below, so passing an empty array where null is meant changes the result.
  if (taken) {
    action_detail::refund(*player, taken);
    return;
  }
  // Without a record of what was paid, the requirements were taken only
  // while the prompt was in use.
  if (!mining::Player::BLUEPRINT_PLACE) return;
  action_detail::refund(*player, requirementsOf(xml));
}

// Centres the tile within the structure's width unless "centerX" is "false". A 48 wide structure
// with a 32 wide tile adds floor(16 * 0.5 + 0.5) = 8 to offsetX. Without a tile the width counts
// as 0, which adds half the structure's width, here 24.
double Action::getStrucOffX(const rt::Ref<structure::StructureInfo>& info) {
  if (!info) return 0;
  if (info->attr("centerX") == kFalse) return info->offsetX;
  const int32_t w = info->tile.isNull() ? 0 : orvexfl::TileDrawer::widthOf(info->tile, 0, 0);
  return info->offsetX + std::floor((info->width - w) * 0.5 + 0.5);
}

rt::String Action::getStructAnim(const rt::Ref<structure::StructureInfo>& info) {
  static const rt::String kBlueprint("blueprint"), kOff("off"), kIdle("idle");
  if (!info) return kIdle;
  // The answer is used only when it ends in ".blueprint", so a different animation name returned
  // for the request is not taken for a blueprint. Powered structures and power plants then show
  // "off", the rest "idle".
  const rt::String a = info->getAnim(kBlueprint);
  if (!a.isNull() && a.endsWith(kBlueprintSuffix)) return a;
  if (info->attr("powered") == kTrue || info->attr("type") == kPowerplant) return info->getAnim(kOff);
  return info->getAnim(kIdle);
}

// ---- the scripted placement ----

rt::Ref<rt::Object> Action::placeStructure(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& thing,
                                           const rt::Ref<structure::StructureInfo>& info,
                                           const rt::Ref<orvexfl::IXml>& element,
                                           const rt::Ref<rt::DynStringMap>& vars,
                                           const rt::Ref<rt::Function>& onPlaced,
                                           const rt::Ref<rt::Function>& onCancelled,
                                           const rt::Ref<rt::Function>& onFinished, int32_t frames) {
  // A placement that cannot start ends as a cancelled one, so that the
  // script waiting for it goes on.
  auto refuse = [&]() -> rt::Ref<rt::Object> {
    // Cancelled comes before finished, and both run before null is returned. A caller must
    // therefore expect its callbacks while it is still inside this call.
    if (onCancelled) onCancelled->call(rt::Args());
    if (onFinished) onFinished->call(rt::Args());
    return nullptr;
  };
  if (!player || !checkAreaPlace(player) || !_Action::AbstractBuild::checkAreaConstraints(player, element))
    return refuse();
  rt::Ref<world::Area> area = playerArea(player);
  if (!area || !info || !area->renderer) return refuse();

  // Without a thing of its own, the definition itself is what gets placed. In either case `info`
  // supplies the size, offsets and graphics of the cursor.
  rt::Ref<rt::Object> placed = thing ? thing : rt::Ref<rt::Object>(info);
  rt::Ref<rt::Function> callback = onPlaced;
  auto place = rt::nativeFunction([placed, callback](rt::Args a) {
    _placeStructure(placed, callback, rt::arg(a, 0).as<mining::Player>(), rt::arg(a, 1).toInt(), rt::arg(a, 2).toInt());
    return rt::Dynamic();
  });
  // Done only after the last possible refusal, so a placement that cannot start leaves the
  // player's overlap as it was.
  action_detail::clearOverlap(*player);
  // The kind of thing picks the rule: a CropInfo follows the planting rule, with the size taken
  // from `info`, and everything else follows SimpleBuild. Both get the same `place` callback.
  rt::Ref<_Action::AbstractBuild> rule;
  if (rt::as<CropInfo>(placed))
    rule = rt::make<_Action::Plant>(player, place, element, info->width, info->height, nullptr);
  else
    rule = rt::make<SimpleBuild>(player, place, nullptr, info, parseFlags(element, false), element, rt::Dynamic());

  const bool alignTile = element && element->get(kAlignTile) == kTrue;
  action_detail::StartPos start = action_detail::startNextTo(*player, info->width);
  int32_t x = start.x, y = start.y;
  // Giving x also changes the default for y, from the player's height to above the area. A "y"
  // attribute, read further down, overrides either default.
  if (element && element->exists(kX)) {
    x = scriptPixels(element, kX, vars);
    y = -16;  // one tile above the area's top
  }
  // Only x is snapped here, whether it came from the player or the script: 100 becomes 96. A
  // scripted y is read afterwards and keeps its exact value.
  if (alignTile) x = alignToTile(x);
  if (element && element->exists(kY)) y = scriptPixels(element, kY, vars);
  int32_t rangeX = 256, rangeY = 144;
  // The search for a start position happens only when "rangeX" is present and above 0. With the
  // default of 256 the cursor opens at the computed x and y without a search.
  if (element && element->exists(kRangeX)) {
    rangeX = scriptPixels(element, kRangeX, vars);
    if (rangeX > 0) {
      if (rt::Ref<_Action::AbstractBuild::Point> p = rule->canPlace(true, x, y, false)) {
        x = p->x;
        y = p->y;
      }
    }
  }
  // Read after the search, so it affects the cursor alone.
  if (element && element->exists(kRangeY)) rangeY = scriptPixels(element, kRangeY, vars);
  const bool removeBushes = !(element && element->get(kRemoveBushes) == kFalse);
  rt::Ref<rt::Function> finished = onFinished;
  auto onClose = rt::nativeFunction([finished](rt::Args) {
    if (finished) finished->call(rt::Args());
    return rt::Dynamic();
  });
  // onCancelled goes to the cursor unwrapped and may be null, while onFinished is wrapped in
  // onClose. A non-null return means that the cursor was created, since each refusal returns null.
  return rt::make<BlueprintPos>(area->renderer, graphicsOf(*info), getStructAnim(info), alignTile, x, y, info->width,
                                info->height, getStrucOffX(info), info->offsetY, cursorTest(rule), cursorPlace(rule),
                                onCancelled, onClose, removeBushes, rangeX, rangeY, frames);
}

// Places the thing through doPlant and hands the result to onPlaced. The callback runs even when
// that result is null, so it has to cope with nothing having been made.
void Action::_placeStructure(const rt::Ref<rt::Object>& thing, const rt::Ref<rt::Function>& onPlaced,
                             const rt::Ref<mining::Player>& player, int32_t x, int32_t y) {
  const rt::Dynamic made = doPlant(thing, rt::Dynamic(), player, x, y);
  if (onPlaced) rt::callFunction(rt::Dynamic(onPlaced), {made});
}

}  // namespace mining::item

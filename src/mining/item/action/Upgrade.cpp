// Upgrading and dismantling the structure the player stands at: the
// "upgrade" branch (the same build rule and prompt as building, no cursor)
// and the "dismantle" branch (the item that builds the structure names what
// comes back, through the dismantle prompt).
#include "mining/item/Action.hpp"

#include <cmath>

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/ActionBuild.hpp"
#include "mining/item/action/Internal.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/InventoryItemIterator.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "runtime/ByName.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/sound/Sound.hpp"

namespace mining::item {

using action_detail::text;

namespace {

const rt::String kUpgradeTrue("true"), kUpgradeFalse("false"), kUpgradeAttr("upgrade"), kUpgradeAlignTile("alignTile"),
    kBuild("build"), kUpgrade("upgrade"), kUpgradeStructure("structure"), kAlternate("alternate"), kId("id"),
    kDismantleAttr("dismantle"), kDismantleEvent("dismantle"), kBuildSound("build");

// Whether the action makes a structure of the id: its "structure", its
// "alternate", or the "id" of one of its "alternate" children.
bool makes(const rt::Ref<orvexfl::IXml>& action, const rt::String& id) {
  if (!action || id.isNull()) return false;
  if (action->get(kUpgradeStructure) == id || action->get(kAlternate) == id) return true;
  bool found = false;
  Iteration::forEach(action->elementsNamed(kAlternate), [&](const rt::Dynamic& child) {
    if (found) return;
    if (rt::Ref<orvexfl::IXml> e = child.as<orvexfl::IXml>()) {
      if (e->get(kId) == id) found = true;
    } else if (auto* x = dynamic_cast<rt::Xml*>(child.object())) {
      if (x->get(kId) == id) found = true;
    }
  });
  return found;
}

// Whether the structure is a crop: its definition is the one a registered
// crop is placed as.
bool isCrop(const structure::Structure& s) {
  if (!s.info || !CropInfo::info) return false;
  for (const auto& e : *CropInfo::info)
    if (e.value && e.value->structure.get() == s.info.get()) return true;
  return false;
}

// A text reference of the definition resolved, or null.
rt::Ref<orvex::common::mutables::Mutable> reference(const structure::StructureInfo& info, const char* attribute) {
  const rt::String ref = info.attr(attribute);
  return ref.isNull() ? nullptr : orvex::common::Lang::getTextFromTitle(ref);
}

}  // namespace

rt::Ref<structure::Structure> Action::structureAt(const rt::Ref<mining::Player>& player) {
  if (!player) return nullptr;
  rt::Ref<world::Area> area = playerArea(player);
  if (!area) return nullptr;
  world::BaseObject& mover = player->vehicle ? static_cast<world::BaseObject&>(*player->vehicle)
                                             : static_cast<world::BaseObject&>(*player);
  auto bounds = rt::make<platform::geom::Rectangle>();
  if (rt::Ref<platform::geom::Rectangle> b = mover.getBounds()) bounds->copyFrom(*b);
  return area->getStructure(bounds);
}

// ---- upgrading ----

rt::Dynamic Action::upgrade(const rt::Ref<mining::Player>& player, const rt::Ref<structure::StructureInfo>& info,
                            const rt::Ref<ItemInfo>& item, const rt::Ref<orvexfl::IXml>& xml,
                            const rt::Dynamic& window) {
  if (!player || !info) return rt::Dynamic();
  rt::Ref<structure::Structure> old = structureAt(player);
  const rt::String from = xml ? xml->get(kUpgradeAttr) : rt::String();
  if (old && old->info && !from.isNull() && old->info->id == from) {
    // The new structure is centred on the old one.
    int32_t x = rt::floatToInt(std::floor(old->xPos + old->info->width / 2.0 - info->width / 2.0 + 0.5));
    if (xml->get(kUpgradeAlignTile) == kUpgradeTrue) x = rt::floatToInt(std::floor(x / 16.0 + 0.5) * 16.0);
    const int32_t y = rt::floatToInt(std::floor(old->yPos / 16.0 + 0.5) * 16.0);
    // The old structure never counts as an obstacle; an upgrade may go
    // underground and under water.
    rt::Ref<_Action::AbstractBuild> rule =
        rt::make<_Action::Build>(player, item, info, UNDERGROUND | UNDERWATER, xml, rt::Dynamic(old));
    rt::Ref<_Action::AbstractBuild::Point> p = rule->canPlace(true, x, y, true);
    rt::Ref<_Action::AbstractBuild::Point> q = p ? rule->canPlace(false, p->x, p->y, false) : nullptr;
    if (q) {
      const int32_t qx = q->x, qy = q->y;
      auto step = rt::nativeFunction([window, rule, qx, qy](rt::Args) {
        action_detail::closeWindow(window);
        rule->onPlace(qx, qy);
        return rt::Dynamic();
      });
      return tryBuild(player, info, xml, step);
    }
    action_detail::closeWindow(window);
    return rt::Dynamic();
  }
  // Nothing to upgrade here: the new structure flashes red at the player.
  const action_detail::StartPos at = action_detail::startNextTo(*player, info->width);
  rt::Ref<rt::Object> graphics = info->tile.as<rt::Object>();
  showPlaceWarning(player, graphics, getStructAnim(info), at.x, at.y, rt::Dynamic(text("warning", "no_upgrade")));
  action_detail::closeWindow(window);
  return rt::Dynamic();
}

// ---- dismantling ----

rt::Dynamic Action::dismantle(const rt::Ref<mining::Player>& player, const rt::Dynamic& window) {
  if (!player) return rt::Dynamic();
  rt::Ref<structure::Structure> s = structureAt(player);
  if (!s || !s->info) {
    showWarning(rt::Dynamic(text("warning", "no_structure")));
    return rt::Dynamic();
  }
  const rt::String id = s->info->id;
  // The first stack of the player's own inventory whose build action (an
  // item without one: its upgrade action) makes the structure and allows
  // dismantling.
  rt::Ref<ItemInfo> matched;
  rt::Ref<orvexfl::IXml> action;
  if (player->inventory) {
    rt::Ref<_Inventory::ItemIterator> stacks = player->inventory->getItems();
    while (stacks && stacks->hasNext()) {
      rt::Ref<ItemData> stack = stacks->next();
      if (!stack || !stack->item) continue;
      rt::Ref<orvexfl::IXml> a = stack->item->getActionXml(kBuild);
      if (!a) a = stack->item->getActionXml(kUpgrade);
      if (!a || !makes(a, id) || a->get(kDismantleAttr) == kUpgradeFalse) continue;
      matched = stack->item;
      action = a;
      break;
    }
  }
  if (!matched) {
    if (isCrop(*s) || reference(*s->info, "removeButton")) {
      s->removeStructure(player);
      return rt::Dynamic();
    }
    rt::Ref<orvex::common::mutables::Mutable> why = reference(*s->info, "dismantleWarning");
    showWarning(why ? rt::Dynamic(why) : rt::Dynamic(text("warning", "no_blueprint")));
    return rt::Dynamic();
  }
  rt::Ref<orvexfl::IXml> itemXml = matched->xml;
  auto step = rt::nativeFunction([player, window, s, itemXml](rt::Args) {
    _dismantle(player, window, s, itemXml);
    return rt::Dynamic();
  });
  // The extra question goes in after the default share (null).
  auto prompt = mining::seam::WindowOpener::open(
      "dismantlePrompt", {rt::Dynamic(text("structure", "dismantle")), action_detail::uiContainer(), player,
                          rt::Dynamic(s->info->getName()), rt::Dynamic(player->storehouseInventory),
                          rt::Dynamic(requirementsOf(action)), step, nullptr,
                          rt::Dynamic(reference(*s->info, "confirmDismantle"))});
  // The requirements come back only while the structure still stands: one
  // taken down meanwhile (by another player, a script) pays nothing.
  rt::WeakRef<structure::Structure> standing(s);
  rt::ByName::setWindowField(rt::Dynamic(prompt), rt::Atom("isValid"),
                             rt::Dynamic(rt::nativeFunction([standing](rt::Args) {
                               rt::Ref<structure::Structure> still = standing.lock();
                               return rt::Dynamic(still && still->getArea());
                             })));
  action_detail::showOnUI(prompt);
  return rt::Dynamic(prompt);
}

void Action::_dismantle(const rt::Ref<mining::Player>& player, const rt::Dynamic& window,
                        const rt::Ref<structure::Structure>& structure, const rt::Ref<orvexfl::IXml>& itemXml) {
  if (!structure) return;
  rt::Ref<world::Area> area = rt::as<world::Area>(structure->getArea());
  if (!area) return;
  auto bounds = rt::make<platform::geom::Rectangle>();
  bounds->copyFrom(*structure->getBounds());
  area->removeObjects(bounds, world::ObjectLayer::BUSH_LAYER, 0.5);
  structure->onDismantle(player);
  orvexfl::adv::sound::Sound::play(kBuildSound);
  area->removeStructure(structure, player);
  mining::Main::runEvent(kDismantleEvent, player, itemXml, rt::Dynamic(structure), nullptr, nullptr, nullptr);
  updatePlayer(player, window);
  action_detail::closeWindow(window);
}

namespace action_detail {

bool dismantle(const UseContext& u) {
  if (!Action::accessArea(u.player, true, allowedInVehicle(u.xml))) return false;
  Action::dismantle(u.player, u.window);
  return false;
}

}  // namespace action_detail

}  // namespace mining::item

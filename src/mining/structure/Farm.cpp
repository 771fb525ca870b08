// Farms: the upgrade list (rebuilding, attaching, reordering), ticking the
// upgrades, the window, the sprite with its bubble, and the record.

#include "mining/structure/Farm.hpp"

#include <algorithm>
#include <vector>

#include "mining/Iteration.hpp"
#include "mining/item/Animal.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/renderer/ItemBubble.hpp"
#include "mining/structure/IFarmUpgrade.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::structure {

namespace {

// A missing definition, a missing attribute and text that is no number all give 0, so callers can
// add the result as an optional offset.
int32_t intAttr(const rt::Ref<StructureInfo>& info, const char* name) {
  if (!info || !info->xml) return 0;
  const rt::String v = info->xml->get(rt::String(name));
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

// The farms of the area whose definition id is one of the keys.
template <class F>
void forFarms(const rt::Ref<rt::Object>& area, const rt::Ref<rt::StringMap<bool>>& ids, F&& f) {
  // An object that is not an Area, or a null id map, makes the whole walk do nothing.
  auto a = rt::as<world::Area>(area);
  if (!a || !ids) return;
  // Only the keys matter; the bool values are not looked at.
  for (const rt::String& id : ids->keys()) {
    rt::Ref<rt::Array<rt::Ref<Structure>>> found = a->getStructuresById(id);
    for (int32_t k = 0; found && k < found->length(); ++k)
      if (auto farm = rt::as<Farm>(found->get(k))) f(farm);
  }
}

}  // namespace

Farm::Farm(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

void Farm::construct(rt::Ref<StructureInfo> i, int32_t x, int32_t y) {
  // The list and the flag are set before the base constructs, so that whatever the base does finds
  // them in their starting state.
  upgrades = rt::make<rt::Array<rt::Ref<Structure>>>();
  __dirty = false;
  FarmBase::construct(std::move(i), x, y);
}

// ---- the upgrade list ----

void Farm::clearSlots() {
  while (crops && crops->length() > 0) removeSlot(crops->get(0));
  // The array is emptied in place rather than replaced. The slots went one at a time through
  // removeSlot before this, which has to shrink crops for that loop to end.
  if (upgrades) upgrades->resize(0);
  __dirty = true;
}

// Called outside an area this would leave an empty list marked as up to date, so handleTick,
// canHarvest and onOperate check for an area first.
void Farm::updateCrops() {
  clearSlots();
  auto a = rt::as<world::Area>(area.lock());
  if (a && a->structures && a->structures->objectList) {
    // A snapshot: attaching may not change the area, but scripts might.
    std::vector<rt::Ref<orvex::pack::Boundable>> list;
    for (int32_t k = 0; k < a->structures->objectList->length(); ++k)
      list.push_back(a->structures->objectList->get(k));
    // Control passes to each upgrade here: it is handed the farm and attaches itself through
    // addUpgrade.
    rt::Ref<Farm> self(this);
    for (const auto& s : list)
      if (IFarmUpgrade* up = IFarmUpgrade::of(s.get())) up->addFarm(self);
  }
  // Lowered last, because clearSlots raised it at the start.
  __dirty = false;
}

void Farm::addUpgrade(const rt::Ref<Structure>& upgrade) {
  // Structures that do not offer the farm interface are ignored, which lets the other methods ask
  // each listed upgrade for its slots.
  FarmBaseInterface* face = FarmBaseInterface::of(upgrade.get());
  if (!face) return;
  if (!upgrades) upgrades = rt::make<rt::Array<rt::Ref<Structure>>>();
  // This check covers the upgrade list only. The slots are offered on every call, so an upgrade
  // that attaches again can bring in slots it has gained since.
  if (!upgrades->contains(upgrade)) upgrades->push(upgrade);
  Iteration::forEach(rt::Dynamic(face->getSlots()), [&](const rt::Dynamic& v) {
    if (auto slot = v.as<item::CropSlot>()) addSlot(slot);
  });
}

// With upgrades A, B, C and crops a1, b1, b2, c1, shifting B gives upgrades A, C, B and crops b1,
// b2, a1, c1. A farm that does not list the upgrade stays unchanged.
void Farm::shiftUpgrade(const rt::Ref<Structure>& upgrade) {
  if (!upgrade || !upgrades || !upgrades->contains(upgrade)) return;
  upgrades->remove(upgrade);
  upgrades->push(upgrade);
  std::vector<rt::Ref<item::CropSlot>> slots;
  if (FarmBaseInterface* face = FarmBaseInterface::of(upgrade.get()))
    Iteration::forEach(rt::Dynamic(face->getSlots()), [&](const rt::Dynamic& v) {
      if (auto slot = v.as<item::CropSlot>()) slots.push_back(slot);
    });
  bool moved = false;
  // Walked backwards because each slot goes to the very front: b2 first and then b1 ends as b1,
  // b2. Slots missing from crops are passed over, not added.
  for (auto it = slots.rbegin(); it != slots.rend(); ++it)
    if (crops && crops->remove(*it)) {
      crops->unshift(*it);
      moved = true;
    }
  // The slots were moved directly in the array, not through removeSlot and addSlot, so this single
  // event is the only notice of the new order.
  if (moved) dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CROP_REMOVED, rt::Dynamic()));
}

int32_t Farm::getCropCount() const {
  int32_t n = 0;
  for (int32_t k = 0; crops && k < crops->length(); ++k)
    if (!rt::as<item::Animal>(crops->get(k))) ++n;
  return n;
}

// Only raises the flag. The rebuild waits for the next use, so several upgrades coming or going in
// between cost one rebuild.
void Farm::flagFarms(const rt::Ref<rt::Object>& area, const rt::Ref<rt::StringMap<bool>>& ids) {
  forFarms(area, ids, [](const rt::Ref<Farm>& farm) { farm->__dirty = true; });
}

void Farm::shiftFarms(const rt::Ref<rt::Object>& area, const rt::Ref<rt::StringMap<bool>>& ids,
                      const rt::Ref<Structure>& upgrade) {
  // Reorders at once instead of flagging, since the set of slots stays the same.
  forFarms(area, ids, [&](const rt::Ref<Farm>& farm) { farm->shiftUpgrade(upgrade); });
}

// ---- ticking and harvesting ----

void Farm::handleTick(int32_t n) {
  // Returns before the rebuild, so the flag stays raised until the farm is in an area again.
  if (!area.lock()) return;
  // Comes before the test of n, so a call with 0 still refreshes the list without ticking
  // anything.
  if (__dirty) updateCrops();
  if (n <= 0 || !upgrades) return;
  // A snapshot: an upgrade's tick may make the list change.
  std::vector<rt::Ref<Structure>> list;
  for (int32_t k = 0; k < upgrades->length(); ++k) list.push_back(upgrades->get(k));
  // An upgrade that leaves the list during the loop still gets its tick; the copied references
  // keep it alive.
  for (const auto& up : list)
    if (FarmBaseInterface* face = FarmBaseInterface::of(up.get())) face->handleTick(n);
}

bool Farm::canHarvest() {
  // Out of any area there is nothing to rebuild from: the list stays as it
  // is (empty after leaving one).
  if (__dirty && area.lock()) updateCrops();
  return FarmBase::canHarvest();
}

// ---- area membership ----

void Farm::addedToArea(const rt::Ref<rt::Object>& a, bool built) {
  // Drops whatever was gathered before and raises the flag before the base reacts, so the first
  // use in the new area rebuilds from that area's structures.
  clearSlots();
  FarmBase::addedToArea(a, built);
}

void Farm::removedFromArea(const rt::Ref<rt::Object>& a) {
  FarmBase::removedFromArea(a);
  // Runs after the base has handled the removal, so the slots are still listed while it does. The
  // flag stays raised for the next area.
  clearSlots();
}

// ---- window and sprite ----

void Farm::onOperate(const rt::Ref<rt::Object>& player) {
  // The window lists the slots as they are now, not as last gathered.
  if (__dirty && area.lock()) updateCrops();
  rt::Ref<orvexfl::ContainerSprite> layer = windowLayer();
  auto window = mining::seam::WindowOpener::open("farm", {rt::Dynamic(player), rt::Dynamic(rt::Ref<rt::Object>(this)),
                                                          rt::Dynamic(layer)});
  showWindow(window, player);
}

rt::Ref<platform::display::DisplayObject> Farm::createRenderer() {
  // The animation calls back into checkIdle of this farm, which belongs to Structure, hence the
  // cast. Without a definition the tile is null.
  auto sprite = rt::make<tiles::render::PlayAnimation>(info ? info->tile.as<rt::Object>() : nullptr, getIdle(), 10,
                                                       false, rt::self(static_cast<Structure*>(this), &Structure::checkIdle));
  addItemBubbles(sprite);
  return sprite;
}

rt::Ref<platform::display::DisplayObject> Farm::addItemBubbles(
    const rt::Ref<platform::display::DisplayObject>& container) {
  auto parent = rt::as<platform::display::DisplayObjectContainer>(container);
  // Something that cannot hold children is returned unchanged, without a bubble.
  if (!parent) return container;
  const int32_t width = info ? info->width : 0;
  const int32_t height = info ? info->height : 0;
  // The bubble is centred on the width and sits 35 above the height, both shifted by the
  // definition. Width 61 without "speechX" gives x = 30; height 80 with "speechY" 5 gives y = 50.
  const int32_t x = (width >> 1) + intAttr(info, "speechX");
  const int32_t y = height + intAttr(info, "speechY") - 35;
  parent->addChild(rt::make<renderer::ItemBubble>(x, y, rt::Ref<rt::Object>(this)));
  return container;
}

// ---- record ----

void Farm::read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra) {
  FarmBase::read(in, version, extra);
  if (version >= 52) return;
  // Older saves listed the farm's crops; the list is rebuilt from the area
  // now, so they are read and dropped.
  try {
    // Each old entry must be consumed exactly, so that the input stands behind this record for
    // whatever is read next.
    if (version <= 17) {
      const int32_t n = in->readByte();
      for (int32_t k = 0; k < n; ++k) {
        in->readStr();
        in->readUInt16();
      }
    } else {
      // The null string that ends the list is consumed too.
      while (!in->readStr().isNull()) {
      }
    }
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (const rt::Throw& t) {
    // Only the end of the input is tolerated: the base's payload is already loaded and the rest
    // would be dropped anyway. Other errors go on to the caller.
    if (!rt::io::isEof(t)) throw;
    RT_TRACE(rt::Dynamic(rt::String("Warning: the record of farm " + infoId().std() +
                                    " ends inside its old crop list")));
  }
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Farm, "com.tamsinvoll.mining.structure.Farm", mining::structure::FarmBase)
void mining::structure::Farm::__reflect(rt::ClassBuilder<mining::structure::Farm>& b) {
  using F = mining::structure::Farm;
  // Callers by name may leave out the built flag of addedToArea, which then counts as false, and
  // the extra argument of read, which is then null.
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>()
      .field("__dirty", &F::__dirty)
      .field("upgrades", &F::upgrades)
      .method("clearSlots", &F::clearSlots)
      .method("updateCrops", &F::updateCrops)
      .method("addUpgrade", &F::addUpgrade)
      .method("shiftUpgrade", &F::shiftUpgrade)
      .method("getCropCount", &F::getCropCount)
      .method("addItemBubbles", &F::addItemBubbles)
      .method("handleTick", &F::handleTick)
      .method("canHarvest", &F::canHarvest)
      .method("addedToArea", &F::addedToArea, rt::opt(false))
      .method("removedFromArea", &F::removedFromArea)
      .method("onOperate", &F::onOperate)
      .method("createRenderer", &F::createRenderer)
      .method("read", &F::read, rt::opt(rt::Dynamic()))
      .staticMethod("flagFarms", &F::flagFarms)
      .staticMethod("shiftFarms", &F::shiftFarms);
}

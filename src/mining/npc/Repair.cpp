/*
 * Drives an NPC on a tour of structures, repairing each and delivering items to some of them. The
 * constructor turns the job element into two filters, by structure id and by repair type, which
 * canVisit combines with the list of structures already visited. The idle step picks the closest
 * accepted structure, stores it as the current target and starts a path; finishPath then delivers,
 * marks the target visited and clears it. When no structure is left, the idle step resets the list
 * for a new tour. Targets and visited entries are weak references, so they are locked before use
 * and may turn out to be gone.
 */
#include "mining/npc/Repair.hpp"

#include "runtime/RunBudget.hpp"
#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/geom/Rectangle.hpp"

namespace mining::npc {

namespace {
// Serves both as the name of the job's child elements and as the name of the animation played at a
// structure.
const rt::String kRepair("repair");
const rt::String kStructure("structure");
const rt::String kType("type");
const rt::String kRepairType("repairType");
const rt::String kAddItem("addItem");
const rt::String kId("id");
const rt::String kCount("count");
const rt::String kIf("if");
const rt::String kThis("this");
constexpr int32_t kTile = 16;
}  // namespace

Repair::Repair(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml) : DefaultNPCIdle(npc, xml) {
  if (xml) {
    rt::Dynamic children = xml->elementsNamed(kRepair);
    Iteration::forEach(children, [&](const rt::Dynamic& e) {
      // Both maps are created together on the first "repair" child, so one being non-null means
      // the other is too. canVisit and giveItems take null to mean that no such child exists.
      if (!structures) {
        structures = rt::make<rt::DynStringMap>();
        types = rt::make<rt::StringMap<bool>>();
      }
      const rt::String id = ElementValue::attr(e, kStructure);
      // The whole element is kept, because giveItems later reads its "addItem" children. If two
      // elements name the same structure, the later one replaces the earlier.
      if (!id.isNull()) structures->set(id, e);
      const rt::String type = ElementValue::attr(e, kType);
      if (!type.isNull()) types->set(type, true);
    });
  }
  visited.clear();
}

// ---- the tour's list ----

rt::Ref<rt::DynArray> Repair::get_visited() const {
  auto out = rt::make<rt::DynArray>();
  for (const rt::WeakRef<structure::Structure>& w : visited)
    if (rt::Ref<structure::Structure> s = w.lock()) out->push(rt::Dynamic(s));
  return out;
}

// Replaces the tour's list: null empties it, and entries that are not structures are skipped.
// Order matters, since the last entry counts as the most recent visit.
void Repair::set_visited(const rt::Ref<rt::DynArray>& list) {
  visited.clear();
  if (!list) return;
  for (int32_t i = 0; i < list->length(); ++i)
    if (rt::Ref<structure::Structure> s = list->get(i).as<structure::Structure>()) visited.emplace_back(s);
}

bool Repair::isVisited(const structure::Structure* s) {
  // Compares object identity, so two structures of the same definition are visited separately.
  // canVisit passes a non-null pointer, so an expired entry, which locks to null, cannot match.
  for (const rt::WeakRef<structure::Structure>& w : visited)
    if (w.lock().get() == s) return true;
  return false;
}

void Repair::markVisited(const rt::Ref<structure::Structure>& s) {
  if (!s) return;
  // Entries of structures gone meanwhile are dropped on the way.
  std::erase_if(visited, [](const rt::WeakRef<structure::Structure>& w) { return w.expired(); });
  // Appending keeps the newest visit at the back, which the start of a new tour relies on.
  visited.emplace_back(s);
}

// ---- filter and queries ----

bool Repair::canVisit(const rt::Dynamic& value) {
  rt::Ref<structure::Structure> s = value.as<structure::Structure>();
  if (!s || !s->info || isVisited(s.get())) return false;
  // A match by id is enough by itself; the definition's repair type is consulted just when the id
  // is not listed.
  if (structures && structures->exists(s->info->id)) return true;
  if (!types || !s->info->xml) return false;
  const rt::String type = s->info->xml->get(kRepairType);
  return !type.isNull() && types->exists(type);
}

rt::Ref<platform::geom::Rectangle> Repair::bodyRect() const {
  rt::Ref<NPC> n = getNPC();
  if (!n) return rt::make<platform::geom::Rectangle>(0, 0, 0, 0);
  // The bottom edge lies one tile below yTile. With yTile 160 and a height of 32 the top is 160 -
  // 32 + 16 = 144 and the bottom 176.
  return rt::make<platform::geom::Rectangle>(n->xPos, n->yTile - n->_height + kTile, n->_width, n->_height);
}

bool Repair::hasRepairStructure() {
  rt::Ref<world::Area> area = npcArea();
  if (!area) return false;
  rt::Ref<rt::Array<rt::Ref<structure::Structure>>> found = area->getStructuresInBounds(bodyRect());
  if (!found) return false;
  // The filter includes the visited list, so a structure already done on this tour does not count
  // even if the NPC stands in it.
  for (int32_t i = 0; i < found->length(); ++i)
    if (canVisit(rt::Dynamic(found->get(i)))) return true;
  return false;
}

// ---- the idle step ----

bool Repair::_playIdle(const rt::Ref<NPCRenderer>& r) {
  rt::Ref<NPC> n = getNPC();
  if (!n || !npcArea()) return true;
  // canVisit is handed over as the filter, so the search skips visited structures and those the
  // job does not name.
  rt::Ref<structure::Structure> s = n->findClosestStructure(rt::self(this, &Repair::canVisit));
  if (s) {
    // Set before the path is requested, because finishPath learns from it which structure the walk
    // was for.
    current = s;
    if (pathfindToStructure(s)) return playIdle(r);
    // Unreachable: it counts as visited for this tour.
    markVisited(s);
    current = nullptr;
    return true;
  }
  // A new tour. The structure visited last stays in the list so that it is
  // not the first of the new tour; a tour that visited nothing keeps nothing.
  rt::Ref<structure::Structure> keep = current.lock();
  while (!keep && !visited.empty()) {
    keep = visited.back().lock();
    visited.pop_back();
  }
  visited.clear();
  if (keep) visited.emplace_back(keep);
  return true;
}

bool Repair::finishPath(const rt::Ref<NPCRenderer>& r) {
  rt::Ref<NPC> n = getNPC();
  // The strong reference keeps the structure alive through the delivery, since the member itself
  // holds it weakly.
  rt::Ref<structure::Structure> target = current.lock();
  if (n && target) {
    // The whole height of the structure counts, not only its lower part.
    rt::Ref<platform::geom::Rectangle> inner = target->getInnerBounds(true);
    // Arrival is judged by overlap with the body rectangle, so the NPC need not stand at an exact
    // spot.
    if (inner && bodyRect()->intersects(*inner)) {
      n->playAnimation(kRepair, nullptr, false);
      giveItems(target);
      markVisited(target);
      current = nullptr;
      return false;
    }
  }
  // The path ended elsewhere: the target still counts as visited, so the
  // tour does not stall on it.
  if (target) markVisited(target);
  current = nullptr;
  return DefaultNPCIdle::finishPath(r);
}

// Structures accepted just by their repair type have no entry in the map and so receive the
// animation but no items.
void Repair::giveItems(const rt::Ref<structure::Structure>& s) {
  if (!structures || !s->info || !structures->exists(s->info->id)) return;
  const rt::Dynamic element = structures->get(s->info->id);
  rt::Ref<NPC> n = getNPC();
  rt::Ref<rt::DynStringMap> vars;  // made once per arrival, on first need
  Iteration::forEach(ElementValue::elementsNamed(element, kAddItem), [&](const rt::Dynamic& child) {
    const rt::String condition = ElementValue::attr(child, kIf);
    if (!condition.isNull()) {
      if (!vars) {
        // The conditions of one arrival share this map, so a variable that one of them sets is
        // visible to the next.
        vars = orvexfl::events::EventHandler::createVariables();
        rt::Ref<Main> app = Main::running();
        if (app && app->player) NPCEventHandler::setPlayerVariables(vars, app->player);
        vars->set(kThis, rt::Dynamic(n));
      }
      rt::Dynamic result;
      // Noted before the script runs, to tell a limit set by an enclosing script from one that
      // concerns this condition alone.
      const bool nested = rt::RunBudget::current() != nullptr;
      try {
        result = orvexfl::events::EventHandler::_execute(condition, vars);
      } catch (const rt::LimitExceeded&) {
        if (nested) throw;  // the enclosing script's budget ends it too
        return;
      } catch (...) {
        return;  // a failing condition skips this child only, silently
      }
      // A real boolean is required: a condition that yields the number 1 or a text gives nothing.
      if (!(result.isBool() && result.toBool())) return;
    }
    rt::Ref<item::ItemInfo> item = item::ItemInfo::get(ElementValue::attr(child, kId));
    if (!item) return;
    int32_t count = 1;
    if (ElementValue::exists(child, kCount))
      count = rt::parseInt(ElementValue::attr(child, kCount).view()).value_or(0);
    // Nothing to give: no empty delivery (and no notification of 0 items).
    if (count <= 0) return;
    s->addItem(n, item, count);
  });
}

// Plays the animation when an accepted structure is in reach, but delivers nothing and marks
// nothing, so the tour's state stays as it was.
bool Repair::fakeFinishPath(const rt::Ref<NPCRenderer>& r) {
  if (hasRepairStructure()) {
    if (rt::Ref<NPC> n = getNPC()) n->playAnimation(kRepair, nullptr, false);
    return false;
  }
  return DefaultNPCIdle::fakeFinishPath(r);
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::Repair, "com.tamsinvoll.mining.npc.Repair", mining::npc::DefaultNPCIdle)
void mining::npc::Repair::__reflect(rt::ClassBuilder<mining::npc::Repair>& b) {
  using R = mining::npc::Repair;
  // Adds the members of the base job first. Below, "visited" and "current" are properties rather
  // than fields because scripts need strong references in place of the weak ones stored.
  DefaultNPCIdle::reflectJob(b);
  b.property("visited", &R::get_visited, &R::set_visited)
      .field("structures", &R::structures)
      .field("types", &R::types)
      .property("current", &R::get_current, &R::set_current)
      .method("canVisit", &R::canVisit)
      .method("hasRepairStructure", &R::hasRepairStructure)
      .method("_playIdle", &R::_playIdle)
      .method("finishPath", &R::finishPath)
      .method("fakeFinishPath", &R::fakeFinishPath);
}

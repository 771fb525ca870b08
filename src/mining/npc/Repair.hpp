#pragma once
// The job of a repairer ("idle" = "repair"): the NPC tours the structures
// its job element names, nearest first from wherever it stands, walks to
// each, plays "repair" there and, for structures named by id, puts the items
// that element lists into the structure. When every such structure has been
// visited (reached, passed, or found unreachable) a new tour begins, which
// keeps only the structure visited last so that it is not the first again.
//
// Job element: "repair" children with "structure" (a structure definition
// id) and/or "type" (matched against a structure definition's
// "repairType"); a "repair" element with "structure" may hold "addItem"
// children: "id" (item id), "count" (default 1; not a number: 0, and then
// nothing is given) and "if" (a script; the items are given only when it
// yields true, a failing script gives nothing). A job element without
// "repair" children accepts no structure: the NPC keeps to the base job.
//
// The tour holds its structures weakly: a structure that leaves its area
// and dies drops out of `visited` and `current`.

#include <cstdint>
#include <vector>

#include "mining/npc/DefaultNPCIdle.hpp"
#include "mining/structure/Structure.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"

namespace platform::geom {
class Rectangle;
}

namespace mining::npc {

class Repair : public DefaultNPCIdle {
 public:
  RT_CLASS(Repair)
  Repair(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml);
  explicit Repair(rt::EmptyTag) : DefaultNPCIdle(rt::EmptyTag{}) {}

  // ---- fields, in declaration order ----
  // The structures visited in this tour, oldest first (weak; read by name as
  // "visited", a fresh array of those still alive).
  std::vector<rt::WeakRef<structure::Structure>> visited;
  // Structure definition id -> its "repair" element; null without any.
  rt::Ref<rt::DynStringMap> structures;
  // The repair types named (only the keys matter); null as `structures`.
  rt::Ref<rt::StringMap<bool>> types;
  // The structure the NPC walks to, or null (weak; "current" by name).
  rt::WeakRef<structure::Structure> current;

  rt::Ref<rt::DynArray> get_visited() const;
  void set_visited(const rt::Ref<rt::DynArray>& list);
  rt::Ref<structure::Structure> get_current() const { return current.lock(); }
  void set_current(const rt::Ref<structure::Structure>& s) { current = s; }

  // ---- filter and queries ----
  // Whether the tour may go to s (a structure) now.
  bool canVisit(const rt::Dynamic& s);
  // Whether a structure canVisit accepts meets the NPC's body rectangle.
  bool hasRepairStructure();
  // The NPC's body: left xPos, top yTile - _height + 16, _width x _height.
  rt::Ref<platform::geom::Rectangle> bodyRect() const;

  // ---- overrides ----
  bool _playIdle(const rt::Ref<NPCRenderer>& r) override;
  bool finishPath(const rt::Ref<NPCRenderer>& r) override;
  bool fakeFinishPath(const rt::Ref<NPCRenderer>& r) override;

 private:
  bool isVisited(const structure::Structure* s);
  void markVisited(const rt::Ref<structure::Structure>& s);
  // Puts the items of the "repair" element of s's id into s.
  void giveItems(const rt::Ref<structure::Structure>& s);
};

}  // namespace mining::npc

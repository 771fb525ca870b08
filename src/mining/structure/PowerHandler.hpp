#pragma once
// The power network of one source, an IPowered: a structure whose
// definition generates power, or a power-plant object. `update` finds every structure whose inner
// bounds overlap the source's rectangle or a cable cell reached from it
// through side-by-side cable cells, and links the source to each
// (Structure.addConnection); the links of the previous run are undone first.
//
// A cable cell has an ore-layer tile whose item definition says
// powered="true", or failing that whose ore definition (Area.ore_map) does
// (Area.isCableTile, the predicate the tile setter's cable check uses too).
//
// While its source is in an area the handler rebuilds on the area's
// "add_structure" and "update_cables" events (subscribed by the source's
// owner, or by `attach`) and on "rem_structure" (subscribed whenever `area`
// is set), so a removed structure loses its link at once. When the source
// itself is removed, or `detach` is called, the handler stops listening; the
// links of its last run stay.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {
class Area;
}

namespace mining::structure {

class Structure;

class PowerHandler : public rt::Object {
 public:
  RT_CLASS(PowerHandler)

  using Rect = platform::geom::Rectangle;
  using Stack = std::vector<int32_t>;
  using Visited = std::unordered_set<int32_t>;

  explicit PowerHandler(const rt::Ref<rt::Object>& source);
  explicit PowerHandler(rt::EmptyTag) {}

  // The source (held weakly: the source owns its handler).
  rt::WeakRef<rt::Object> p;
  rt::WeakRef<world::Area> area;
  // The source's bounds in pixels; empty until it joins an area.
  rt::Ref<Rect> rect;
  // The structures found by the last update, each once, in the order found.
  rt::Ref<rt::Array<rt::Ref<Structure>>> connected;

  rt::Ref<rt::Object> get_p() const { return p.lock(); }
  rt::Ref<world::Area> get_area() const;
  // Sets the area and listens there for removed structures.
  void set_area(const rt::Ref<world::Area>& a);

  // Joins an area: drops earlier subscriptions, sets `area`, copies bounds
  // into `rect`, subscribes to the area's events and runs update.
  void attach(const rt::Ref<world::Area>& area, const Rect& bounds);
  // Leaves the area: unsubscribes; the links stay.
  void detach();

  // Rebuilds the links of this source (the argument is ignored, so that it
  // serves as a listener). Without an area it only undoes the old links.
  void update(const rt::Dynamic& ignored = rt::Dynamic());
  // The "rem_structure" listener: any removal but the source's own rebuilds;
  // the source's own ends the listening.
  void onRemoveStructure(const rt::Ref<rt::Event>& e);

  // Links s when its inner bounds overlap q; always false (never ends a query).
  bool addStructure(const rt::Ref<Structure>& s, const rt::Ref<Rect>& q);
  // Whether the cell (x, y) of the area is a cable cell.
  bool isCable(int32_t x, int32_t y);

  // Records an unvisited cable cell and pushes it; always false.
  bool pushStack(Stack& stack, Visited& visited, int32_t x, int32_t y);
  // Records an unvisited cable cell, links the structures on it, pushes it.
  void _followCable(Stack& stack, Visited& visited, int32_t x, int32_t y);
  // Drains the stack, visiting the four side neighbours of each cell.
  void followCable(Stack& stack, Visited& visited);

  // The visited-set key of a cell (the chunk-key form on tile coordinates).
  static int32_t cellKey(int32_t x, int32_t y) {
    return static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * 32768u + 0x20004000u);
  }

 private:
  void unlinkAll();

  rt::Subscription addStructure_;
  rt::Subscription updateCables_;
  rt::Subscription remStructure_;
};

}  // namespace mining::structure

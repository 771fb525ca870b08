/*
 * Finds the structures a power source reaches by flood fill over cable cells and keeps the links
 * to them current. An update first undoes the old links, then queries the source's rectangle for
 * structures and for starting cable cells, and finally spreads from those cells, linking what lies
 * on each. The stack holds cells still to expand, while the visited set ends loops in the cabling.
 * Area events trigger the same full rebuild, so no partial state is carried from one run to the
 * next.
 */
#include "mining/structure/PowerHandler.hpp"

#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/BaseObject.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::structure {

PowerHandler::PowerHandler(const rt::Ref<rt::Object>& source)
    : p(source), rect(rt::make<Rect>()), connected(rt::make<rt::Array<rt::Ref<Structure>>>()) {}

rt::Ref<world::Area> PowerHandler::get_area() const { return area.lock(); }

// Assigning another area replaces the removal subscription and null ends it. This neither fills
// the rectangle nor rebuilds, which is why attach does both itself.
void PowerHandler::set_area(const rt::Ref<world::Area>& a) {
  area = a;
  // Whoever hooks the handler to an area, a structure leaving it rebuilds the network.
  if (a)
    remStructure_ =
        rt::Subscription(a, rt::Atom(world::Area::REM_STRUCTURE), rt::self(this, &PowerHandler::onRemoveStructure));
  else
    remStructure_.clear();
}

void PowerHandler::attach(const rt::Ref<world::Area>& a, const Rect& bounds) {
  detach();
  set_area(a);
  rect->copyFrom(bounds);
  if (a) {
    addStructure_ = rt::Subscription(a, rt::Atom(world::Area::ADD_STRUCTURE), rt::self(this, &PowerHandler::update));
    updateCables_ = rt::Subscription(a, rt::Atom(world::Area::UPDATE_CABLES), rt::self(this, &PowerHandler::update));
  }
  // Runs last because the search needs both the area and the copied rectangle.
  update();
}

// Only the subscriptions end here; the area and rectangle stay set, so a direct call to update
// would still search.
void PowerHandler::detach() {
  addStructure_.clear();
  updateCables_.clear();
  remStructure_.clear();
}

void PowerHandler::unlinkAll() {
  rt::Ref<rt::Object> source = p.lock();
  const rt::Ref<rt::Array<rt::Ref<Structure>>> old = connected;
  // The list is replaced before the links are undone, so code reached through removeConnection
  // already sees an empty list.
  connected = rt::make<rt::Array<rt::Ref<Structure>>>();
  for (int32_t i = 0; i < old->length(); ++i)
    if (const rt::Ref<Structure>& s = old->get(i)) s->removeConnection(rt::Dynamic(source));
}

void PowerHandler::update(const rt::Dynamic&) {
  // Comes before the area check so that old links go even without an area, and before the search
  // because addStructure skips structures already listed.
  unlinkAll();
  rt::Ref<world::Area> a = area.lock();
  if (!a || !rect) return;
  Stack stack;
  Visited visited;
  a->structures->getObjects(
      *rect,
      [&](const rt::Ref<orvex::pack::Boundable>& o, const rt::Ref<Rect>& q) {
        if (auto s = rt::as<Structure>(o)) return addStructure(s, q);
        return false;
      },
      [&](int32_t x, int32_t y) { return pushStack(stack, visited, x, y); });
  followCable(stack, visited);
}

void PowerHandler::onRemoveStructure(const rt::Ref<rt::Event>& e) {
  auto oe = rt::as<orvexfl::events::ObjectEvent>(e);
  rt::Ref<rt::Object> source = p.lock();
  if (oe && source && oe->data.isObject() && oe->data.as<rt::Object>().get() == source.get()) {
    // The source itself left: its links stay, and later removals there are
    // no longer its business.
    remStructure_.clear();
    return;
  }
  update();
}

bool PowerHandler::addStructure(const rt::Ref<Structure>& s, const rt::Ref<Rect>& q) {
  if (!s) return false;
  rt::Ref<world::Area> a = area.lock();
  rt::Ref<Rect> inner = s->getInnerBounds(false);
  // With an area the overlap test is left to the area's own loop-aware check; the plain rectangle
  // test serves only when there is none.
  const bool meets = a ? a->intersectsLoop(q, inner) : q->intersects(*inner);
  // A structure lying on several cable cells is met once per cell, and this check keeps it to a
  // single link.
  if (meets && connected->indexOf(s) < 0) {
    connected->push(s);
    s->addConnection(rt::Dynamic(p.lock()));
  }
  return false;
}

bool PowerHandler::isCable(int32_t x, int32_t y) {
  rt::Ref<world::Area> a = area.lock();
  if (!a) return false;
  // The ore layer is bits 8 to 15 of the cell, stored one above its tile index, with 0 for no ore.
  // A cell of 0x0300 gives ore 3 and looks up index 2.
  const int32_t ore = (a->cellAt(x, y) >> 8) & 0xFF;
  if (ore == 0) return false;
  return world::Area::isCableTile(a->tile_index->find(ore - 1));
}

bool PowerHandler::pushStack(Stack& stack, Visited& visited, int32_t x, int32_t y) {
  if (isCable(x, y) && visited.insert(cellKey(x, y)).second) {
    stack.push_back(x);
    stack.push_back(y);
  }
  return false;
}

void PowerHandler::_followCable(Stack& stack, Visited& visited, int32_t x, int32_t y) {
  if (!isCable(x, y) || !visited.insert(cellKey(x, y)).second) return;
  rt::Ref<world::Area> a = area.lock();
  const rt::Ref<Rect>& cell = world::BaseObject::rectangle;
  // Cells are 16 pixels square, so cell (3, 2) covers x 48 to 64 and y 32 to 48.
  cell->setTo(16.0 * x, 16.0 * y, 16, 16);
  a->structures->getObjects(*cell, [&](const rt::Ref<orvex::pack::Boundable>& o, const rt::Ref<Rect>& q) {
    if (auto s = rt::as<Structure>(o)) return addStructure(s, q);
    return false;
  });
  stack.push_back(x);
  stack.push_back(y);
}

void PowerHandler::followCable(Stack& stack, Visited& visited) {
  while (!stack.empty()) {
    // Coordinates are pushed x first, then y, so they must be popped in reverse; swapping the two
    // would expand the wrong cells.
    const int32_t y = stack.back();
    stack.pop_back();
    const int32_t x = stack.back();
    stack.pop_back();
    _followCable(stack, visited, x - 1, y);
    _followCable(stack, visited, x + 1, y);
    _followCable(stack, visited, x, y - 1);
    _followCable(stack, visited, x, y + 1);
  }
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::PowerHandler, "com.tamsinvoll.mining.structure.PowerHandler", rt::Object)
void mining::structure::PowerHandler::__reflect(rt::ClassBuilder<mining::structure::PowerHandler>& b) {
  using P = mining::structure::PowerHandler;
  // The source is read-only through reflection, and writing the area goes through set_area, so the
  // removal subscription follows it.
  b.ctor<rt::Ref<rt::Object>>()
      .property("p", &P::get_p, nullptr)
      .property("area", &P::get_area, &P::set_area)
      .field("rect", &P::rect)
      .field("connected", &P::connected)
      .method("update", &P::update, rt::opt(rt::Dynamic()))
      .method("addStructure", &P::addStructure)
      .method("isCable", &P::isCable)
      .method("detach", &P::detach);
}

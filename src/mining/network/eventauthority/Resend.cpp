// What the host tells a joined game whose change it refused after that
// game had already shown it: the host's cells where a cell write was
// refused, the host's object or structure where its removal was.
#include "mining/network/EventAuthority.hpp"

#include <cstdint>
#include <vector>

#include "mining/network/Server.hpp"
#include "mining/network/StateAuthority.hpp"
#include "mining/network/TilePos.hpp"
#include "mining/network/event/RemoveObject.hpp"
#include "mining/network/event/RemoveStructure.hpp"
#include "mining/network/event/RequestObject.hpp"
#include "mining/network/event/RequestStructure.hpp"
#include "mining/network/event/TileBatchEvent.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "orvex/common/Utils.hpp"
#include "runtime/Throw.hpp"
#include "tiles/TileMap.hpp"

namespace mining::network {

namespace {

// A place only: the value is read from the area when the answer is built, so the user gets the
// host's state of that moment.
struct Cell {
  int32_t x, y, layer;
};

// One refused batch, with the user whose game has to be corrected.
struct Cells {
  rt::String user;
  rt::Ref<world::Area> area;
  std::vector<Cell> cells;
};

// One refused removal; `noteRefusedRemoval` sets either the object or the structure and leaves the
// other null.
struct Removal {
  rt::String user;
  rt::Ref<world::Object> object;
  rt::Ref<structure::Structure> structure;
};

// One list for all users, made on first use and emptied by `sendBackRefused` or `forgetRefused`.
std::vector<Cells>& cellsDue() {
  static std::vector<Cells> due;
  return due;
}

std::vector<Removal>& removalsDue() {
  static std::vector<Removal> due;
  return due;
}

// Without a running server the message is dropped. A failed send is logged and swallowed here, so
// that one user's broken connection does not stop the answers to the others.
void send(const rt::String& user, const rt::Ref<event::NetworkEvent>& e, const char* what) {
  rt::Ref<Server> host = Server::instance;
  if (!host || !e) return;
  try {
    host->sendTo(user, rt::Dynamic(e));
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(
        rt::Dynamic(rt::String("Refused: telling " + user.std() + " the host's " + what + " failed")));
  }
}

}  // namespace

// Queues the places of a refused tile batch; any other event is ignored. Nothing is sent until
// `sendBackRefused` runs.
void EventAuthority::noteRefusedCells(event::NetworkEvent& e, const rt::String& from) {
  auto* b = dynamic_cast<event::TileBatchEvent*>(&e);
  if (!b || !b->area || !b->tiles || b->tiles->length() == 0) return;
  Cells due{from, b->area, {}};
  // Entries that are null or name a layer outside 0 to 3 are left out, so `layerValue` is later
  // asked only for layers in that range.
  for (const rt::Ref<TilePos>& t : b->tiles->items())
    if (t && t->layer >= 0 && t->layer <= 3) due.cells.push_back({t->x, t->y, t->layer});
  if (!due.cells.empty()) cellsDue().push_back(std::move(due));
}

void EventAuthority::noteRefusedRemoval(event::NetworkEvent& e, const rt::String& from) {
  if (auto* s = dynamic_cast<event::RemoveStructure*>(&e); s && s->structure)
    removalsDue().push_back({from, nullptr, s->structure});
  else if (auto* o = dynamic_cast<event::RemoveObject*>(&e); o && o->object)
    removalsDue().push_back({from, o->object, nullptr});
}

void EventAuthority::sendBackRefused() {
  StateAuthority::sendBack();
  std::vector<Cells> cells;
  // Taking the whole list first leaves the shared one empty, so a refusal noted while sending
  // waits for the next call and cannot disturb this loop.
  cells.swap(cellsDue());
  for (const Cells& c : cells) {
    if (!c.area || !c.area->floor) continue;
    // The host's value of each cell and layer the refused batch named.
    auto back = rt::make<rt::Array<rt::Ref<TilePos>>>();
    for (const Cell& t : c.cells) {
      // An answer carries at most MAX_TILES entries; cells beyond that are not sent.
      if (back->length() >= event::TileBatchEvent::MAX_TILES) break;
      back->push(rt::make<TilePos>(t.x, t.y, t.layer, tiles::TileMap::layerValue(c.area->cellAt(t.x, t.y), t.layer)));
    }
    send(c.user, rt::make<event::TileBatchEvent>(c.area, back, 0, 0), "cells");
  }
  std::vector<Removal> removals;
  removals.swap(removalsDue());
  for (const Removal& r : removals) {
    // Only what the host's world still holds goes back (with its id).
    if (r.structure && r.structure->__id >= 0) {
      if (rt::Ref<world::Area> area = rt::as<world::Area>(r.structure->getArea()))
        send(r.user, rt::make<event::RequestStructure>(area, r.structure), "structure");
    } else if (r.object && r.object->__id >= 0) {
      if (rt::Ref<world::Area> area = r.object->getArea())
        send(r.user, rt::make<event::RequestObject>(area, r.object), "object");
    }
  }
}

// A null user means everyone and empties both lists; otherwise only that user's entries go, and
// those of other users keep their order.
void EventAuthority::forgetRefused(const rt::String& user) {
  StateAuthority::forget(user);
  if (user.isNull()) {
    cellsDue().clear();
    removalsDue().clear();
    return;
  }
  std::erase_if(cellsDue(), [&](const Cells& c) { return c.user == user; });
  std::erase_if(removalsDue(), [&](const Removal& r) { return r.user == user; });
}

}  // namespace mining::network

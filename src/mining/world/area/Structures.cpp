/*
 * Places, removes and finds the structures of an area. addStructure first deals with the
 * structures under the new one, pooling or handing on their items, and then lets __addStructure
 * index it, notify it and fire the event; _addStructure only indexes, for use while a record is
 * read. Lookups ask the index for candidates and mostly test them again, since an indexed box can
 * be larger than the footprint. Bounds may come in a shared rectangle, so queries are copied
 * before other bounds are asked for.
 */
#include "mining/world/Area.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/area/Internal.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace mining::world {

namespace {

constexpr int32_t kTileSize = 16;

// Asked of both the new structure and the old one: back structures and those with remove set to
// "false" neither replace others nor get replaced.
bool takesPartInReplacement(structure::Structure& s) {
  return !s.isBack() && s.attr("remove") != rt::String("false");
}

// Removes what was added during a refused merge.
struct MergeUndo {
  // count is what the inventory really took, which can be less than it was offered.
  struct Move {
    rt::Ref<item::BaseInventory> to;
    rt::Ref<item::ItemValueCt> entry;
    int32_t count;
  };
  std::vector<Move> moves;
  // Takes the items back in reverse order by adding negative counts. The sources need nothing, as
  // they give up their items only after the whole merge has succeeded.
  void rollback() {
    for (auto it = moves.rbegin(); it != moves.rend(); ++it)
      it->to->addItems(it->entry->item, -it->count, it->entry->value, it->entry->name);
  }
};

// Offers n items of the entry to the inventory; gives how many it took.
int32_t offer(const rt::Ref<item::BaseInventory>& to, const rt::Ref<item::ItemValueCt>& e, int32_t n) {
  // The amount taken is read from the count before and after: if 10 are offered and the count goes
  // from 95 to 99, the result is 4.
  const int32_t before = to->getItemCount(e->item);
  to->addItems(e->item, n, e->value, e->name);
  return to->getItemCount(e->item) - before;
}

// What a replaced structure still holds of its own after the new one took
// what it takes (a new structure without an inventory, or a kind that keeps
// its own stock, takes nothing) goes to the placing player, so that an
// upgrade loses no item. Inventories the old one only gave access to (a
// shared store) stay where they are.
void giveLeftovers(structure::Structure& now, structure::Structure& old, const rt::Ref<rt::Object>& by) {
  rt::Ref<item::BaseInventory> own = old.inventory;
  if (!own) return;
  rt::Ref<item::BaseInventory> access = old.accessInventory().as<item::BaseInventory>();
  // The structure gives access to an inventory other than its own, so its own stock is left alone
  // here.
  if (access && access.get() != own.get()) return;
  // The new structure has taken over the very same inventory; moving its items to the player would
  // empty the new one.
  if (now.inventory && now.inventory.get() == own.get()) return;
  const std::vector<rt::Ref<item::ItemValueCt>> left = own->heldEntries();
  if (left.empty()) return;
  rt::Ref<item::BaseInventory> to;
  if (auto p = rt::as<mining::Player>(by)) to = p->inventory;
  if (!to) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: the items of the replaced " + old.infoId().std() + " stay with it: no " +
                                    "player takes them")));
    return;
  }
  for (const rt::Ref<item::ItemValueCt>& st : left) {
    // Only what the player took is removed from the old stock: of 30 items with room for 20, 10
    // stay behind in the old inventory.
    const int32_t moved = offer(to, st, st->count);
    if (moved > 0) own->addItems(st->item, -moved, st->value, st->name);
  }
}

}  // namespace

// Returns the placed structure, or null when the placement is refused because stored items fit
// nowhere. The refusal comes before anything is removed from the area.
rt::Ref<structure::Structure> Area::addStructure(const rt::Ref<structure::Structure>& s, const rt::Ref<rt::Object>& by) {
  if (!s) rt::throwNullReference();
  if (takesPartInReplacement(*s)) {
    std::vector<rt::Ref<structure::Structure>> hits;
    auto inner = rt::make<platform::geom::Rectangle>();
    inner->copyFrom(*s->getInnerBounds(true));
    // The search only collects. Removing a structure changes the index, so that waits until the
    // search is over.
    structures->getObjects(*inner, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>& q) {
      auto old = rt::as<structure::Structure>(b);
      if (old && old->getInnerBounds(true)->intersects(*q)) hits.push_back(old);
      return false;
    });
    std::vector<rt::Ref<structure::Structure>> victims;
    for (const auto& old : hits)
      if (old && old.get() != s.get() && takesPartInReplacement(*old)) victims.push_back(old);

    // Storage structures under the new one pool their items in the first
    // one's inventory, which the new structure takes over; what does not fit
    // goes to the placer. When it fits nowhere the placement is refused and
    // everything stays as it was.
    rt::Ref<item::BaseInventory> target;
    std::vector<rt::Ref<structure::Structure>> merged;
    // Inventories already seen, by identity. Without this a store shared by two structures would
    // be merged into itself or counted twice.
    std::vector<item::BaseInventory*> pooled;
    for (const auto& old : victims) {
      auto inv = old->accessInventory().as<item::BaseInventory>();
      // Structures sharing one inventory pool it once.
      if (!inv || std::find(pooled.begin(), pooled.end(), inv.get()) != pooled.end()) continue;
      pooled.push_back(inv.get());
      if (!target) target = inv;
      else merged.push_back(old);
    }
    if (!merged.empty()) {
      rt::Ref<item::BaseInventory> overflow;
      if (auto p = rt::as<mining::Player>(by)) overflow = p->inventory;
      MergeUndo undo;
      // First pass: items are added to their new places while the sources still hold them. Of 50
      // items the target may take 30 and the player 15; the 5 left over then undo both moves and
      // refuse the placement. Without a player, whatever the target can't take refuses it.
      for (const auto& old : merged) {
        auto inv = old->accessInventory().as<item::BaseInventory>();
        for (const rt::Ref<item::ItemValueCt>& st : inv->heldEntries()) {
          int32_t rest = st->count;
          const int32_t in = offer(target, st, rest);
          if (in > 0) undo.moves.push_back({target, st, in});
          rest -= in;
          if (rest > 0 && overflow) {
            const int32_t out = offer(overflow, st, rest);
            if (out > 0) undo.moves.push_back({overflow, st, out});
            rest -= out;
          }
          if (rest > 0) {
            undo.rollback();
            RT_TRACE(rt::Dynamic(rt::String("Placement refused: the stored items of " + s->infoId().std() +
                                            "'s site fit nowhere")));
            return nullptr;
          }
        }
      }
      // Moved: the merged structures give up their items.
      for (const auto& old : merged) {
        // Second pass, reached only when everything found a place: the sources are emptied, which
        // ends the time in which the items existed twice.
        auto inv = old->accessInventory().as<item::BaseInventory>();
        for (const rt::Ref<item::ItemValueCt>& st : inv->heldEntries()) inv->addItems(st->item, -st->count, st->value, st->name);
      }
    }
    for (const auto& old : victims) {
      removeStructure(old, by);
      const bool mergedAway = std::find(merged.begin(), merged.end(), old) != merged.end();
      // Merged structures have already handed over their items. The others, among them the owner
      // of the target inventory, pass their state to the new structure, and giveLeftovers then
      // sees what it did not take.
      if (mergedAway) continue;
      s->upgradeFrom(old);
      giveLeftovers(*s, *old, by);
    }
  }
  auto inner = rt::make<platform::geom::Rectangle>();
  inner->copyFrom(*s->getInnerBounds(true));
  removeObjects(inner, ObjectLayer::BUSH_LAYER, 0);
  __addStructure(s, true);
  return s;
}

// The order matters to listeners: when ADD_STRUCTURE fires, the structure is already in the index
// and has been told of its area.
void Area::__addStructure(const rt::Ref<structure::Structure>& s, bool added) {
  if (!s) rt::throwNullReference();
  structures->add(s);
  s->addedToArea(rt::Ref<rt::Object>(this), added);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(ADD_STRUCTURE), rt::Dynamic(s)));
}

// Skips addedToArea and the event. The record reader calls addedToArea itself once all structures
// are in, after clearing the __reshapeArea set here.
void Area::_addStructure(const rt::Ref<structure::Structure>& s) {
  if (!s) rt::throwNullReference();
  structures->add(s);
  s->__reshapeArea = rt::Ref<rt::Object>(this);
}

void Area::removeStructure(const rt::Ref<structure::Structure>& s, const rt::Ref<rt::Object>& by) {
  if (!s) return;
  // A structure that is not in the list, such as one removed already, ends here, so the events and
  // hooks below run once per removal.
  if (!structures->objectList->remove(s)) return;
  // List and tree are separate: the leaf has to go as well, or searches by rectangle would still
  // find the structure.
  structures->objects->removeLeaf(s->aabb_id);
  structures->objectRemoved(s);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(REM_STRUCTURE), rt::Dynamic(s)));
  s->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(REM_STRUCTURE), rt::Dynamic(s)));
  // Only a removal with someone behind it gets this hook. removedFromArea comes last, after both
  // events and removeBy.
  if (by) s->removeBy(by);
  s->removedFromArea(rt::Ref<rt::Object>(this));
}

void Area::removeStructures(const rt::Ref<platform::geom::Rectangle>& rect, const rt::Ref<rt::Object>& by) {
  if (!rect) return;
  std::vector<rt::Ref<structure::Structure>> found;
  structures->getObjects(*rect, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>& q) {
    // What stands in the rectangle, by its footprint: the index also holds
    // reaches (a power line's) that stand nowhere.
    if (auto s = rt::as<structure::Structure>(b); s && s->getInnerBounds(true)->intersects(*q)) found.push_back(s);
    return false;
  });
  // Done after the search, since each removal changes the index that was being searched.
  for (const auto& s : found) removeStructure(s, by);
}

rt::Ref<rt::Object> Area::getStructures() { return structures->objectList->iterator(); }

// Picks the selectable structure with the highest rank, and among equal ranks the one covering
// most of the rectangle. With hit set, further attributes can rule a structure out; null means
// that nothing qualified.
rt::Ref<structure::Structure> Area::getStructure(const rt::Ref<platform::geom::Rectangle>& rect, bool hit,
                                                 const rt::Dynamic& filter, double overlap) {
  if (!rect) return nullptr;
  // The query is copied: the rectangle given may be a shared scratch that
  // the structures' bounds calls below overwrite.
  platform::geom::Rectangle query;
  query.copyFrom(*rect);
  rt::Ref<structure::Structure> best;
  double bestArea = 0.0;
  int32_t bestRank = std::numeric_limits<int32_t>::min();
  rt::Ref<mining::Main> app = mining::Main::running();
  rt::Ref<rt::Object> me = app ? app->player : nullptr;
  structures->getObjects(
      query,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>& r) {
        auto s = rt::as<structure::Structure>(b);
        if (!s || !s->canSelect()) return false;
        if (!filter.isNull() && !rt::callFunction(filter, {rt::Dynamic(s)}).toBool()) return false;
        rt::Ref<platform::geom::Rectangle> hb = s->getHitBounds(hit);
        // In hit mode a rectangle reaching below the structure's hit box misses it, unless
        // allowUnder is "true".
        if (hit && r->y + r->height > hb->y + hb->height && s->attr("allowUnder") != rt::String("true")) return false;
        const double ix = std::max(r->x, hb->x), iy = std::max(r->y, hb->y);
        const double iw = std::min(r->x + r->width, hb->x + hb->width) - ix;
        const double ih = std::min(r->y + r->height, hb->y + hb->height) - iy;
        const double a = iw > 0 && ih > 0 ? iw * ih : 0.0;
        if (a <= 0) return false;
        // The rectangle must lie wholly inside the hit box: a 16 by 16 query needs an overlap of
        // 256, and 255 is turned away.
        if (hit && s->attr("fullOverlap") == rt::String("true") && r->width * r->height > a) return false;
        int64_t rank = s->info ? s->info->priority : 0;
        if (me && (!s->info || s->info->playerY == 0)) {
          rt::Ref<rt::Object> meArea = area_detail::objectArea(rt::Dynamic(me)).as<rt::Object>();
          // A structure with no tooltip for the player is pushed far down, not excluded: priority
          // 5 becomes -99995, and it still wins when nothing better is there. Structures that
          // raise what stands on them are exempt.
          if (!meArea || s->getTooltip(me).isNull()) rank -= 100000;
        }
        // The rank is worked out in 64 bits and clamped, so the deduction can't wrap a very low
        // priority round to a high one.
        const int32_t r32 = static_cast<int32_t>(std::max<int64_t>(rank, std::numeric_limits<int32_t>::min()));
        if (!best || r32 > bestRank || (r32 == bestRank && a > bestArea)) {
          best = s;
          bestArea = a;
          bestRank = r32;
        }
        return false;
      },
      nullptr, overlap);
  return best;
}

int32_t Area::getStandingOffset(const rt::Ref<platform::geom::Rectangle>& rect) {
  if (!rect) return 0;
  // Whichever structure the ranking picks, the answer is 0 unless some
  // structure there raises what stands on it; most cells (every item and
  // plant beside a base's structures) have none, and for them the ranking,
  // which asks each structure for its tooltip, is skipped. The index's stored
  // boxes are fattened, so the test sees every structure the ranking could
  // take.
  if (structures && !structures->anyStored(*rect, [](orvex::pack::Boundable& b) {
        auto* s = dynamic_cast<structure::Structure*>(&b);
        return s && s->info && s->info->playerY != 0;
      }))
    return 0;
  // The offset is that of the structure ranked best, so it can still be 0 although another one
  // here has an offset.
  rt::Ref<structure::Structure> s = getStructure(rect);
  return s && s->info ? s->info->playerY : 0;
}

rt::Ref<structure::Structure> Area::getStructureInTile(int32_t x, int32_t y) {
  // The shared rectangle can be passed on directly because getStructure copies it before asking
  // for bounds.
  return getStructure(getTileRect(x, y), true, rt::Dynamic(), 0);
}

rt::Ref<rt::Array<rt::Ref<structure::Structure>>> Area::getStructuresInBounds(
    const rt::Ref<platform::geom::Rectangle>& rect) {
  auto out = rt::make<rt::Array<rt::Ref<structure::Structure>>>();
  if (!rect) return out;
  // No footprint test here: structures that only reach into the rectangle, as a power line may,
  // are listed too, unlike in removeStructures.
  structures->getObjects(*rect, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
    if (auto s = rt::as<structure::Structure>(b)) out->push(s);
    return false;
  });
  return out;
}

// Uses the tests by which addStructure chooses what to replace, for an area given in tiles. One
// match is enough, so the callback returns true to end the search.
bool Area::overlapsStructure(int32_t x, int32_t y, int32_t w, int32_t h) {
  auto q = rt::make<platform::geom::Rectangle>();
  q->copyFrom(*getTileRect(x, y, w, h));
  bool met = false;
  structures->getObjects(*q, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>& r) {
    auto s = rt::as<structure::Structure>(b);
    if (!s || !takesPartInReplacement(*s) || !s->getInnerBounds(true)->intersects(*r)) return false;
    met = true;
    return true;
  });
  return met;
}

rt::Ref<structure::Structure> Area::getStructureById(const rt::String& defId) {
  for (const rt::Ref<orvex::pack::Boundable>& b : structures->objectList->items()) {
    auto s = rt::as<structure::Structure>(b);
    if (s && s->infoId() == defId) return s;
  }
  return nullptr;
}

rt::Ref<rt::Array<rt::Ref<structure::Structure>>> Area::getStructuresById(const rt::String& defId) {
  auto out = rt::make<rt::Array<rt::Ref<structure::Structure>>>();
  for (const rt::Ref<orvex::pack::Boundable>& b : structures->objectList->items()) {
    auto s = rt::as<structure::Structure>(b);
    if (s && s->infoId() == defId) out->push(s);
  }
  return out;
}

// Gives the first match in list order, or null when the value passed is not a class.
rt::Ref<structure::Structure> Area::getStructureByClass(const rt::Dynamic& cls) {
  rt::Ref<rt::ClassValue> cv = cls.as<rt::ClassValue>();
  if (!cv) return nullptr;
  for (const rt::Ref<orvex::pack::Boundable>& b : structures->objectList->items())
    if (rt::Reflect::isInstance(rt::Dynamic(b), cv->info())) return rt::as<structure::Structure>(b);
  return nullptr;
}

rt::Ref<platform::geom::Rectangle> Area::getTileRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Tiles become world units: tile (2, 3) of size 1 by 1 gives x 32, y 48, width and height 16.
  // The one shared rectangle is overwritten by each call, so callers that keep it must copy it.
  BaseObject::rectangle->setTo(static_cast<double>(x) * kTileSize, static_cast<double>(y) * kTileSize,
                               static_cast<double>(w) * kTileSize, static_cast<double>(h) * kTileSize);
  return BaseObject::rectangle;
}

bool Area::isSleep(const rt::Ref<structure::Structure>& s) { return s && s->attr("sleep") == rt::String("true"); }

}  // namespace mining::world

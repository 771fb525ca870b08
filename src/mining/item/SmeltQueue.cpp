// The processing queue: queuing, the tick arithmetic with its fuel burning,
// completion, taking units out, copying and the record.

#include "mining/item/SmeltQueue.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/seam/Session.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Math.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "mining/item/SmeltEvent.hpp"

namespace mining::item {

const rt::Atom SmeltQueue::UPDATE("update");
const rt::Atom SmeltQueue::PROGRESS("progress");
const rt::Atom SmeltQueue::CLEAR_CURRENT("clear_current");
rt::Ref<rt::Function> SmeltQueue::random;

namespace {

using _SmeltQueue::MapIterator;
using _SmeltQueue::RecipeList;

// Fuel units still owed for `work` units of work left at `speed` work per
// fuel unit: ceil(work / speed), 0 without a speed.
int32_t unitsFor(int32_t work, int32_t speed) {
  if (speed <= 0 || work <= 0) return 0;
  // Rounds up, so a begun block of work still counts as a whole fuel unit: at speed 25, 100 work
  // gives 124 / 25 = 4 and 101 gives 125 / 25 = 5.
  return (work + speed - 1) / speed;
}

// The sum is taken in 64 bits and held at 2,147,483,647. A wrapped, negative sum would be stored
// by RecipeList::set as 0 and drop the recipe from its list.
int32_t addCapped(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(a) + b, 0x7FFFFFFF));
}

rt::Ref<rt::Object> localPlayer() {
  rt::Ref<mining::Main> app = mining::Main::running();
  return app ? app->player : nullptr;
}

}  // namespace

SmeltQueue::SmeltQueue(const rt::Ref<rt::Object>& fuelable, bool c)
    : craft(c), queue(rt::make<RecipeList>()), complete(rt::make<RecipeList>()), owner_(fuelable) {
  if (!structure::IFuelable::of(fuelable)) rt::throwNullReference();
}

void SmeltQueue::set_fuelable(const rt::Ref<rt::Object>& holder) {
  if (!structure::IFuelable::of(holder)) rt::throwNullReference();
  owner_ = holder;
}

structure::IFuelable* SmeltQueue::owner() {
  rt::Ref<rt::Object> o = owner_.lock();
  structure::IFuelable* f = structure::IFuelable::of(o);
  if (!f) rt::throwNullReference();
  return f;
}

void SmeltQueue::dispatchUpdate(int32_t value) {
  if (hasEventListener(UPDATE)) dispatchEvent(rt::make<orvexfl::events::IntEvent>(UPDATE, value));
}

void SmeltQueue::dispatchProgress(double value) {
  if (hasEventListener(PROGRESS)) dispatchEvent(rt::make<orvexfl::events::FloatEvent>(PROGRESS, value));
}

void SmeltQueue::clear() {
  queue->clear();
  complete->clear();
  current = nullptr;
}

bool SmeltQueue::isSmelting(const rt::Dynamic& multiplier) {
  return isSmeltingAt(multiplier.isNull() ? owner()->getMultiplier() : multiplier.toFloat());
}

bool SmeltQueue::isSmeltingAt(double m) {
  // Written as a negated test so that a multiplier that is not a number is refused along with 0
  // and negative ones.
  if (!(m > 0)) return false;
  structure::IFuelable* f = owner();
  if (f->getMaxFuel() != 0 && f->getFuel() <= 0) return false;
  return current && current->fuel != 0;
}

int32_t SmeltQueue::getCount(const rt::Ref<Recipe>& recipe, bool side) {
  // With `craft` true, side true reads the finished list; with `craft` false, side true reads the
  // waiting one. The unit in `current` is counted in neither.
  return (side == craft ? complete : queue)->get(recipe);
}

// Replaces `current` by one unit of the kind that has waited longest. A kind keeps its place at
// the back until its count reaches 0, so with 2 of A queued before 1 of B the units run A, A, B.
void SmeltQueue::getNext() {
  const auto& waiting = queue->array->items();
  if (waiting.empty() || !waiting.back()) {
    current = nullptr;
    return;
  }
  // Holds its own reference, because taking the last unit makes set() remove the very array
  // element that `waiting` refers to.
  rt::Ref<Recipe> r = waiting.back();
  current = rt::make<SmeltItem>(r);
  queue->set(r, queue->get(r) - 1);
}

// Hands out the result of one finished unit by one of three routes (object, plain count, script),
// then moves on to the next unit whichever route was taken.
void SmeltQueue::onComplete(const rt::Ref<SmeltItem>& item) {
  if (!item) rt::throwNullReference();
  rt::Ref<Recipe> r = item->recipe;
  if (!r) rt::throwNullReference();
  if (!r->achievement.isNull()) r->gainAchievement();
  if (r->object) {
    // The recipe builds an object in place of items; a joined game gets it
    // from the host.
    if (!seam::Session::live().joined()) {
      // The flag is shared by the whole program, so its earlier value is put back by a destructor,
      // which also runs when spawnVehicle throws.
      const bool was = orvexfl::TouchAdapter::__is_action_key;
      orvexfl::TouchAdapter::__is_action_key = true;
      struct Restore {
        bool was;
        ~Restore() { orvexfl::TouchAdapter::__is_action_key = was; }
      } restore{was};
      if (!owner()->spawnVehicle(r)) {
        // Nowhere to place it: the smelt was paid when it was queued, so
        // the ingredients go back to the player rather than vanish.
        RT_TRACE(rt::Dynamic(rt::String("Nowhere to place what recipe ") + r->id + " builds: ingredients returned"));
        if (rt::Ref<mining::Player> p = rt::as<mining::Player>(localPlayer()); p && p->inventory)
          p->inventory->addIngredients(r, 1);
      }
    }
  } else if (!r->xml || !mining::Main::mayHaveEvent(r->xml, rt::String("onComplete"))) {
    complete->set(r, addCapped(complete->get(r), 1));
  } else {
    static const rt::String kOnComplete("onComplete"), kQueue("queue");
    rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
    rt::Ref<rt::Object> player = localPlayer();
    if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
    vars->set(kQueue, rt::Dynamic(rt::Ref<rt::Object>(this)));
    auto handler =
        rt::as<npc::NPCEventHandler>(mining::Main::getEvent(kOnComplete, player, r->xml, rt::Dynamic(r), nullptr, vars));
    if (!handler) {
      complete->set(r, addCapped(complete->get(r), 1));
    } else if (!seam::Session::live().joined()) {
      // The script decides what the player gets.
      handler->__is_action_key = true;
      npc::NPCEventHandler::runAll(handler);
    }
  }
  // The next unit is in place before the event goes out, so a listener reading `current` sees it
  // and not the finished one.
  getNext();
  dispatchUpdate(1);
}

// Gives up the unit in work: it goes neither to the finished list nor back to the waiting one. Its
// recipe is saved first because getNext overwrites `current`, and CLEAR_CURRENT still has to name
// it.
void SmeltQueue::clearCurrent() {
  if (!current) return;
  rt::Ref<Recipe> r = current->recipe;
  dispatchProgress(1);
  getNext();
  dispatchUpdate(0);
  if (hasEventListener(CLEAR_CURRENT))
    dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CLEAR_CURRENT, rt::Dynamic(r)));
}

bool SmeltQueue::handleTick(double delta) {
  structure::IFuelable* f = owner();
  const double m = f->getMultiplier();
  if (!isSmeltingAt(m)) return false;
  rt::Ref<SmeltItem> item = current;
  if (item->fuel == 0) rt::throwString("Cannot smelt a complete action!");
  // A delta that is no number or negative does no work.
  double work = m * delta;
  if (!(work > 0)) work = 0;

  int32_t t;
  if (work >= item->fuel) {
    // Work beyond the end of the unit is lost.
    t = item->fuel;
  } else {
    // The whole part is worked off now and the rest saved in `partial`. With 2.75 per tick, the
    // first tick does 2 and keeps 0.75; the second reaches 1.5, so it does 3 and keeps 0.5. As
    // `work` is below `fuel` here, the extra 1 cannot take `t` beyond `fuel`.
    t = static_cast<int32_t>(std::floor(work));
    item->partial += work - t;
    if (item->partial >= 1) {
      item->partial -= 1;
      t += 1;
    }
  }

  // Fuel is paid as the rounded-up need falls, not per tick. At speed 25, going from 125 to 124
  // work leaves the need at 5 and burns nothing, reaching 100 burns 1, and one large tick from 110
  // to 60 takes it from 5 to 3 and burns 2.
  const int32_t before = unitsFor(item->fuel, item->fuel_speed);
  item->fuel = std::max(0, item->fuel - t);
  if (item->hasEventListener(SmeltItem::UPDATE_PERCENT))
    item->dispatchEvent(rt::make<rt::Event>(SmeltItem::UPDATE_PERCENT));
  const int32_t after = unitsFor(item->fuel, item->fuel_speed);
  if (after != before && f->getMaxFuel() > 0) {
    // What the stock cannot pay is not owed: the queue stalls on an empty
    // stock until it is refuelled.
    const int32_t owed = before - after;
    const int32_t burn = std::min(owed, f->getFuel());
    if (burn > 0) f->useFuel(burn);
  }
  if (item->fuel == 0) onComplete(item);
  // Asks the unit just worked on, so a finished one reports 1 even though `current` may already be
  // a fresh unit.
  dispatchProgress(item->progress());
  return true;
}

void SmeltQueue::fireProgress() {
  // A queue that stands still reports 1, also when it is stalled with a unit half done.
  dispatchProgress(isSmelting() ? current->progress() : 1);
}

void SmeltQueue::addSmeltItem(const rt::Ref<Recipe>& recipe, int32_t count) {
  if (count <= 0) return;
  if (!recipe) rt::throwNullReference();
  queue->set(recipe, addCapped(queue->get(recipe), count));
  // An idle queue starts at once: adding 3 leaves 2 waiting and 1 in `current`, while the event
  // below still names all 3.
  if (!current) getNext();
  dispatchUpdate(0);
  if (hasEventListener(SmeltEvent::ADD_ITEMS))
    dispatchEvent(rt::make<SmeltEvent>(SmeltEvent::ADD_ITEMS, recipe, count, !craft));
}

void SmeltQueue::clearComplete() {
  // The recipes announced are the ones the list held, whatever the
  // registry holds by now.
  std::vector<std::pair<rt::Ref<Recipe>, int32_t>> held;
  held.reserve(complete->array->size());
  for (const rt::Ref<Recipe>& r : complete->array->items()) held.emplace_back(r, complete->get(r));
  complete->clear();
  dispatchUpdate(0);
  for (const auto& [r, n] : held)
    if (hasEventListener(SmeltEvent::REMOVE_ITEMS))
      dispatchEvent(rt::make<SmeltEvent>(SmeltEvent::REMOVE_ITEMS, r, n, craft));
}

int32_t SmeltQueue::removeItems(const rt::Ref<Recipe>& recipe, int32_t amount, bool side) {
  if (!recipe) rt::throwNullReference();
  const rt::Ref<RecipeList>& list = side == craft ? complete : queue;
  const int32_t before = list->get(recipe);
  // The 64-bit difference cannot overflow, and the clamp stops at what is held: taking 5 from 3
  // stores 0 and returns 3. A unit already in `current` is out of reach here.
  const int64_t wanted = static_cast<int64_t>(before) - amount;
  list->set(recipe, static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, 0x7FFFFFFF)));
  const int32_t n = before - list->get(recipe);
  if (n >= 1) {
    dispatchUpdate(0);
    if (hasEventListener(SmeltEvent::REMOVE_ITEMS))
      dispatchEvent(rt::make<SmeltEvent>(SmeltEvent::REMOVE_ITEMS, recipe, n, side));
  }
  return n;
}

rt::Ref<MapIterator> SmeltQueue::getComplete() { return rt::make<MapIterator>(complete, craft); }

rt::Ref<MapIterator> SmeltQueue::getIncomplete() { return rt::make<MapIterator>(queue, !craft); }

void SmeltQueue::copyFrom(const rt::Ref<SmeltQueue>& other) {
  if (!other) rt::throwNullReference();
  if (other->current) {
    // A new unit, so that the two queues do not work off the same object. The remaining work is
    // copied, `partial` is not.
    current = rt::make<SmeltItem>(other->current->recipe);
    current->fuel = other->current->fuel;
  } else {
    current = nullptr;
  }
  queue->copyFrom(other->queue);
  complete->copyFrom(other->complete);
}

void SmeltQueue::write(const rt::Ref<rt::io::Output>& out) {
  queue->write(out);
  complete->write(out);
  SmeltItem::write(out, current);
}

int32_t SmeltQueue::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  if (version >= LISTS_VERSION) {
    queue->read(in);
    complete->read(in);
    current = SmeltItem::read(in, version);
    return -1;
  }
  // The older layout: every unit in order, then the index of the current one.
  const int32_t n = in->readByte();
  std::vector<rt::Ref<SmeltItem>> items;
  items.reserve(static_cast<size_t>(n));
  // A recipe that is not registered gives null but keeps its slot, so the index read next still
  // points to the right unit.
  for (int32_t i = 0; i < n; ++i) items.push_back(SmeltItem::read(in, version));
  int32_t c = in->readByte();
  queue->clear();
  complete->clear();
  // Units before the index are finished, the one at it is current, those after it wait: with n = 4
  // and c = 1, unit 0 is finished and units 2 and 3 wait. An index at or past the end means all
  // are finished.
  if (c < n) {
    current = items[static_cast<size_t>(c)];
  } else {
    c = n;
    current = nullptr;
  }
  for (int32_t i = 0; i < c; ++i)
    if (const auto& it = items[static_cast<size_t>(i)]) complete->set(it->recipe, addCapped(complete->get(it->recipe), 1));
  // Going forward puts each new kind in front, so the earliest stays at the back and runs next.
  // Units of one kind are merged: A, B, A becomes 2 of A, then 1 of B.
  for (int32_t i = c + 1; i < n; ++i)
    if (const auto& it = items[static_cast<size_t>(i)]) queue->set(it->recipe, addCapped(queue->get(it->recipe), 1));
  if (version < FUEL_VERSION) return in->readUInt16();
  return -1;
}

// Draws among the finished recipes that create an item, each with the same chance whatever its
// count.
rt::Ref<ItemInfo> SmeltQueue::getNextItem() {
  std::vector<rt::Ref<ItemInfo>> made;
  for (const rt::Ref<Recipe>& r : complete->array->items())
    if (r && r->creates && r->creates->item) made.push_back(r->creates->item);
  if (made.empty()) return nullptr;
  double u = random ? random->call({}).toFloat() : rt::Math::random();
  if (!(u >= 0)) u = 0;
  // With 3 items, 0.5 gives floor(1.5) = 1; a source returning exactly 1 would give 3, which the
  // minimum brings back to 2.
  const size_t at = std::min(made.size() - 1, static_cast<size_t>(std::floor(u * static_cast<double>(made.size()))));
  return made[at];
}

}  // namespace mining::item

RT_REGISTER(mining::item::SmeltQueue, "com.tamsinvoll.mining.item.SmeltQueue", rt::EventDispatcher)
void mining::item::SmeltQueue::__reflect(rt::ClassBuilder<mining::item::SmeltQueue>& b) {
  using T = mining::item::SmeltQueue;
  b.ctor<rt::Ref<rt::Object>, bool>()
      .property("fuelable", &T::get_fuelable, &T::set_fuelable)
      .field("craft", &T::craft)
      .field("queue", &T::queue)
      .field("current", &T::current)
      .field("complete", &T::complete)
      .staticField("random", &T::random)
      .staticValue("UPDATE", rt::Dynamic(rt::String("update")))
      .staticValue("PROGRESS", rt::Dynamic(rt::String("progress")))
      .staticValue("CLEAR_CURRENT", rt::Dynamic(rt::String("clear_current")))
      .method("clear", &T::clear)
      .method("isSmelting", &T::isSmelting, rt::opt(rt::Dynamic()))
      .method("getCount", &T::getCount)
      .method("getNext", &T::getNext)
      .method("onComplete", &T::onComplete)
      .method("clearCurrent", &T::clearCurrent)
      .method("handleTick", &T::handleTick)
      .method("fireProgress", &T::fireProgress)
      .method("addSmeltItem", &T::addSmeltItem)
      .method("clearComplete", &T::clearComplete)
      .method("removeItems", &T::removeItems)
      .method("getComplete", &T::getComplete)
      .method("getIncomplete", &T::getIncomplete)
      .method("getCurrent", &T::getCurrent)
      .method("copyFrom", &T::copyFrom)
      .method("write", &T::write)
      .method("read", &T::read)
      .method("getNextItem", &T::getNextItem);
}

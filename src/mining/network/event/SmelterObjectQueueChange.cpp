/*
 * Replays a queue change on a placed smelting object. The kind picks between queueing units,
 * removing them list by list and ending the unit in progress. Removal runs through SmeltRemoval,
 * which empties the lists and settles fuel but leaves the unit in progress where it is, reporting
 * by its result that this unit was taken. The queue then has to be moved on here, with the events
 * its listeners expect.
 */
#include "mining/network/event/SmelterObjectQueueChange.hpp"

#include <algorithm>
#include <cstdint>

#include "mining/item/SmeltItem.hpp"
#include "mining/network/event/SmeltRemoval.hpp"
#include "mining/network/event/WireU16.hpp"
#include "mining/world/SmelterObject.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::network::event {


bool SmelterObjectQueueChange::isValid() {
  auto smelter = rt::as<world::SmelterObject>(object);
  // REM_CURRENT is the highest kind, so it doubles as the upper bound; a new kind above it would
  // be rejected until this check is widened.
  return smelter && smelter->queue && recipe && type >= 0 && type <= REM_CURRENT;
}

void SmelterObjectQueueChange::execute(IConnection* /*connection*/) {
  auto smelter = rt::as<world::SmelterObject>(object);
  if (!smelter || !smelter->queue) return;
  const rt::Ref<item::SmeltQueue>& q = smelter->queue;
  switch (type) {
    case ADD:
      q->addSmeltItem(recipe, count);
      break;
    case REM:
      remove(q, false);
      break;
    case REM_DONE:
      remove(q, true);
      break;
    case REM_CURRENT:
      // This copy may already be working on something else. The removal then starts at the side
      // opposite `craft`, which counts as taken back, so fuel is refunded. When the recipe
      // matches, the unit is ended without settling fuel.
      if (q->current && q->current->recipe == recipe)
        finishCurrent(q);
      else
        remove(q, !q->craft);
      break;
    default:
      break;
  }
}

void SmelterObjectQueueChange::finishCurrent(const rt::Ref<item::SmeltQueue>& q) {
  // Kept before getNext moves the queue on, because CLEAR_CURRENT must name the recipe that ended,
  // not the one that follows.
  const rt::Ref<item::Recipe> done = q->current ? q->current->recipe : nullptr;
  q->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(item::SmeltQueue::PROGRESS, 1.0));
  q->getNext();
  q->dispatchEvent(rt::make<orvexfl::events::IntEvent>(item::SmeltQueue::UPDATE, 0));
  q->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(item::SmeltQueue::CLEAR_CURRENT, done));
}

void SmelterObjectQueueChange::remove(const rt::Ref<item::SmeltQueue>& q, bool side) {
  auto smelter = rt::as<world::SmelterObject>(object);
  if (!smelter || !q || !recipe) return;
  // With count 5, three units in the chosen list and a matching unit in progress, four are taken
  // and the other list is asked for one. Had the list held all five, the result would be false and
  // the unit in progress would keep working.
  if (SmeltRemoval::remove(*smelter, *q, recipe, count, side) && q->current) finishCurrent(q);
}

void SmelterObjectQueueChange::write(const rt::Ref<rt::io::Output>& out, const Users& /*users*/) {
  writeHeader(out);
  out->writeStr(recipe ? recipe->id : rt::String());
  WireU16::write(out, count, "SmelterObjectQueueChange", "count");
  // A type past the byte is no kind of change anyway: sent as the invalid 255.
  out->writeByte(type >= 0 && type <= 0xFF ? type : 0xFF);
}

void SmelterObjectQueueChange::read(const rt::Ref<rt::io::Input>& in, const Users& /*users*/) {
  readHeader(in);
  // The fields must be read in the order write sends them.
  recipe = item::Recipe::get(in->readStr());
  count = in->readUInt16();
  type = in->readByte();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SmelterObjectQueueChange,
            "com.tamsinvoll.mining.network.event.SmelterObjectQueueChange", mining::network::event::ObjectNetworkEvent)
void mining::network::event::SmelterObjectQueueChange::__reflect(rt::ClassBuilder<SmelterObjectQueueChange>& b) {
  using E = SmelterObjectQueueChange;
  // By name: (object, recipe, count, type).
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<mining::item::Recipe>, int32_t, int32_t>()
      .field("recipe", &E::recipe)
      .field("count", &E::count)
      .field("type", &E::type)
      .method("remove", &E::remove)
      .staticValue("CODE", E::CODE)
      .staticValue("ADD", E::ADD)
      .staticValue("REM", E::REM)
      .staticValue("REM_DONE", E::REM_DONE)
      .staticValue("REM_CURRENT", E::REM_CURRENT);
}

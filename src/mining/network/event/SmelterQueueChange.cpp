#include "mining/network/event/SmelterQueueChange.hpp"

#include <algorithm>
#include <cstdint>

#include "mining/item/SmeltItem.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/structure/Smelter.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

namespace {
// The fuel units still owed for the unit's remaining work, rounded up.
int32_t unitsOwed(const rt::Ref<item::SmeltItem>& unit) {
  if (unit->fuel <= 0) return 0;
  return static_cast<int32_t>((static_cast<int64_t>(unit->fuel) + unit->fuel_speed - 1) / unit->fuel_speed);
}

int32_t times(int32_t cost, int32_t n) {
  return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(cost) * n, 0, INT32_MAX));
}
}  // namespace

bool SmelterQueueChange::isValid() {
  auto smelter = rt::as<structure::Smelter>(structure);
  return smelter && smelter->queue && recipe && type >= 0 && type < 4;
}

void SmelterQueueChange::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  StructureNetworkEvent::write(out, users);
  out->writeStr(recipe ? recipe->id : rt::String());
  out->writeUInt16(std::clamp(count, 0, MAX_COUNT));
  out->writeByte(type);
}

void SmelterQueueChange::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  StructureNetworkEvent::read(in, users);
  recipe = item::Recipe::get(in->readStr());
  count = in->readUInt16();
  type = in->readByte();
}

void SmelterQueueChange::execute(IConnection*) {
  auto smelter = rt::as<structure::Smelter>(structure);
  if (!smelter || !smelter->queue || !recipe) return;
  rt::Ref<item::SmeltQueue> queue = smelter->queue;
  switch (type) {
    case ADD:
      queue->addSmeltItem(recipe, count);
      break;
    case REM:
      remove(queue, false);
      break;
    case REM_DONE:
      remove(queue, true);
      break;
    case REM_CURRENT:
      if (queue->current && queue->current->recipe.get() == recipe.get())
        queue->clearCurrent();
      else
        remove(queue, !queue->craft);
      break;
    default:
      break;
  }
}

void SmelterQueueChange::remove(const rt::Ref<item::SmeltQueue>& queue, bool done) {
  auto smelter = rt::as<structure::Smelter>(structure);
  if (!smelter || !queue || !recipe) return;
  // The first list is the pending one when `done` differs from `craft`.
  const bool fromComplete = done == queue->craft;
  int32_t removed = queue->removeItems(recipe, count, done);
  if (removed >= count) return;

  bool clearCurrent = false;
  if (rt::Ref<item::SmeltItem> unit = queue->current; unit && unit->recipe.get() == recipe.get()) {
    ++removed;
    clearCurrent = true;
    // A unit without a fuel speed burns nothing while it works, so it owes
    // and has spent nothing.
    if (unit->fuel_speed > 0) {
      const int32_t owed = unitsOwed(unit);
      if (fromComplete)
        smelter->useFuel(owed);
      else
        smelter->addFuel(std::max(0, unit->fuel_cost - owed));
    }
  }

  if (removed < count) {
    const int32_t m = queue->removeItems(recipe, count - removed, !done);
    if (m > 0) {
      const int32_t cost = times(item::SmeltItem::getFuelCost(recipe), m);
      if (fromComplete)
        smelter->useFuel(cost);
      else
        smelter->addFuel(cost);
    }
  }

  if (clearCurrent && queue->current) queue->clearCurrent();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SmelterQueueChange, "com.tamsinvoll.mining.network.event.SmelterQueueChange",
            mining::network::event::StructureNetworkEvent)
void mining::network::event::SmelterQueueChange::__reflect(rt::ClassBuilder<SmelterQueueChange>& b) {
  using E = SmelterQueueChange;
  b.ctor<rt::Ref<mining::structure::Structure>, rt::Ref<mining::item::Recipe>, int32_t, int32_t>()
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

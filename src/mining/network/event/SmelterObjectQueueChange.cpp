#include "mining/network/event/SmelterObjectQueueChange.hpp"

#include <algorithm>
#include <cmath>

#include "mining/item/SmeltItem.hpp"
#include "mining/world/SmelterObject.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::network::event {

bool SmelterObjectQueueChange::isValid() {
  return rt::as<world::SmelterObject>(object) != nullptr && recipe != nullptr && type >= 0 && type <= REM_CURRENT;
}

void SmelterObjectQueueChange::execute(IConnection* connection) {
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
  const rt::Ref<item::Recipe> done = q->current ? q->current->recipe : nullptr;
  q->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(item::SmeltQueue::PROGRESS, 1.0));
  q->getNext();
  q->dispatchEvent(rt::make<orvexfl::events::IntEvent>(item::SmeltQueue::UPDATE, 0));
  q->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(item::SmeltQueue::CLEAR_CURRENT, done));
}

void SmelterObjectQueueChange::remove(const rt::Ref<item::SmeltQueue>& q, bool side) {
  auto smelter = rt::as<world::SmelterObject>(object);
  int32_t removed = q->removeItems(recipe, count, side);
  if (removed >= count) return;
  bool finish = false;
  if (q->current && q->current->recipe == recipe) {
    ++removed;
    finish = true;
    const rt::Ref<item::SmeltItem>& cur = q->current;
    const int32_t burned =
        cur->fuel_speed > 0 ? static_cast<int32_t>(std::ceil(static_cast<double>(cur->fuel) / cur->fuel_speed)) : 0;
    if (smelter) {
      if (side == q->craft)
        smelter->useFuel(burned);
      else
        smelter->addFuel(std::max(0, cur->fuel_cost - burned));
    }
  }
  if (removed < count) {
    const int32_t more = q->removeItems(recipe, count - removed, !side);
    if (more > 0 && smelter) {
      const int32_t cost = item::SmeltItem::getFuelCost(recipe) * more;
      if (side == q->craft)
        smelter->useFuel(cost);
      else
        smelter->addFuel(cost);
    }
  }
  if (finish && q->current) finishCurrent(q);
}

void SmelterObjectQueueChange::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  writeHeader(out);
  out->writeStr(recipe ? recipe->id : rt::String());
  out->writeUInt16(std::clamp(count, 0, 0xFFFF));
  out->writeByte(std::clamp(type, 0, 0xFF));
}

void SmelterObjectQueueChange::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  readHeader(in);
  const rt::String id = in->readStr();
  recipe = id.isNull() ? nullptr : item::Recipe::get(id);
  count = in->readUInt16();
  type = in->readByte();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SmelterObjectQueueChange,
            "com.tamsinvoll.mining.network.event.SmelterObjectQueueChange", mining::network::event::ObjectNetworkEvent)
void mining::network::event::SmelterObjectQueueChange::__reflect(rt::ClassBuilder<SmelterObjectQueueChange>& b) {
  using E = SmelterObjectQueueChange;
  b.ctor<>()
      .field("recipe", &E::recipe)
      .field("count", &E::count)
      .field("type", &E::type)
      .method("remove", &E::remove);
}

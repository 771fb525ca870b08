/*
 * Replays a queue change on a smelter structure. Control runs from execute, by kind, either
 * straight to the queue or through remove, which shares its list and fuel arithmetic with the
 * placed smelting object by way of SmeltRemoval. That helper never clears the unit in progress
 * itself, so both paths that end it finish with the queue's clearCurrent.
 */
#include "mining/network/event/SmelterQueueChange.hpp"

#include <algorithm>
#include <cstdint>

#include "mining/item/SmeltItem.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/network/event/SmeltRemoval.hpp"
#include "mining/structure/Smelter.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {


bool SmelterQueueChange::isValid() {
  auto smelter = rt::as<structure::Smelter>(structure);
  return smelter && smelter->queue && recipe && type >= 0 && type < 4;
}

void SmelterQueueChange::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  StructureNetworkEvent::write(out, users);
  out->writeStr(recipe ? recipe->id : rt::String());
  // Clamping keeps an oversized count large: 70000 goes out as 65533, where cutting it to 16 bits
  // would give 4464.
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
  // A local reference, so the whole change works on one queue object.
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
      // Recipes are compared by identity. If this copy is processing another recipe, `count` units
      // are taken back instead, beginning with the list opposite `craft`, and their fuel is
      // refunded.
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
  // True from the helper means the unit in progress was needed to reach `count` and its fuel is
  // already settled. For count 2 with one unit in the list, the unit in progress is the second and
  // is cleared here; with two in the list it stays.
  if (SmeltRemoval::remove(*smelter, *queue, recipe, count, done) && queue->current) queue->clearCurrent();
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

/*
 * Stores the given collection and registers the class, whose reflected constructor takes no
 * argument, so loot is then set as a field.
 */
#include "mining/renderer/LootHolder.hpp"

#include "mining/renderer/CollectLoot.hpp"

namespace mining::renderer {

LootHolder::LootHolder(const rt::Ref<CollectLoot>& l) : loot(l) {}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::LootHolder, "com.tamsinvoll.mining.renderer.LootHolder", platform::display::Sprite)
void mining::renderer::LootHolder::__reflect(rt::ClassBuilder<LootHolder>& b) {
  b.ctor<>().field("loot", &LootHolder::loot);
}

#include "mining/structure/Storehouse.hpp"

#include "mining/item/Inventory.hpp"

namespace mining::structure {

Storehouse::Storehouse(rt::Ref<StructureInfo> i, int32_t x, int32_t y) : Structure(std::move(i), x, y) {
  inventory = rt::Dynamic(rt::make<mining::item::Inventory>());
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Storehouse, "com.tamsinvoll.mining.structure.Storehouse",
            mining::structure::Structure)
void mining::structure::Storehouse::__reflect(rt::ClassBuilder<mining::structure::Storehouse>& b) { b.ctor<>(); }

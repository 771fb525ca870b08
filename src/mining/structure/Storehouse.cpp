#include "mining/structure/Storehouse.hpp"

namespace mining::structure {

Storehouse::Storehouse(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

bool Storehouse::hasInventory() { return true; }

bool Storehouse::canReadInventory(int32_t version) {
  if (info && info->xml && info->xml->exists(rt::String("includeInventory"))) return Structure::canReadInventory(version);
  return version > 33;
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Storehouse, "com.tamsinvoll.mining.structure.Storehouse",
            mining::structure::Structure)
void mining::structure::Storehouse::__reflect(rt::ClassBuilder<mining::structure::Storehouse>& b) {
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>();
}

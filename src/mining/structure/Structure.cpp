#include "mining/structure/Structure.hpp"

namespace mining::structure {

rt::Dynamic Structure::accessInventory() { return inventory; }

}  // namespace mining::structure

RT_REGISTER(mining::structure::Structure, "com.tamsinvoll.mining.structure.Structure", orvex::pack::Boundable)
void mining::structure::Structure::__reflect(rt::ClassBuilder<mining::structure::Structure>& b) {
  using S = mining::structure::Structure;
  b.ctor<>().field("inventory", &S::inventory).method("accessInventory", &S::accessInventory);
}

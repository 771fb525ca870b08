/*
 * Registers the pair with the runtime: a two-argument constructor and both values as fields open
 * to scripts.
 */
#include "orvex/common/Pair.hpp"

#include "runtime/ClassBuilder.hpp"

namespace orvex::common {

RT_REGISTER(Pair, "com.tamsinvoll.orvex.common.Pair", rt::Object)
void Pair::__reflect(rt::ClassBuilder<Pair>& b) {
  b.ctor<rt::Dynamic, rt::Dynamic>().field("first", &Pair::first).field("second", &Pair::second);
}

}  // namespace orvex::common

#include "runtime/IntMap.hpp"

#include "runtime/ClassBuilder.hpp"

namespace rt {

template <>
RT_REGISTER(IntMap<Dynamic>, "IntMap", MapBase)
template <>
void IntMap<Dynamic>::__reflect(ClassBuilder<IntMap<Dynamic>>& b) {
  b.ctor<>();  // the members are MapBase's
}

}  // namespace rt

#include "runtime/EnumMap.hpp"

#include "runtime/ClassBuilder.hpp"

namespace rt {

template <>
RT_REGISTER(EnumMap<Dynamic>, "EnumValueMap", MapBase)
template <>
void EnumMap<Dynamic>::__reflect(ClassBuilder<EnumMap<Dynamic>>& b) {
  b.ctor<>();  // the members are MapBase's
}

}  // namespace rt

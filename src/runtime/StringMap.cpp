#include "runtime/StringMap.hpp"

#include "runtime/ClassBuilder.hpp"

namespace rt {

template <>
RT_REGISTER(StringMap<Dynamic>, "StringMap", MapBase)
template <>
void StringMap<Dynamic>::__reflect(ClassBuilder<StringMap<Dynamic>>& b) {
  b.ctor<>();  // the members are MapBase's
}

}  // namespace rt

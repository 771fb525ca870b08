/*
 * Supplies the hash and equality that ObjectMap's table probes with, and registers the class
 * record that maps of every value type share.
 */
#include "runtime/ObjectMap.hpp"

#include <bit>
#include <cmath>

#include "runtime/ClassBuilder.hpp"

namespace rt {

size_t objectKeyHash(const Dynamic& k) noexcept {
  switch (k.kind()) {
    case Kind::Null: return 0;
    case Kind::Bool: return k.rawBool() ? 1 : 2;
    case Kind::Int:
    case Kind::Float:
    case Kind::Int64: {
      // Numbers equal under == must hash alike: hash whole values as integers.
      double d = k.toFloat();
      // The range test keeps the cast defined; -0.0 becomes 0 like 0, while 2.5, infinities and
      // NaN go on to hash by their bits.
      if (d == std::floor(d) && d > -9.2233720368547758e18 && d < 9.2233720368547758e18)
        return static_cast<size_t>(static_cast<int64_t>(d));
      return std::bit_cast<uint64_t>(d);
    }
    case Kind::String: return k.rawString().hashCode();
    case Kind::Object: return reinterpret_cast<size_t>(k.object());
  }
  return 0;
}

bool objectKeyEq(const Dynamic& a, const Dynamic& b) noexcept {
  // Identity has to decide as soon as either side is an object, because objects hash by address.
  if (a.isObject() || b.isObject()) return a.object() == b.object();
  return a == b;
}

template <>
RT_REGISTER(ObjectMap<Dynamic>, "ObjectMap", MapBase)
template <>
void ObjectMap<Dynamic>::__reflect(ClassBuilder<ObjectMap<Dynamic>>& b) {
  b.ctor<>();  // the members are MapBase's
}

}  // namespace rt

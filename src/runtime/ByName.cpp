/*
 * Rejects a null target before dispatch, so every by-name call fails the same way.
 */
#include "runtime/ByName.hpp"

#include "runtime/Throw.hpp"

namespace rt {

Dynamic ByName::call(const Dynamic& o, Atom name, std::initializer_list<Dynamic> args, bool* found) {
  if (o.isNull()) throwNullReference();
  return Reflect::callField(o, name, Args(args.begin(), args.size()), found);
}

}  // namespace rt

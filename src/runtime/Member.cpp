/*
 * Supplies the defaults for reflected members: methods read as bound functions, other kinds as
 * null, and writes throw.
 */
#include "runtime/Member.hpp"

#include "runtime/BoundMethod.hpp"
#include "runtime/Throw.hpp"

namespace rt {

Dynamic Member::get(Object* self) const {
  if (kind == MemberKind::Method) return Dynamic(make<BoundMethod>(self, this));
  return Dynamic();
}

void Member::set(Object*, const Dynamic&) const { throwString("Invalid field:" + name.str()); }

Dynamic Member::call(Object* self, Args args) const {
  // Read through getProperty, so a getter can supply the function.
  Dynamic f = getProperty(self);
  return callFunction(f, args);
}

}  // namespace rt

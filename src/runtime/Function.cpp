/*
 * Calls a dynamic value as a function once its kind is checked, and registers the Function class.
 */
#include "runtime/Function.hpp"

#include "runtime/ClassBuilder.hpp"
#include "runtime/Throw.hpp"

namespace rt {

Dynamic callFunction(const Dynamic& fn, Args args) {
  Object* o = fn.object();
  if (!o) {
    // Non-object values also give no object here, so null is tested first to get its own error.
    if (fn.isNull()) throwNullFunction();
    throwString("Not a function: " + fn.toString());
  }
  if (o->__kind() != ObjKind::Function) throwString("Not a function: " + fn.toString());
  // The unchecked cast relies on only Function subclasses reporting ObjKind::Function.
  return static_cast<Function*>(o)->call(args);
}

RT_REGISTER(Function, "Function", Object)
void Function::__reflect(ClassBuilder<Function>&) {}

}  // namespace rt

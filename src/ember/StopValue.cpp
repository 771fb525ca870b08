/*
 * The base constructor fills in __STOP, so the throwing __set override never blocks that first
 * value.
 */
#include "ember/StopValue.hpp"

#include "runtime/Throw.hpp"

namespace ember {

StopValue::StopValue(const char* what) : rt::Anon({{rt::Atom("__STOP"), rt::Dynamic(rt::String(what))}}) {}

void StopValue::__set(rt::Atom name, const rt::Dynamic&, bool) { rt::throwString("Invalid field:" + name.str()); }

}  // namespace ember

/*
 * Calls the two iterator methods through reflection, with a shared helper that turns a null
 * iterator or an absent method into an exception.
 */
#include "orvex/common/IteratorCalls.hpp"

#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace orvex::common {

namespace {

rt::Dynamic callByName(const rt::Dynamic& it, const rt::Atom& name) {
  if (it.isNull()) rt::throwNullReference();
  bool found = false;
  rt::Dynamic r = rt::Reflect::callField(it, name, rt::Args(), &found);
  // Tested apart from r, because a method that exists may itself return null.
  if (!found) rt::throwNullFunction();
  return r;
}

}  // namespace

bool iteratorHasNext(const rt::Dynamic& it) {
  static const rt::Atom name("hasNext");
  return callByName(it, name).toBool();
}

rt::Dynamic iteratorNext(const rt::Dynamic& it) {
  static const rt::Atom name("next");
  return callByName(it, name);
}

}  // namespace orvex::common

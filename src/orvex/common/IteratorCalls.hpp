#pragma once
// Calls of hasNext/next by name on a wrapped iterator (any object answering
// them: a collection's iterator, a script record, one of the iterators here).
// A null iterator throws "Null Object Reference", one without the method
// "Null Function Pointer".

#include "runtime/Dynamic.hpp"

namespace orvex::common {

bool iteratorHasNext(const rt::Dynamic& it);
rt::Dynamic iteratorNext(const rt::Dynamic& it);

}  // namespace orvex::common

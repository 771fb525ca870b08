/*
 * Registers the key and value record for reflection, with its two-argument constructor and both
 * fields by name.
 */
#include "orvex/common/Entry.hpp"

#include "runtime/ClassBuilder.hpp"

namespace orvex::common {

RT_REGISTER(Entry, "com.tamsinvoll.orvex.common.Entry", rt::Object)
void Entry::__reflect(rt::ClassBuilder<Entry>& b) {
  b.ctor<rt::Dynamic, rt::Dynamic>().field("key", &Entry::key).field("value", &Entry::value);
}

}  // namespace orvex::common

#pragma once
// The texts of a list of observable values joined with a delimiter. Follows
// every member while it has an "updated" listener of its own (see Mutable).

#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Array.hpp"

namespace orvex::common::mutables {

class ListMutable : public Mutable {
 public:
  RT_CLASS(ListMutable)

  // A null delimiter means "".
  explicit ListMutable(rt::Ref<rt::Array<rt::Ref<Mutable>>> list, rt::String delim = "");

  rt::Ref<rt::Array<rt::Ref<Mutable>>> list;
  rt::String delim;

  // Each member's get() as text ("null" for null), delim between them; an
  // empty list gives "".
  rt::Dynamic getValue() override;
  void handleEvent(const rt::Ref<rt::Event>& event);
  void addEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool useCapture = false,
                        int priority = 0, bool useWeakReference = false) override;
  void removeEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener,
                           bool useCapture = false) override;
};

}  // namespace orvex::common::mutables

/*
 * Appends a fixed suffix to the text of a source and caches the result in the base class. An
 * announcement from the source runs handleEvent, which empties that cache, and the text is built
 * again on the next get().
 */
#include "orvex/common/mutable/Concat.hpp"

#include <utility>

namespace orvex::common::mutables {

Concat::Concat(rt::Ref<Mutable> first, rt::String second) : first(std::move(first)), second(std::move(second)) {}

rt::Dynamic Concat::getValue() { return first->get().toString() + second; }

void Concat::handleEvent(const rt::Ref<rt::Event>&) { update(); }

void Concat::addEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool, int, bool) {
  if (addPlainListener(type, listener)) {
    first->addEventListener(UPDATED, rt::bind(this, &Concat::handleEvent));
    // While nothing listened, the source could change unnoticed, so a text cached then may be
    // stale. This drops it, and the listener just registered hears the announcement.
    update();
  }
}

void Concat::removeEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool) {
  if (removePlainListener(type, listener)) first->removeEventListener(UPDATED, rt::bind(this, &Concat::handleEvent));
}

}  // namespace orvex::common::mutables

RT_REGISTER(orvex::common::mutables::Concat, "com.tamsinvoll.orvex.common.mutable.Concat",
            orvex::common::mutables::Mutable)
void orvex::common::mutables::Concat::__reflect(rt::ClassBuilder<Concat>& b) {
  b.ctor<rt::Ref<Mutable>, rt::String>()
      .field("first", &Concat::first)
      .field("second", &Concat::second)
      .method("handleEvent", &Concat::handleEvent);
}

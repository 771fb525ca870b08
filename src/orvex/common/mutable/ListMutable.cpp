/*
 * Joins the texts of a list of values into one cached text. An announcement from a followed member
 * empties the cache through handleEvent, and the next get() walks the whole list again.
 */
#include "orvex/common/mutable/ListMutable.hpp"

#include <string>
#include <utility>

namespace orvex::common::mutables {

ListMutable::ListMutable(rt::Ref<rt::Array<rt::Ref<Mutable>>> list, rt::String delim)
    : list(std::move(list)), delim(delim.isNull() ? rt::String("") : std::move(delim)) {}

rt::Dynamic ListMutable::getValue() {
  std::string out;
  const auto& items = list->items();
  for (size_t i = 0; i < items.size(); ++i) {
    // The delimiter goes before each member except the first, so three members get two. Null is
    // tested again because delim is a public field that can be changed after construction.
    if (i) out.append(delim.isNull() ? std::string_view() : delim.view());
    out.append(items[i]->get().toString().view());
  }
  return rt::String(out);
}

void ListMutable::handleEvent(const rt::Ref<rt::Event>&) { update(); }

void ListMutable::addEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool, int, bool) {
  if (addPlainListener(type, listener)) {
    for (const rt::Ref<Mutable>& m : list->items()) m->addEventListener(UPDATED, rt::bind(this, &ListMutable::handleEvent));
    // A derived member gaining its first listener in the loop announces at once and already
    // triggers update() here. Plain members stay silent when subscribed, so this call is what
    // drops a stale text for them.
    update();
  }
}

void ListMutable::removeEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool) {
  if (removePlainListener(type, listener))
    for (const rt::Ref<Mutable>& m : list->items())
      m->removeEventListener(UPDATED, rt::bind(this, &ListMutable::handleEvent));
}

}  // namespace orvex::common::mutables

RT_REGISTER(orvex::common::mutables::ListMutable, "com.tamsinvoll.orvex.common.mutable.ListMutable",
            orvex::common::mutables::Mutable)
void orvex::common::mutables::ListMutable::__reflect(rt::ClassBuilder<ListMutable>& b) {
  b.ctor<rt::Ref<rt::Array<rt::Ref<Mutable>>>, rt::String>()
      .field("list", &ListMutable::list)
      .field("delim", &ListMutable::delim)
      .method("handleEvent", &ListMutable::handleEvent);
}

/*
 * Fills a template text from a table of parameters and caches the result. Both the template and
 * the parameters are read through get() at the moment of computing, and only an announcement from
 * the template reaches handleEvent to empty the cache.
 */
#include "orvex/common/mutable/MutableTemplate.hpp"

#include <utility>

namespace orvex::common::mutables {

MutableTemplate::MutableTemplate(rt::Ref<Mutable> m, rt::Ref<rt::StringMap<rt::Ref<Mutable>>> t)
    : mutable_(std::move(m)), templates(std::move(t)) {}

rt::Dynamic MutableTemplate::getValue() {
  rt::String text = mutable_->get().toString();
  const auto& table = templates->table();
  // Replacements run one after another on the growing result, so inserted text is searched for the
  // keys still to come. With {a} giving "{b}" and {b} giving "x", the template "{a}" ends as "x"
  // if {a} is visited first, otherwise as "{b}".
  for (const auto& e : table) text = text.replace(e.key, e.value->get().toString());
  return text;
}

void MutableTemplate::handleEvent(const rt::Ref<rt::Event>&) { update(); }

void MutableTemplate::addEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool, int,
                                       bool) {
  if (addPlainListener(type, listener)) {
    mutable_->addEventListener(UPDATED, rt::bind(this, &MutableTemplate::handleEvent));
    // Also picks up parameter changes made since the text was last cached.
    update();
  }
}

void MutableTemplate::removeEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool) {
  if (removePlainListener(type, listener))
    mutable_->removeEventListener(UPDATED, rt::bind(this, &MutableTemplate::handleEvent));
}

}  // namespace orvex::common::mutables

RT_REGISTER(orvex::common::mutables::MutableTemplate, "com.tamsinvoll.orvex.common.mutable.MutableTemplate",
            orvex::common::mutables::Mutable)
void orvex::common::mutables::MutableTemplate::__reflect(rt::ClassBuilder<MutableTemplate>& b) {
  b.ctor<rt::Ref<Mutable>, rt::Ref<rt::StringMap<rt::Ref<Mutable>>>>()
      .field("mutable", &MutableTemplate::mutable_)
      .field("templates", &MutableTemplate::templates)
      .method("handleEvent", &MutableTemplate::handleEvent);
}

/*
 * Builds a text on demand from another Mutable and passes that source's changes on. getValue()
 * reads the source and the table anew on each call and stores no result here. Once a listener is
 * added, handleEvent() is attached to the source's UPDATED event, so a change there runs update()
 * here.
 */
#include "orvex/common/mutable/MutableTemplateStatic.hpp"

#include <utility>

namespace orvex::common::mutables {

MutableTemplateStatic::MutableTemplateStatic(rt::Ref<Mutable> m, rt::Ref<rt::StringMap<rt::Dynamic>> t)
    : mutable_(std::move(m)), templates(std::move(t)) {}

rt::Dynamic MutableTemplateStatic::getValue() {
  rt::String text = mutable_->get().toString();
  const auto& table = templates->table();
  // Replacements run one after another in table order, each on the previous result, so an inserted
  // value can itself be replaced: with a giving "b" and b giving "c", visiting a first turns "a"
  // into "c".
  for (const auto& e : table) text = text.replace(e.key, e.value.toString());
  return text;
}

rt::String MutableTemplateStatic::toString() { return __string.isNull() ? Mutable::toString() : __string; }

void MutableTemplateStatic::handleEvent(const rt::Ref<rt::Event>&) { update(); }

void MutableTemplateStatic::addEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool, int,
                                             bool) {
  // The source is hooked only when addPlainListener() returns true.
  if (addPlainListener(type, listener)) {
    mutable_->addEventListener(UPDATED, rt::bind(this, &MutableTemplateStatic::handleEvent));
    update();
  }
}

void MutableTemplateStatic::removeEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool) {
  if (removePlainListener(type, listener))
    mutable_->removeEventListener(UPDATED, rt::bind(this, &MutableTemplateStatic::handleEvent));
}

}  // namespace orvex::common::mutables

RT_REGISTER(orvex::common::mutables::MutableTemplateStatic,
            "com.tamsinvoll.orvex.common.mutable.MutableTemplateStatic", orvex::common::mutables::Mutable)
void orvex::common::mutables::MutableTemplateStatic::__reflect(rt::ClassBuilder<MutableTemplateStatic>& b) {
  b.ctor<rt::Ref<Mutable>, rt::Ref<rt::StringMap<rt::Dynamic>>>()
      .field("mutable", &MutableTemplateStatic::mutable_)
      .field("templates", &MutableTemplateStatic::templates)
      .field("__string", &MutableTemplateStatic::__string)
      .method("handleEvent", &MutableTemplateStatic::handleEvent);
}

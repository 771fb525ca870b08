#pragma once
// A template text whose placeholders are filled from observable parameters:
// the text of `mutable` with every occurrence of each key of `templates`
// replaced by that parameter's current text. A key is the literal
// placeholder ("{item}"); there is no syntax of its own.
//
// Follows only the template text, not the parameters: a parameter's new text
// is taken up the next time the template recomputes (after the template text
// announces, or after update()).

#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/StringMap.hpp"

namespace orvex::common::mutables {

class MutableTemplate : public Mutable {
 public:
  RT_CLASS(MutableTemplate)

  MutableTemplate(rt::Ref<Mutable> mutable_, rt::Ref<rt::StringMap<rt::Ref<Mutable>>> templates);

  rt::Ref<Mutable> mutable_;  // "mutable" by name
  rt::Ref<rt::StringMap<rt::Ref<Mutable>>> templates;

  rt::Dynamic getValue() override;
  void handleEvent(const rt::Ref<rt::Event>& event);
  void addEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool useCapture = false,
                        int priority = 0, bool useWeakReference = false) override;
  void removeEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener,
                           bool useCapture = false) override;
};

}  // namespace orvex::common::mutables

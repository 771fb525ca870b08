#pragma once
// A template text whose placeholders are filled from fixed values (texts or
// numbers): the text of `mutable` with every occurrence of each key of
// `templates` replaced by the value's text. Follows the template text like
// MutableTemplate.
//
// `__string`, when set, is what toString() gives instead of the value's
// text: the language tables put the text reference there from which they
// built the template, so the template turns back into that reference.

#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/StringMap.hpp"

namespace orvex::common::mutables {

class MutableTemplateStatic : public Mutable {
 public:
  RT_CLASS(MutableTemplateStatic)

  MutableTemplateStatic(rt::Ref<Mutable> mutable_, rt::Ref<rt::StringMap<rt::Dynamic>> templates);

  rt::Ref<Mutable> mutable_;  // "mutable" by name
  rt::Ref<rt::StringMap<rt::Dynamic>> templates;
  rt::String __string;

  rt::Dynamic getValue() override;
  rt::String toString() override;
  void handleEvent(const rt::Ref<rt::Event>& event);
  void addEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool useCapture = false,
                        int priority = 0, bool useWeakReference = false) override;
  void removeEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener,
                           bool useCapture = false) override;
};

}  // namespace orvex::common::mutables

#pragma once
// The text of an observable value followed by a fixed text. Follows `first`
// while it has an "updated" listener of its own (see Mutable).

#include "orvex/common/mutable/Mutable.hpp"

namespace orvex::common::mutables {

class Concat : public Mutable {
 public:
  RT_CLASS(Concat)

  Concat(rt::Ref<Mutable> first, rt::String second);

  rt::Ref<Mutable> first;
  rt::String second;

  // first.get() as text, then second; a null part is written "null".
  rt::Dynamic getValue() override;
  // A source announced: update() (the event is not read).
  void handleEvent(const rt::Ref<rt::Event>& event);
  void addEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool useCapture = false,
                        int priority = 0, bool useWeakReference = false) override;
  void removeEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener,
                           bool useCapture = false) override;
};

}  // namespace orvex::common::mutables

#pragma once
// An item's display name as an observable text over `parent` (the
// definition's language text) and `name` (the custom name, a parameter text,
// or null): the parent's text when the custom name is null, empty or ends
// with its first "&"; otherwise the part after the first "&", or all of it
// when it holds none.
//
// It listens to its parent only while it has "updated" listeners of its own
// and forwards the parent's change only while no custom name is set.

#include "orvex/common/mutable/Mutable.hpp"

namespace mining::item {

class ItemMutable : public orvex::common::mutables::Mutable {
 public:
  RT_CLASS(ItemMutable)

  ItemMutable() = default;
  ItemMutable(rt::Ref<orvex::common::mutables::Mutable> parent, rt::String name);

  rt::Ref<orvex::common::mutables::Mutable> parent;
  rt::String name;

  void addEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool useCapture = false,
                        int priority = 0, bool useWeakReference = false) override;
  void removeEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener,
                           bool useCapture = false) override;
  rt::Dynamic getValue() override;
  // The parent announced: update() when no custom name is set.
  void handleEvent(const rt::Ref<rt::Event>& event);
};

}  // namespace mining::item

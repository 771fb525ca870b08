#pragma once
// The announcement of a change in the controls screen's working bindings,
// dispatched on the screen as "key_changed": `key` names the action whose
// binding changed (null: the whole page changed, after a page switch or a
// reset), `value` is the action's new key (null while the action is being
// captured or when it has no key). It neither bubbles nor can be cancelled.

#include "orvexfl/controls/AbstractKey.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"

namespace mining::ui {

class KeyEvent : public rt::Event {
 public:
  RT_CLASS(KeyEvent)

  static inline const rt::Atom KEY_CHANGED{"key_changed"};

  explicit KeyEvent(rt::Atom type, const rt::String& key = rt::String(),
                    const rt::Ref<orvexfl::bindings::AbstractKey>& value = nullptr);
  explicit KeyEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::String key;
  rt::Ref<orvexfl::bindings::AbstractKey> value;
};

}  // namespace mining::ui

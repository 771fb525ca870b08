/*
 * Carries an action's name and its new key to listeners, with both bubbling and cancelling
 * switched off in the base constructor.
 */
#include "mining/ui/KeyEvent.hpp"

namespace mining::ui {

KeyEvent::KeyEvent(rt::Atom type, const rt::String& key, const rt::Ref<orvexfl::bindings::AbstractKey>& value)
    : rt::Event(type, false, false), key(key), value(value) {}

}  // namespace mining::ui

RT_REGISTER(mining::ui::KeyEvent, "com.tamsinvoll.mining.ui.KeyEvent", rt::Event)
void mining::ui::KeyEvent::__reflect(rt::ClassBuilder<KeyEvent>& b) {
  // Only the type is required. KEY_CHANGED is exposed as a string, while C++ code uses the Atom of
  // the same text, so the two must stay equal.
  b.ctor<rt::Atom, rt::String, rt::Ref<orvexfl::bindings::AbstractKey>>(rt::opt(rt::String()),
                                                                    rt::opt(rt::Ref<orvexfl::bindings::AbstractKey>()))
      .field("key", &KeyEvent::key)
      .field("value", &KeyEvent::value)
      .staticValue("KEY_CHANGED", rt::Dynamic(rt::String("key_changed")));
}

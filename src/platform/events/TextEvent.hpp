#pragma once
// Typed text ("textInput"): the characters the keyboard produced, already
// composed by the input method, as UTF-8. The stage sends it to the object
// that holds the keyboard focus (the stage when nothing does); it bubbles.

#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace platform::events {

class TextEvent : public rt::Event {
 public:
  RT_CLASS(TextEvent)

  static inline const rt::Atom TEXT_INPUT{"textInput"};

  explicit TextEvent(rt::Atom type, bool bubbles = true, bool cancelable = false, rt::String text = "");
  explicit TextEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::String text;

  rt::Ref<rt::Event> clone() override;
};

}  // namespace platform::events

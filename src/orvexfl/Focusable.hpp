#pragma once
// Something that can hold the keyboard focus of the application
// (Application::setFocus): it is told when it gains the focus, with the key
// event that moved it there or null, and when it loses it. An interface; its
// class record is "com.tamsinvoll.orvexfl.Focusable".

#include "platform/events/KeyboardEvent.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl {

class Focusable {
 public:
  virtual ~Focusable() = default;

  virtual void gainFocus(const rt::Ref<platform::events::KeyboardEvent>& event) = 0;
  virtual void loseFocus() = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<Focusable>& b);
};

}  // namespace orvexfl

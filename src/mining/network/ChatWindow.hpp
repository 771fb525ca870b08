#pragma once
// The chat window's shared state: the word replacements of the data ("chat"
// elements: "replace" -> "with") and the chat lines of the session.
// Interim: the window itself is not built: `toggle` logs that and shows nothing.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Array.hpp"
#include "runtime/StringMap.hpp"

namespace mining::network {

class ChatWindow : public rt::Object {
 public:
  RT_CLASS(ChatWindow)

  // Typed words and what they become.
  static rt::Ref<rt::StringMap<rt::String>> replace;
  // The chat lines kept for the session; null when none.
  static rt::Ref<rt::Array<rt::String>> lines;
  // The window, null while none exists.
  static rt::Ref<rt::Object> instance;
  // Creates the window on first use and shows or hides it.
  static void toggle();
  // Empties the window's list.
  static void __clear();

 private:
  ChatWindow() = default;
};

}  // namespace mining::network

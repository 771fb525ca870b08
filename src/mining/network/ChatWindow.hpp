#pragma once
// The chat window's shared state: the word replacements of the data ("chat"
// elements: "replace" -> "with") and the chat lines of the session.
// Interim: the window itself is not built: `toggle` logs that and shows nothing;
// `open` keeps the text the input is to start with in `input` (for when the
// window is shown) and logs the same; `receiveMessage` keeps each line as text
// in `lines`, the latest 32.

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
  // The text the window's input starts with when it is shown, or null.
  static rt::String input;
  // Opens the window with the input prefilled with `text`.
  static void open(const rt::String& text);
  // The most lines kept while no window shows them.
  static constexpr int32_t BACKLOG = 32;
  // A chat line from `name` (null: a notice of the game) with `message`. A
  // whisper is marked with the "whisper" text of "multiplayer", its "{name}"
  // the sender.
  static void receiveMessage(const rt::String& name, const rt::String& message, bool whisper = false);
  // Empties the window's list.
  static void __clear();

 private:
  ChatWindow() = default;
};

}  // namespace mining::network

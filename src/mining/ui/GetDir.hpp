#pragma once
// The direction prompt: a text, then the player picks "up", "down", "left"
// or "right"; the function gets the direction chosen, once.
//
// Interim: nothing is drawn; the prompt keeps its text and function and
// answers `choose(dir)` (the function, then close) and `close` (nothing
// chosen). While a test has set `opened`, every prompt made is appended.

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class GetDir : public platform::display::Sprite {
 public:
  RT_CLASS(GetDir)

  GetDir(const rt::Dynamic& text, const rt::Ref<rt::Function>& onChoose);
  explicit GetDir(rt::EmptyTag) {}

  rt::Dynamic text;
  rt::Ref<rt::Function> onChoose;

  void choose(const rt::String& dir);
  void close();

  static rt::Ref<rt::Array<rt::Ref<GetDir>>> opened;
};

}  // namespace mining::ui

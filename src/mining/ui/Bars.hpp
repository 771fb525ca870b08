#pragma once
// A vertical stack of HUD bars. A new bar takes the stack's base line and
// every bar already in the stack moves up one row (9 pixels) when the new
// bar is visible; when a bar shows or hides later, the bars listed before it
// (those above it) move up or down one row, so visible bars stay packed.

#include <cstdint>
#include <vector>

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class Bars : public platform::display::Sprite {
 public:
  RT_CLASS(Bars)

  static constexpr int32_t ROW = 9;

  // The container is the application's display container; the stack does
  // not use it.
  explicit Bars(const rt::Ref<rt::Object>& container = nullptr);
  explicit Bars(rt::EmptyTag) {}

  // Adds `bar` at the base line (y 0).
  void addBar(const rt::Ref<platform::display::DisplayObject>& bar);
  // Moves the bars listed before `bar` after its visibility changed.
  void updateVisible(const rt::Ref<platform::display::DisplayObject>& bar);
  // The bars in the order they were added.
  const std::vector<rt::Ref<platform::display::DisplayObject>>& getBars() const { return stack_; }
  int32_t numBars() const { return static_cast<int32_t>(stack_.size()); }
  rt::Ref<platform::display::DisplayObject> getBar(int32_t i) const;

 private:
  std::vector<rt::Ref<platform::display::DisplayObject>> stack_;
};

}  // namespace mining::ui

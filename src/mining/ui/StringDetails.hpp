#pragma once
// A pane that shows one string of game markup on a window-frame background
// (the new-game and option lists): inner width _width - 8 at a margin of 4,
// then the lines of the optional `additional` function; _height = last y + 4.
// The same string twice (or null twice) draws once; null hides the pane.

#include <cstdint>

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class StringDetails : public platform::display::Sprite {
 public:
  RT_CLASS(StringDetails)

  explicit StringDetails(int32_t width);
  explicit StringDetails(rt::EmptyTag) {}

  int32_t _width = 0;
  int32_t _height = 0;
  rt::String info;

  void setInfo(const rt::String& string, double scale = 1.0, const rt::Ref<rt::Function>& additional = nullptr);
  double addAdditional(const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double width, double x,
                       double y);
};

}  // namespace mining::ui

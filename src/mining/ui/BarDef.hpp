#pragma once
// A status-bar definition of the data ("bar" elements): its tile name and colour.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class BarDef : public rt::Object {
 public:
  RT_CLASS(BarDef)

  BarDef(const rt::String& tile, int32_t color) : tile(tile), color(color) {}
  explicit BarDef(rt::EmptyTag) {}

  rt::String tile;
  int32_t color = 0;
};

}  // namespace mining::ui

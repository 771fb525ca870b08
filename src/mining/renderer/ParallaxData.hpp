#pragma once
// `_Parallax.Data`: one tile image a background layer has been asked to draw,
// kept until the layer's `finish` batches all of them: the sheet (`b`), the
// cell of the sheet (`x`, `y`), the pixel position in the layer (`offX`,
// `offY`), the edge it is pinned to ("left", "right" or null) and whether it
// repeats horizontally.

#include <cstdint>

#include "orvexfl/AutoTileBitmap.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"

namespace mining::renderer::_Parallax {

class Data : public rt::Object {
 public:
  RT_CLASS(Data)

  Data(const rt::Ref<orvexfl::AutoTileBitmap>& b, int32_t x, int32_t y, int32_t offX, int32_t offY,
       const rt::String& cap, bool loop)
      : b(b), x(x), y(y), offX(offX), offY(offY), cap(cap), loop(loop) {}
  explicit Data(rt::EmptyTag) {}

  rt::Ref<orvexfl::AutoTileBitmap> b;
  int32_t x = 0;
  int32_t y = 0;
  int32_t offX = 0;
  int32_t offY = 0;
  rt::String cap;
  bool loop = true;
};

}  // namespace mining::renderer::_Parallax

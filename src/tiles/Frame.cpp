/*
 * Exposes the frame to reflection; the constructor's type list must match the parameter order in
 * the header, with `visible` third and `glow` last.
 */
#include "tiles/Frame.hpp"

RT_REGISTER(tiles::Frame, "com.tamsinvoll.tiles.Frame", rt::Object)
void tiles::Frame::__reflect(rt::ClassBuilder<Frame>& b) {
  using F = Frame;
  b.ctor<int32_t, int32_t, bool, int32_t, int32_t, int32_t, int32_t, bool>()
      .field("x", &F::x)
      .field("y", &F::y)
      .field("visible", &F::visible)
      .field("offsetX", &F::offsetX)
      .field("offsetY", &F::offsetY)
      .field("parentX", &F::parentX)
      .field("parentY", &F::parentY)
      .field("glow", &F::glow);
}

/*
 * Registers the frame class for access by name: its constructor from three integers and its
 * fields.
 */
#include "orvexfl/TileFrame.hpp"

RT_REGISTER(orvexfl::TileFrame, "com.tamsinvoll.orvexfl._AutoTileBitmap.TileFrame", rt::Object)
void orvexfl::TileFrame::__reflect(rt::ClassBuilder<TileFrame>& b) {
  b.ctor<int32_t, int32_t, int32_t>()
      .field("id", &TileFrame::id)
      .field("offsetX", &TileFrame::offsetX)
      .field("offsetY", &TileFrame::offsetY);
}

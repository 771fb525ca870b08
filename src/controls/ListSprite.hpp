#pragma once
// The plain list: a sprite that lays items out in `cols` columns, row after
// row, without clipping or scrolling, and registers every clickable item
// with a selection handler's column set so that keys, gamepad and pointer
// reach it. A row's height is its tallest item; items are never moved once
// placed; x uses the placing renderer's width, so items of one row line up
// only when their renderers agree on it.
//
// addItem(handler, data, count = 1, renderer = null (the list's own)) takes
// the next cell (a null item still takes it and its height still counts),
// and for a made item adds it last, registers it with
// handler.clickables.addClickable(item, this list, count) when it is a
// Clickable, and then takes count - 1 more cells with the list's own
// renderer and null data.

#include <cstdint>

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace controls {

class ClickableHandler;

class ListSprite : public platform::display::Sprite {
 public:
  RT_CLASS(ListSprite)

  ListSprite(const rt::Ref<rt::Object>& renderer, int32_t rows, int32_t cols);
  explicit ListSprite(rt::EmptyTag) {}

  int32_t rows = 0;
  int32_t cols = 0;
  rt::Ref<rt::Object> renderer;  // a ListItemRenderer object
  double offsetX = 0;
  double offsetY = 0;
  double curHeight = 0;
  double rowHeight = 0;
  int32_t curCol = -1;

  rt::Ref<platform::display::DisplayObject> addItem(const rt::Ref<ClickableHandler>& handler, const rt::Dynamic& data,
                                                    int32_t count = 1, const rt::Ref<rt::Object>& renderer = nullptr);
};

}  // namespace controls

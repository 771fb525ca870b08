/*
 * Each addItem call advances a forward-only cursor, makes the item there and registers it if
 * clickable. `rows` is stored but not read during placement, so items beyond that many rows are
 * simply laid out lower down.
 */
#include "controls/ListSprite.hpp"

#include "controls/ClickableHandler.hpp"
#include "controls/Clickable.hpp"
#include "controls/ListItemRenderer.hpp"
#include "runtime/Throw.hpp"

namespace controls {

ListSprite::ListSprite(const rt::Ref<rt::Object>& r, int32_t rows, int32_t cols) : rows(rows), cols(cols), renderer(r) {}

rt::Ref<platform::display::DisplayObject> ListSprite::addItem(const rt::Ref<ClickableHandler>& handler,
                                                             const rt::Dynamic& data, int32_t count,
                                                             const rt::Ref<rt::Object>& r) {
  // With neither renderer set, heightOf below throws, by which time the cursor has already moved.
  const rt::Ref<rt::Object>& use = r ? r : renderer;
  curCol += 1;
  // With 2 columns and items 20 and 30 high, the third item wraps to column 0 and curHeight rises
  // by 30, the taller of the two.
  if (curCol >= cols) {
    curCol = 0;
    curHeight += rowHeight;
    rowHeight = 0;
  }
  const double h = ListItemRenderer::heightOf(use, data);
  if (h > rowHeight) rowHeight = h;
  const double w = ListItemRenderer::widthOf(use);
  // The offsets enter only here, so curHeight counts from the first row's top: with offsetX 4 and
  // width 50, column 1 lies at x = 54.
  rt::Ref<platform::display::DisplayObject> item = ListItemRenderer::createOf(use, data, offsetX + w * curCol,
                                                                            curHeight + offsetY);
  if (item) {
    addChild(item);
    if (Clickable::of(item) || Clickable::__staticClass().isInstance(item.get())) {
      // Only clickable items need a handler; plain ones may be added with a null one.
      if (!handler || !handler->clickables) rt::throwString("Null Object Reference");
      handler->clickables->addClickable(item, rt::Ref<platform::display::DisplayObjectContainer>(this), count);
    }
    // Unlike ListGrid's empty spanned cells, these ask the list's own renderer with null data, so
    // they can raise the row height and even make items.
    for (int32_t i = 1; i < count; ++i) addItem(handler, rt::Dynamic());
  }
  return item;
}

}  // namespace controls

RT_REGISTER(controls::ListSprite, "com.tamsinvoll.controls.ListSprite", platform::display::Sprite)
void controls::ListSprite::__reflect(rt::ClassBuilder<ListSprite>& b) {
  using L = ListSprite;
  b.ctor<rt::Ref<rt::Object>, int32_t, int32_t>()
      .field("rows", &L::rows)
      .field("cols", &L::cols)
      .field("renderer", &L::renderer)
      .field("offsetX", &L::offsetX)
      .field("offsetY", &L::offsetY)
      .field("curHeight", &L::curHeight)
      .field("rowHeight", &L::rowHeight)
      .field("curCol", &L::curCol)
      .method("addItem", &L::addItem, rt::opt(1), rt::opt(rt::Ref<rt::Object>()));
}

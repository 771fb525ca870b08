/*
 * Connects a grid's selection and hit testing to the scroll position of the list that owns it.
 * Selection changes go out to the list as scroll requests, while bounds and first-row queries read
 * the list's current offset and size. Every query locks the weak list reference first and falls
 * back to a neutral answer when the list is gone.
 */
#include "controls/scroll/ScrollClickableColumns.hpp"

#include "controls/Clickable.hpp"
#include "controls/ListItemRenderer.hpp"
#include "controls/ScrollList.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "platform/geom/Rectangle.hpp"

namespace controls::scroll {

ScrollClickableColumns::ScrollClickableColumns(const rt::Ref<ScrollList>& l) : list(l) {}

void ScrollClickableColumns::changeSelected(const rt::Ref<rt::Object>& clickable, int32_t) {
  rt::Ref<ScrollList> l = list.lock();
  if (!l || !clickable) return;
  l->ensureVisible(Clickable::posOf(clickable));
}

bool ScrollClickableColumns::inBounds(int32_t, const rt::Ref<platform::geom::Point>& p) {
  rt::Ref<ScrollList> l = list.lock();
  if (!l || !p) return false;
  // Two columns of width 50 with a 6 pixel bar give 100 + 6 - 3 = 103, so x = 102 is inside and x
  // = 103 is not.
  const double right = l->cols * ListItemRenderer::widthOf(l->renderer) + Scrollbar::uiWidth() - 3;
  // Adding the content's offset turns grid y into viewport y: with the content at -40, grid y 45
  // becomes 5.
  const double y = p->y + l->list->get_y();
  return p->x >= 0 && p->x < right && 0 < y && y < l->viewportHeight;
}

int32_t ScrollClickableColumns::getYOffset(int32_t) {
  rt::Ref<ScrollList> l = list.lock();
  if (!l || !l->list) return 0;
  // The content's y goes negative as it scrolls, so -40 asks for the row at 40.
  return l->list->rowAt(-l->list->get_y());
}

bool ScrollClickableColumns::canSelect(int32_t, const rt::Ref<rt::Object>&) { return true; }

rt::Ref<ScrollList> ScrollClickableColumns::get_list() const { return list.lock(); }
rt::Ref<ScrollList> ScrollClickableColumns::set_list(const rt::Ref<ScrollList>& v) {
  list = v;
  return v;
}

}  // namespace controls::scroll

RT_REGISTER(controls::scroll::ScrollClickableColumns, "com.tamsinvoll.controls.scroll.ScrollClickableColumns",
            controls::ArrayClickableColumns)
void controls::scroll::ScrollClickableColumns::__reflect(rt::ClassBuilder<ScrollClickableColumns>& b) {
  using C = ScrollClickableColumns;
  b.ctor<rt::Ref<ScrollList>>()
      .property("list", &C::get_list, &C::set_list)
      .method("changeSelected", &C::changeSelected)
      .method("inBounds", &C::inBounds)
      .method("getYOffset", &C::getYOffset)
      .method("canSelect", &C::canSelect);
}

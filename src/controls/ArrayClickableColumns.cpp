/*
 * Sorts controls into columns by comparing the x of their bounds, and into rows by comparing y.
 * addClickable finds or makes the column for a control, then hands over to fireAdd, which repeats
 * the control in the further columns it spans and notifies the listener. Two parallel arrays hold
 * the columns and their parents, so each insertion into one is matched at the same index in the
 * other.
 */
#include "controls/ArrayClickableColumns.hpp"

#include "controls/Clickable.hpp"
#include "controls/ClickableHandler.hpp"

namespace controls {

using platform::display::DisplayObjectContainer;

ArrayClickableColumns::ArrayClickableColumns()
    : clickables(rt::make<rt::Array<rt::Ref<ClickableList>>>()),
      parents(rt::make<rt::Array<rt::Ref<DisplayObjectContainer>>>()) {}

int32_t ArrayClickableColumns::getCount() { return clickables->length(); }

rt::Ref<DisplayObjectContainer> ArrayClickableColumns::getParent(int32_t column) { return parents->get(column); }

rt::Ref<ClickableList> ArrayClickableColumns::get(int32_t column) { return clickables->get(column); }

// Empties both arrays in place and together; the listener stays set and is not called.
void ArrayClickableColumns::clear() {
  clickables->items().clear();
  parents->items().clear();
}

void ArrayClickableColumns::setAddListener(const rt::Ref<rt::Function>& l) { listener = l; }

void ArrayClickableColumns::addClickable(const rt::Ref<rt::Object>& clickable,
                                         const rt::Ref<DisplayObjectContainer>& parent, int32_t span) {
  rt::Ref<platform::geom::Rectangle> p = Clickable::posOf(clickable);
  std::vector<rt::Ref<ClickableList>>& cols = clickables->items();
  for (size_t i = 0; i < cols.size(); ++i) {
    // A column's x is read from its first control each time, so an empty column could not be
    // compared here.
    const double x = Clickable::posOf(cols[i]->get(0))->x;
    // With columns at x 10 and 200, a control at 100 passes index 0 and gets a new column at index
    // 1, moving the old one to 2. Returning at once matters, since the insertion has shifted the
    // columns being walked.
    if (x > p->x) {
      clickables->insert(static_cast<int32_t>(i), rt::make<ClickableList>(std::vector<rt::Ref<rt::Object>>{clickable}));
      parents->insert(static_cast<int32_t>(i), parent);
      fireAdd(clickable, parent, static_cast<int32_t>(i), span);
      return;
    }
    // Exact comparison of doubles: a control at 10.5 does not join a column at 10. The parent
    // passed in is not stored when the column already exists.
    if (x == p->x) {
      // Lists add their rows top to bottom: a control below the column's
      // last one goes to its end without a search.
      const int32_t n = cols[i]->length();
      // Strictly below: a control level with the last row still goes through lower_bound.
      const bool below = n > 0 && p->y > Clickable::posOf(cols[i]->get(n - 1))->y;
      cols[i]->insert(below ? n : ClickableHandler::lower_bound(cols[i], p->y), clickable);
      fireAdd(clickable, parent, static_cast<int32_t>(i), span);
      return;
    }
  }
  clickables->push(rt::make<ClickableList>(std::vector<rt::Ref<rt::Object>>{clickable}));
  parents->push(parent);
  fireAdd(clickable, parent, clickables->length() - 1, span);
}

void ArrayClickableColumns::fireAdd(const rt::Ref<rt::Object>& clickable,
                                    const rt::Ref<DisplayObjectContainer>& parent, int32_t column, int32_t span) {
  if (span > 1) {
    // The count is taken before the loop adds columns. With 2 columns, a control placed in column
    // 1 with span 3 makes new ones at 2 and then 3, each holding just that control.
    const int32_t n = clickables->length();
    const double y = Clickable::posOf(clickable)->y;
    for (int32_t j = column + 1; j < column + span; ++j) {
      if (j < n) {
        rt::Ref<ClickableList> col = clickables->get(j);
        col->insert(ClickableHandler::lower_bound(col, y), clickable);
      } else {
        const int32_t at = std::min(j, clickables->length());
        clickables->insert(at, rt::make<ClickableList>(std::vector<rt::Ref<rt::Object>>{clickable}));
        parents->insert(at, parent);
      }
    }
  }
  // Runs once per added control, whatever its span, after the further columns are filled. The
  // local reference keeps the function alive if the callback replaces the listener.
  if (rt::Ref<rt::Function> l = listener) l->call(rt::Args());
}

void ArrayClickableColumns::changeSelected(const rt::Ref<rt::Object>&, int32_t) {}

bool ArrayClickableColumns::inBounds(int32_t, const rt::Ref<platform::geom::Point>&) { return true; }

int32_t ArrayClickableColumns::getYOffset(int32_t) { return 0; }

// The null test must come first, because canSelectOf throws on null.
bool ArrayClickableColumns::canSelect(int32_t, const rt::Ref<rt::Object>& clickable) {
  // No control to ask (a move into an empty column): refused.
  return clickable && Clickable::canSelectOf(clickable);
}

}  // namespace controls

RT_REGISTER(controls::ArrayClickableColumns, "com.tamsinvoll.controls.ArrayClickableColumns", controls::ClickableColumns)
void controls::ArrayClickableColumns::__reflect(rt::ClassBuilder<ArrayClickableColumns>& b) {
  using C = ArrayClickableColumns;
  b.ctor<>()
      .field("clickables", &C::clickables)
      .field("parents", &C::parents)
      .field("listener", &C::listener)
      .method("fireAdd", &C::fireAdd);
}

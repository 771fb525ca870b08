/*
 * Presents several column sets as one by translating a global column number into a member and that
 * member's own column. The per-column operations go through locate and forward the result,
 * answering null, false, 0 or nothing for a column out of range. Counts are asked of the members
 * afresh each time, so a global number is valid only until some member gains or loses columns.
 * Added controls go into gap slots chosen by x, where sets are made on demand.
 */
#include "controls/CompoundClickableColumns.hpp"

#include "controls/ArrayClickableColumns.hpp"
#include "controls/Clickable.hpp"
#include "runtime/Anon.hpp"

namespace controls {

using platform::display::DisplayObjectContainer;

CompoundClickableColumns::CompoundClickableColumns(const rt::Ref<rt::Array<rt::Ref<ClickableColumns>>>& children,
                                                   const rt::Ref<rt::Array<double>>& leftPos)
    : columns(rt::make<rt::Array<rt::Ref<ClickableColumns>>>()), leftPos(leftPos) {
  columns->push(nullptr);
  if (children)
    for (const rt::Ref<ClickableColumns>& c : children->items()) {
      columns->push(c);
      columns->push(nullptr);
    }
}

// Walks the members, subtracting each count until the rest falls inside one. With columns [null, A
// of 2, null, B of 3, null], column 3 leaves rest 1 after A and gives {B, 1, 3}; column 5 runs off
// the end and gives no child. The child pointer does not own: it holds only while `columns` keeps
// the member.
CompoundClickableColumns::Entry CompoundClickableColumns::locate(int32_t column) {
  if (column < 0) return {};
  int32_t rest = column;
  const std::vector<rt::Ref<ClickableColumns>>& cs = columns->items();
  for (size_t i = 0; i < cs.size(); ++i) {
    if (!cs[i]) continue;
    const int32_t k = cs[i]->getCount();
    if (rest < k) return {cs[i].get(), rest, static_cast<int32_t>(i)};
    rest -= k;
  }
  return {};
}

rt::Dynamic CompoundClickableColumns::getColumn(int32_t column) {
  Entry e = locate(column);
  if (!e.child) return rt::Dynamic();
  return rt::Dynamic(rt::anon({{"child", rt::Dynamic(rt::Ref<rt::Object>(e.child))},
                               {"column", rt::Dynamic(e.column)},
                               {"index", rt::Dynamic(e.index)}}));
}

int32_t CompoundClickableColumns::getCount() {
  int32_t n = 0;
  for (const rt::Ref<ClickableColumns>& c : columns->items())
    if (c) n += c->getCount();
  return n;
}

rt::Ref<DisplayObjectContainer> CompoundClickableColumns::getParent(int32_t column) {
  Entry e = locate(column);
  return e.child ? e.child->getParent(e.column) : nullptr;
}

rt::Ref<ClickableList> CompoundClickableColumns::get(int32_t column) {
  Entry e = locate(column);
  return e.child ? e.child->get(e.column) : nullptr;
}

void CompoundClickableColumns::clear() {
  // Iterates over a copy, so that a callback which adds a control and changes `columns` cannot
  // invalidate the loop.
  for (const rt::Ref<ClickableColumns>& c : std::vector<rt::Ref<ClickableColumns>>(columns->items()))
    if (c) c->clear();
}

void CompoundClickableColumns::addClickable(const rt::Ref<rt::Object>& clickable,
                                            const rt::Ref<DisplayObjectContainer>& parent, int32_t span) {
  const double x = Clickable::posOf(clickable)->x;
  int32_t slot = columns->length() - 1;
  if (leftPos) {
    const std::vector<double>& splits = leftPos->items();
    // The first split at or right of x decides. With splits [100, 200], x = 100 goes to slot 0 and
    // 150 to slot 2, while 250 keeps the default last slot.
    for (size_t i = 0; i < splits.size(); ++i)
      if (splits[i] >= x) {
        slot = static_cast<int32_t>(2 * i);
        break;
      }
  }
  rt::Ref<ClickableColumns> target = columns->get(slot);
  if (!target) {
    target = rt::make<ArrayClickableColumns>();
    columns->set(slot, target);  // grows the list when the slot lies past its end
    // Set before the control is added, so that the new set has the listener from its first control
    // on.
    target->setAddListener(listener);
  }
  target->addClickable(clickable, parent, span);
}

void CompoundClickableColumns::changeSelected(const rt::Ref<rt::Object>& clickable, int32_t column) {
  Entry e = locate(column);
  if (e.child) e.child->changeSelected(clickable, e.column);
}

bool CompoundClickableColumns::inBounds(int32_t column, const rt::Ref<platform::geom::Point>& point) {
  Entry e = locate(column);
  return e.child && e.child->inBounds(e.column, point);
}

int32_t CompoundClickableColumns::getYOffset(int32_t column) {
  Entry e = locate(column);
  return e.child ? e.child->getYOffset(e.column) : 0;
}

void CompoundClickableColumns::setAddListener(const rt::Ref<rt::Function>& l) {
  // Remembered for the gap sets that addClickable makes later.
  listener = l;
  for (const rt::Ref<ClickableColumns>& c : std::vector<rt::Ref<ClickableColumns>>(columns->items()))
    if (c) c->setAddListener(l);
}

bool CompoundClickableColumns::canSelect(int32_t column, const rt::Ref<rt::Object>& clickable) {
  Entry e = locate(column);
  return e.child && e.child->canSelect(e.column, clickable);
}

}  // namespace controls

RT_REGISTER(controls::CompoundClickableColumns, "com.tamsinvoll.controls.CompoundClickableColumns",
            controls::ClickableColumns)
void controls::CompoundClickableColumns::__reflect(rt::ClassBuilder<CompoundClickableColumns>& b) {
  using C = CompoundClickableColumns;
  b.ctor<rt::Ref<rt::Array<rt::Ref<ClickableColumns>>>, rt::Ref<rt::Array<double>>>()
      .field("columns", &C::columns)
      .field("leftPos", &C::leftPos)
      .field("listener", &C::listener)
      .method("getColumn", &C::getColumn);
}

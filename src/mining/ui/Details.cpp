/*
 * Draws a list entry or a block of text into a pane and sizes the pane's frame to the result. Both
 * setInfo and setText hand their line-drawing callbacks to show, which passes a running y from one
 * block to the next and turns the last y into the height kept in _height. The member info
 * remembers what is drawn: setInfo compares against it to skip repeated work, and addTitle reads
 * it for the title, so it has to be set before show runs.
 */
#include "mining/ui/Details.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/WindowFactory.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/DrawableFactory.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/ByName.hpp"

namespace mining::ui {

namespace {

// Kept free on all four sides: a pane 200 wide gives its lines x 4 and a width of 192.
constexpr int32_t MARGIN = 4;

using Container = platform::display::DisplayObjectContainer;

// Null matches only null, two objects match by identity, and the remaining values compare by
// value. Two separate objects with equal contents therefore count as different entries and cause a
// redraw.
bool sameEntry(const rt::Dynamic& a, const rt::Dynamic& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  if (a.object() && b.object()) return a.object() == b.object();
  return a == b;
}

// Returns the y below the entry's lines. A script's addInfo that returns null counts as having
// drawn nothing, so the next block starts at the y passed in.
double addInfoOf(const rt::Dynamic& entry, const rt::Ref<Container>& pane, double width, double x, double y) {
  if (auto* i = dynamic_cast<item::InfoItem*>(entry.object())) return i->addInfo(pane, width, x, y);
  // Any other entry was put in the list by a script: it answers by name.
  static const rt::Atom kAddInfo("addInfo");
  rt::Dynamic r = rt::ByName::callScript(entry, kAddInfo, {rt::Dynamic(pane), rt::Dynamic(width), rt::Dynamic(x),
                                                           rt::Dynamic(y)});
  return r.isNull() ? y : r.toFloat();
}

}  // namespace

rt::Ref<TextItem> Details::TEXT_ITEM;

Details::Details(int32_t width) : _width(width) { set_visible(false); }

// Inserted at index 0 because the content is already in the pane when its height becomes known;
// appended, the frame would cover it.
void Details::addBackground(const rt::Ref<platform::display::Sprite>& pane, int32_t w, int32_t h) {
  if (rt::Ref<platform::display::DisplayObject> bg = WindowFactory::panel(w, h)) pane->addChildAt(bg, 0);
}

// Runs the callbacks in order, each starting at the y the one before returned. They finish before
// this returns, which is why callers may capture locals by reference. If the last y is 50.7, the
// height is 50 + 4 = 54.
int32_t Details::show(const rt::Ref<platform::display::Sprite>& pane, int32_t width, const Lines& lines,
                      const rt::Ref<rt::Function>& additional, const Lines& more) {
  // This takes out the previous frame too, so frames do not pile up over repeated shows.
  orvexfl::OrvexFL::removeAllChildren(pane);
  pane->set_visible(true);
  const double w = width - 2 * MARGIN;
  const double x = MARGIN;
  double y = lines(w, x, MARGIN);
  if (additional) {
    const rt::Dynamic next =
        rt::callFunction(rt::Dynamic(additional), {rt::Dynamic(pane), rt::Dynamic(w), rt::Dynamic(x), rt::Dynamic(y)});
    y = static_cast<double>(next.toInt());
  }
  if (more) y = more(w, x, y);
  const int32_t height = static_cast<int32_t>(y) + MARGIN;
  addBackground(pane, width, height);
  return height;
}

// Hiding returns before _height is assigned, so a hidden pane still reports the height of its last
// content.
void Details::setInfo(const rt::Dynamic& entry, const rt::Ref<rt::Function>& additional) {
  if (sameEntry(entry, info)) return;
  info = entry;
  if (entry.isNull()) {
    set_visible(false);
    return;
  }
  rt::Ref<platform::display::Sprite> self(this);
  _height = show(
      self, _width,
      [&](double w, double x, double y) { return addInfoOf(entry, self, w, x, addTitle(self, w, x, y)); },
      additional, [&](double w, double x, double y) { return addAdditional(self, w, x, y); });
}

// The centre uses whole-pixel halves of the width: at x 4 and width 192 it is 4 + 96 = 100. From y
// 4, a picture ending at 20.3 moves the next line to 21, while one ending at 12 leaves it at 16.
double Details::addTitle(const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double width, double x,
                         double y) {
  // The next line starts under the title's name and under its picture
  // (a 16-pixel icon is taller than the 12 of a name line).
  const double bottom =
      ItemRenderer::addItemCentered(sprite, info, x + static_cast<double>(static_cast<int32_t>(width) / 2), y);
  return std::max(y + 12, std::ceil(bottom));
}

// An override must return the y below what it drew, since the frame's height is computed from it.
// Returning y unchanged adds no room.
double Details::addAdditional(const rt::Ref<platform::display::DisplayObjectContainer>&, double, double, double y) {
  return y;
}

// Does not compare with what is shown, so each call redraws, even for the same text. A null colour
// means 0, and a null text is passed on as a null string.
void Details::setText(const rt::Ref<orvex::common::mutables::Mutable>& text, double scale, const rt::Dynamic& colour) {
  if (!TEXT_ITEM) TEXT_ITEM = rt::make<TextItem>();
  info = rt::Dynamic(TEXT_ITEM);
  rt::Ref<platform::display::Sprite> self(this);
  _height = show(self, _width, [&](double w, double x, double y) {
    // get() fills the observable's cached value from its current one when empty.
    const rt::String value = text ? text->get().toStringOrNull() : rt::String();
    return item::ItemInfo::addFormattedText(self, w, x, y, value, scale, colour.isNull() ? 0 : colour.toInt());
  });
}

void Details::setString(const rt::String& string, double scale, const rt::Dynamic& colour) {
  if (string.isNull()) {
    setInfo(rt::Dynamic(), nullptr);
    return;
  }
  setText(rt::make<orvex::common::mutables::Static>(rt::Dynamic(string)), scale, colour);
}

// Clearing info first keeps setInfo from seeing the same entry and returning early. The local copy
// keeps the entry alive meanwhile. With nothing shown, both sides are null and nothing happens.
void Details::refresh() {
  rt::Dynamic i = info;
  info = rt::Dynamic();
  setInfo(i, nullptr);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Details, "com.tamsinvoll.mining.ui.Details", platform::display::Sprite)
void mining::ui::Details::__reflect(rt::ClassBuilder<Details>& b) {
  using T = Details;
  // The optional arguments repeat the defaults declared in the header, so a change to one has to
  // be made in both.
  b.ctor<int32_t>()
      .field("_width", &T::_width)
      .field("_height", &T::_height)
      .field("info", &T::info)
      .staticField("TEXT_ITEM", &T::TEXT_ITEM)
      .method("setInfo", &T::setInfo, rt::opt(rt::Ref<rt::Function>()))
      .method("setText", &T::setText, rt::opt(1.0), rt::opt(rt::Dynamic()))
      .method("setString", &T::setString, rt::opt(1.0), rt::opt(rt::Dynamic()))
      .method("refresh", &T::refresh)
      .method("addTitle", &T::addTitle)
      .method("addAdditional", &T::addAdditional)
      .method("getWidth", &T::getWidth)
      .method("getHeight", &T::getHeight)
      .method("getInfo", &T::getInfo);
}

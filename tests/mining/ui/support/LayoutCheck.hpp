#pragma once
// A layout inspection of shown windows, in the coordinates of a space (the
// application's container: the game's 256 x 144 screen) and with what it
// finds written as lines that name the window, the object and the overflow
// in pixels of that space:
// - a text (a text sprite, or a font group of a formatted text) whose glyph
//   box leaves its plate, less `margin` at the left and right (a text may
//   reach the plate's top and bottom edge: descenders do): the
//   plate is the smallest visible non-text object drawn before the text in
//   its parent (or in an ancestor, the closest level that has one) whose
//   bounds hold the text's centre: the panel of a title tab, the skin of a
//   button, the frame of a cell; a text field's own backdrop lies on the
//   strip its window draws for it, and that strip is the plate; an option
//   row's label (right-aligned on its skin) may end at the skin's edge and
//   its descenders reach a pixel below it, as in a list's cells;
// - a visible object drawn past the screen's edges;
// - a text running over a picture beside it in the same container (an icon
//   that is not its plate; a formatted text's own inline pictures are part
//   of its lines);
// - a drawn part of a button or list row (its icon, its label, its count)
//   reaching past the button's skin, or for a list row without a frame past
//   its hover skin (every row of a list grid is such a cell): an icon
//   taller than its row, a label that wraps (an option row's value stands
//   beside its label: only the row's height holds it);
// - a text cut by the clip of the text field it is drawn in (a text
//   field's name whose descenders fall below the field); the clip of any
//   other scissor sprite (a list's viewport) only hides what lies past it,
//   and a text is measured by its part within;
// - a bitmap without pixels where a picture is shown, a title plate
//   without its title (a text the language tables lack), and a shown
//   button that draws nothing (no skin and no label, yet it takes the
//   focus);
// - a text on a text button's skin that runs into the skin's frame (see
//   `checkFramedLabel`), and a check box whose mark fills its box;
// - two parts of a window (its direct children) whose boxes cross, unless
//   one lies wholly inside the other (a part on the window's panel), and,
//   through `overlap`, any two named objects whose boxes cross.
// Invisible objects and those at alpha 0 (the hover skins) are passed by.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "controls/Button.hpp"
#include "controls/ListGrid.hpp"
#include "mining/ui/Checkbox.hpp"
#include "mining/ui/ChoiceOption.hpp"
#include "mining/ui/ListButton.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "mining/ui/StringButton.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvexfl/InnerText.hpp"
#include "orvexfl/ScissorSprite.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/ui/TextField.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"

namespace layoutcheck {

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
  bool empty() const { return width() <= 0 || height() <= 0; }
  bool holds(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

inline std::string px(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", std::round(v * 10) / 10);
  return b;
}

inline std::string textOf(const orvexfl::TextSprite& t) {
  if (!t.text) return std::string();
  rt::Dynamic v = t.text->get();
  return v.isNull() ? std::string() : v.toString().std();
}

class LayoutCheck {
 public:
  using DO = platform::display::DisplayObject;
  using DOC = platform::display::DisplayObjectContainer;

  LayoutCheck(const rt::Ref<DO>& space, double screenWidth, double screenHeight, double margin = 1)
      : space_(space), w_(screenWidth), h_(screenHeight), margin_(margin) {}

  // Inspects `root` and everything in it as the window called `window`.
  void check(const std::string& window, const rt::Ref<DO>& root) {
    window_ = window;
    root_ = root.get();
    walk(root);
    if (auto c = rt::as<DOC>(root)) {
      crossings(*c);
      emptyTabs(*c);
    }
  }

  // A finding when the boxes of `a` and `b` cross by more than a pixel.
  void overlap(const std::string& window, const std::string& aName, const rt::Ref<DO>& a, const std::string& bName,
               const rt::Ref<DO>& b) {
    if (!a || !b || !shown(*a) || !shown(*b)) return;
    const Box p = box(a), q = box(b);
    const double dx = std::min(p.right, q.right) - std::max(p.left, q.left);
    const double dy = std::min(p.bottom, q.bottom) - std::max(p.top, q.top);
    if (dx > 1 && dy > 1)
      add(window, aName + " overlaps " + bName + " by " + px(dx) + " x " + px(dy));
  }

  // The clip of a scissor sprite, in the space's coordinates.
  Box clipBox(const orvexfl::ScissorSprite& sc) const {
    rt::Ref<DO> ref = sc.get__mask();
    if (!ref) return Box{};
    auto a = space_->globalToLocal(ref->localToGlobal(rt::make<platform::geom::Point>(sc.sx, sc.sy)));
    auto z = space_->globalToLocal(
        ref->localToGlobal(rt::make<platform::geom::Point>(sc.sx + sc._width, sc.sy + sc._height)));
    return Box{std::min(a->x, z->x), std::min(a->y, z->y), std::max(a->x, z->x), std::max(a->y, z->y)};
  }

  // The box of what is drawn of an object: as `box`, but what a scissor
  // sprite holds counts only within its clip.
  Box seen(const rt::Ref<DO>& o) const {
    if (auto sc = rt::as<orvexfl::ScissorSprite>(o)) {
      const Box a = box(o), c = clipBox(*sc);
      Box r{std::max(a.left, c.left), std::max(a.top, c.top), std::min(a.right, c.right), std::min(a.bottom, c.bottom)};
      return r.empty() ? Box{} : r;
    }
    auto c = rt::as<DOC>(o);
    if (!c || !holdsScissor(*c)) return box(o);
    Box u;
    bool any = false;
    for (const auto& k : c->__children()) {
      if (!shown(*k)) continue;
      const Box b = seen(k);
      if (b.empty()) continue;
      u = any ? Box{std::min(u.left, b.left), std::min(u.top, b.top), std::max(u.right, b.right),
                    std::max(u.bottom, b.bottom)}
              : b;
      any = true;
    }
    return u;
  }
  static bool holdsScissor(const DOC& c) {
    for (const auto& k : c.__children()) {
      if (dynamic_cast<orvexfl::ScissorSprite*>(k.get())) return true;
      if (auto* d = dynamic_cast<DOC*>(k.get()); d && holdsScissor(*d)) return true;
    }
    return false;
  }

  // The box of an object in the space's coordinates.
  Box box(const rt::Ref<DO>& o) const {
    rt::Ref<platform::geom::Rectangle> r = o->getBounds(space_);
    return Box{r->x, r->y, r->x + r->width, r->y + r->height};
  }

  // The box of what an object draws: a text's glyph box, else its bounds.
  Box drawn(const rt::Ref<DO>& o) const { return isText(o.get()) ? glyphs(o) : box(o); }

  std::vector<std::string> findings;

 private:
  static bool shown(const DO& o) { return o.get_visible() && o.get_alpha() > 0; }

  void add(const std::string& window, const std::string& what) {
    const std::string line = window + ": " + what;
    if (std::find(findings.begin(), findings.end(), line) == findings.end()) findings.push_back(line);
  }

  // The glyph box of a drawn text (a text sprite, or a font group of a
  // formatted text) in the space's coordinates.
  Box glyphs(const rt::Ref<DO>& t) const {
    rt::Ref<orvex::display::Rectangle2D> r;
    if (auto a = rt::as<orvexfl::TextSprite>(t)) r = a->bounds;
    else if (auto b = rt::as<orvexfl::InnerText>(t)) r = b->bounds;
    if (!r) return box(t);
    const double x = r->x.toFloat(), y = r->y.toFloat();
    const double bw = r->width.toFloat(), bh = r->height.toFloat();
    if (!(bw > 0 && bh > 0)) return Box{};
    auto at = [&](double px_, double py_) {
      auto g = t->localToGlobal(rt::make<platform::geom::Point>(px_, py_));
      return space_->globalToLocal(g);
    };
    auto a = at(x, y), b = at(x + bw, y + bh);
    return Box{std::min(a->x, b->x), std::min(a->y, b->y), std::max(a->x, b->x), std::max(a->y, b->y)};
  }

  static bool isText(const DO* o) {
    return dynamic_cast<const orvexfl::TextSprite*>(o) || dynamic_cast<const orvexfl::InnerText*>(o);
  }

  // What a text shows: a text sprite's text; for a formatted text the label
  // of the string button it draws.
  static std::string shownText(const DO* o) {
    if (auto* t = dynamic_cast<const orvexfl::TextSprite*>(o)) return textOf(*t);
    for (const DO* p = o; p; p = p->parentRaw())
      if (auto* b = dynamic_cast<const mining::ui::StringButton*>(p))
        if (b->__label && !b->__label->get().isNull()) return b->__label->get().toString().std();
    return "(formatted text)";
  }

  void checkText(const rt::Ref<DO>& t) {
    const std::string s = shownText(t.get());
    if (s.empty()) return;
    Box g = glyphs(t);
    if (g.empty()) return;
    // What a list's clip cuts off a row scrolled half out of view is not
    // drawn: only the part within the clips of the scissor sprites the text
    // is drawn in counts (a text field's clip is checked on its own below).
    for (DO* p = t->parentRaw(); p && p != root_->parentRaw(); p = p->parentRaw())
      if (auto* sc = dynamic_cast<orvexfl::ScissorSprite*>(p); sc && !dynamic_cast<orvexfl::ui::TextField*>(p)) {
        const Box c = clipBox(*sc);
        g = Box{std::max(g.left, c.left), std::max(g.top, c.top), std::min(g.right, c.right),
                std::min(g.bottom, c.bottom)};
        if (g.empty()) return;
      }
    const double cx = (g.left + g.right) / 2, cy = (g.top + g.bottom) / 2;
    // The clip of the closest scissor sprite it is drawn in.
    for (DO* p = t->parentRaw(); p && p != root_->parentRaw(); p = p->parentRaw())
      if (auto* sc = dynamic_cast<orvexfl::ui::TextField*>(p)) {
        const Box c = clipBox(*sc);
        const double cut[2] = {c.top - g.top, g.bottom - c.bottom};
        static const char* edge[2] = {"top", "bottom"};
        std::string what;
        for (int i = 0; i < 2; ++i)
          if (cut[i] > 0.05) what += std::string(what.empty() ? "" : ", ") + edge[i] + " " + px(cut[i]);
        if (!what.empty())
          add(window_, "text \"" + s + "\" (" + px(g.width()) + " x " + px(g.height()) + ") cut by its field (" +
                           px(c.width()) + " x " + px(c.height()) + ") at the " + what);
        break;
      }
    // The plate: the closest level with a backdrop under the text's centre.
    DO* child = t.get();
    DOC* parent = child->parentRaw();
    Box plate;
    bool found = false;
    while (parent && !found) {
      if (dynamic_cast<orvexfl::ui::TextField*>(parent)) {
        child = parent;
        parent = parent->parentRaw();
        continue;
      }
      double best = 0;
      for (const auto& k : parent->__children()) {
        if (k.get() == child) break;
        if (!shown(*k) || isText(k.get())) continue;
        if (auto* c = dynamic_cast<DOC*>(k.get()); c && hasText(*c)) continue;
        const Box b = box(k);
        if (b.empty() || !b.holds(cx, cy)) continue;
        const double area = b.width() * b.height();
        if (!found || area < best) {
          plate = b;
          best = area;
          found = true;
        }
      }
      if (parent == root_) break;
      child = parent;
      parent = parent->parentRaw();
    }
    // A picture beside the text (not its plate) that the text runs over: in
    // the text's own container or beside the container (a text put in a
    // sprite of its own).
    const DO* mine = t.get();
    int level = 0;
    for (DOC* own = t->parentRaw(); own && mine != root_; mine = own, own = own->parentRaw(), ++level) {
      if (level >= 2) break;
      // A formatted text lays the pictures of its markup into its own lines.
      if (dynamic_cast<const mining::ui::MyFormattedText*>(own)) continue;
      for (const auto& k : own->__children()) {
        if (k.get() == mine || !shown(*k) || isText(k.get())) continue;
        if (auto* c = dynamic_cast<DOC*>(k.get()); c && hasText(*c)) continue;
        const Box b = box(k);
        if (b.empty() || b.holds(cx, cy)) continue;
        const double dx = std::min(b.right, g.right) - std::max(b.left, g.left);
        const double dy = std::min(b.bottom, g.bottom) - std::max(b.top, g.top);
        if (dx > 1 && dy > 1)
          add(window_, "text \"" + s + "\" runs over " + name(k) + " (" + px(b.width()) + " x " + px(b.height()) +
                           ") by " + px(dx) + " x " + px(dy));
      }
    }
    if (!found) return;
    // An option row's label is right-aligned on its skin and may end at its
    // edge; its rows are a text line high, and a descender may reach a
    // pixel into the row below (as in the cells of a list).
    bool option = false;
    for (const DO* p = t->parentRaw(); p && p != root_; p = p->parentRaw())
      option = option || dynamic_cast<const mining::ui::ChoiceOption*>(p) ||
               dynamic_cast<const mining::ui::_OptionRenderer::SliderOption*>(p) ||
               dynamic_cast<const mining::ui::_OptionRenderer::PointOption*>(p) ||
               dynamic_cast<const mining::ui::_OptionRenderer::CheckboxOption*>(p);
    const double m = margin_;
    const double right = option ? 0 : m, below = option ? 1 : 0;
    const double over[4] = {plate.left + m - g.left, g.right - (plate.right - right), plate.top - g.top,
                            g.bottom - plate.bottom - below};
    static const char* side[4] = {"left", "right", "top", "bottom"};
    std::string what;
    for (int i = 0; i < 4; ++i)
      if (over[i] > 0.05) what += std::string(what.empty() ? "" : ", ") + side[i] + " " + px(over[i]);
    if (!what.empty())
      add(window_, "text \"" + s + "\" (" + px(g.width()) + " x " + px(g.height()) + ") leaves its plate (" +
                       px(plate.width()) + " x " + px(plate.height()) + ") by " + what);
    checkFramedLabel(t, s, g, plate);
  }

  // A text button's skin (the button sheet's pieces) has a one-pixel
  // outline and a one-pixel bevel round its face. Its label keeps
  // `kFaceClear` pixels of the face free at its left and right, and nothing
  // of it lies on the outline (a descender there is lost in the frame). A
  // label drawn smaller to fit is centred by its advance, which may put its
  // glyphs a fraction of a pixel to one side: up to 0.75 passes.
  static constexpr double kFaceClear = 3;
  void checkFramedLabel(const rt::Ref<DO>& t, const std::string& s, const Box& g, const Box& plate) {
    const mining::ui::TextButton* button = nullptr;
    for (const DO* p = t->parentRaw(); p && !button; p = p->parentRaw()) {
      button = dynamic_cast<const mining::ui::TextButton*>(p);
      if (p == root_) break;
    }
    if (!button || !button->bg || !shown(*button->bg) || button->text.get() != t.get()) return;
    const Box skin = box(button->bg);
    if (std::abs(skin.left - plate.left) > 0.05 || std::abs(skin.right - plate.right) > 0.05) return;
    const double side = 2 + kFaceClear;
    const double over[4] = {skin.left + side - g.left, g.right - (skin.right - side), skin.top + 1 - g.top,
                            g.bottom - (skin.bottom - 1)};
    static const char* edges[4] = {"left", "right", "top", "bottom"};
    std::string what;
    for (int i = 0; i < 4; ++i)
      if (over[i] > (i < 2 ? 0.75 : 0.05)) what += std::string(what.empty() ? "" : ", ") + edges[i] + " " + px(over[i]);
    if (!what.empty())
      add(window_, "text \"" + s + "\" (" + px(g.width()) + " x " + px(g.height()) + ") crowds its button's frame (" +
                       px(skin.width()) + " x " + px(skin.height()) + ") by " + what);
  }

  static bool hasText(const DOC& c) {
    for (const auto& k : c.__children()) {
      if (isText(k.get())) return true;
      if (auto* d = dynamic_cast<DOC*>(k.get()); d && hasText(*d)) return true;
    }
    return false;
  }

  static std::string className(const DO* o) {
    std::string n = o->__class()->name().std();
    const size_t dot = n.rfind('.');
    return dot == std::string::npos ? n : n.substr(dot + 1);
  }
  // The object's class (or its text), and for a part of a window part the
  // class of that part ("TileLayer in Hotkey").
  std::string name(const rt::Ref<DO>& o) const {
    std::string n = isText(o.get()) ? "text \"" + shownText(o.get()) + "\"" : className(o.get());
    const DO* part = o.get();
    while (part->parentRaw() && part->parentRaw() != root_) part = part->parentRaw();
    if (part != o.get() && part->parentRaw() == root_) n += " in " + className(part);
    return n;
  }

  void walk(const rt::Ref<DO>& o, bool clipped = false) {
    if (!o || !shown(*o)) return;
    // What a scissor sprite holds is cut to its box: only the box counts.
    if (auto sc = rt::as<orvexfl::ScissorSprite>(o)) {
      if (!clipped) offScreen(o, clipBox(*sc));
      clipped = true;
    }
    auto c = rt::as<DOC>(o);
    bool visibleKids = false;
    if (c)
      for (const auto& k : c->__children()) visibleKids = visibleKids || shown(*k);
    if (isText(o.get())) checkText(o);
    if (auto b = rt::as<controls::Button>(o); b && c) checkCell(b);
    if (auto box = rt::as<mining::ui::Checkbox>(o)) checkCheckbox(*box);
    // A shown button that draws nothing (no skin, no label) still takes the
    // focus: the player moves onto a button that cannot be seen.
    if (rt::as<controls::Button>(o) && box(o).empty()) add(window_, "a button that draws nothing (" + name(o) + ")");
    if (auto b = rt::as<platform::display::Bitmap>(o)) {
      if (!b->bitmapData || b->bitmapData->get_width() <= 0 || b->bitmapData->get_height() <= 0)
        add(window_, "a picture without pixels (" + name(o) + ")");
    }
    if (!visibleKids && !clipped)
      offScreen(o, isText(o.get()) ? glyphs(o) : box(o));
    if (c)
      for (const auto& k : c->__children()) walk(k, clipped);
  }

  // A check box's mark reads as a tick in its box, not as a filled square:
  // it covers at most a third of the box (a square inset 2 in a 12-pixel
  // box covers 44 % of it, and a ticked box is then a solid black square).
  // The mark is measured whether it shows or not.
  void checkCheckbox(const mining::ui::Checkbox& b) {
    if (!b.check || b.get_numChildren() < 2) return;
    const int32_t at = b.getChildIndex(b.check);
    if (at < 1) return;
    const Box boxOf = box(b.getChildAt(at - 1)), mark = box(b.check);
    if (boxOf.empty() || mark.empty()) return;
    const double share = mark.width() * mark.height() / (boxOf.width() * boxOf.height());
    if (share > 1.0 / 3 + 1e-9)
      add(window_, "a check box's mark (" + px(mark.width()) + " x " + px(mark.height()) + ") fills " +
                       px(share * 100) + " % of its box (" + px(boxOf.width()) + " x " + px(boxOf.height()) +
                       "): ticked, it is a solid square");
  }

  // Every drawn part of a button within its skin (texts are checked
  // against their plates already).
  void checkCell(const rt::Ref<controls::Button>& b) {
    // The skin's box; a button without a drawn skin (a list row of the
    // label skin) has its hover skin of the same size.
    // Option rows (a label with its slider or choice beside it) are no
    // cells: only buttons with a shown skin and list rows are.
    Box cell;
    const bool framed = b->bg && shown(*b->bg);
    // A row of a list grid is a cell too, whatever its kind: its hover skin
    // has the row's size.
    const bool listRow = dynamic_cast<const controls::ListGrid*>(b->parentRaw()) != nullptr;
    // An option row's skin is its label's: its control (a choice, a slider,
    // a point bar) stands beside it, and only the row's height holds.
    const bool optionRow = rt::as<mining::ui::ChoiceOption>(b) || rt::as<mining::ui::_OptionRenderer::SliderOption>(b) ||
                           rt::as<mining::ui::_OptionRenderer::PointOption>(b);
    if (framed) cell = box(b->bg);
    else if ((listRow || rt::as<mining::ui::ListButton>(b) || rt::as<mining::ui::StringButton>(b)) && b->hover &&
             !rt::as<mining::ui::ChoiceOption>(b) && !rt::as<mining::ui::_OptionRenderer::SliderOption>(b))
      cell = box(b->hover);
    if (cell.empty()) return;
    if (optionRow) {
      cell.left = -1e9;
      cell.right = 1e9;
    }
    std::function<void(const rt::Ref<DO>&)> visit = [&](const rt::Ref<DO>& o) {
      if (!o || !shown(*o) || o.get() == b->bg.get() || o.get() == b->hover.get()) return;
      auto c = rt::as<DOC>(o);
      bool kids = false;
      if (c)
        for (const auto& k : c->__children()) kids = kids || shown(*k);
      if (kids) {
        for (const auto& k : c->__children()) visit(k);
        return;
      }
      const Box p = isText(o.get()) ? glyphs(o) : box(o);
      if (p.empty()) return;
      // In a row without a frame a text's descender may reach a pixel into
      // the row below: nothing is drawn there that it could hide.
      const double slack = isText(o.get()) && !framed ? 1 : 0;
      const double over[4] = {cell.left - p.left, p.right - cell.right, cell.top - p.top,
                              p.bottom - cell.bottom - slack};
      static const char* side[4] = {"left", "right", "top", "bottom"};
      std::string what;
      for (int i = 0; i < 4; ++i)
        if (over[i] > 0.05) what += std::string(what.empty() ? "" : ", ") + side[i] + " " + px(over[i]);
      if (!what.empty())
        add(window_, name(o) + " (" + px(p.width()) + " x " + px(p.height()) + ") leaves its " + name(b) + " (" +
                         px(cell.width()) + " x " + px(cell.height()) + ") by " + what);
    };
    for (const auto& k : b->__children()) visit(k);
  }

  // The parts of a window (its direct children) that cross each other: a
  // part lying wholly inside another (the window's panel, a pane's backdrop)
  // is on it, not over it.
  void crossings(const DOC& w) {
    std::vector<std::pair<rt::Ref<DO>, Box>> parts;
    for (const auto& k : w.__children()) {
      if (!shown(*k)) continue;
      const Box b = isText(k.get()) ? glyphs(k) : seen(k);
      if (!b.empty()) parts.emplace_back(k, b);
    }
    auto inside = [](const Box& a, const Box& b) {
      return a.left >= b.left - 0.05 && a.right <= b.right + 0.05 && a.top >= b.top - 0.05 && a.bottom <= b.bottom + 0.05;
    };
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j) {
        const Box &p = parts[i].second, &q = parts[j].second;
        if (inside(p, q) || inside(q, p)) continue;
        const double dx = std::min(p.right, q.right) - std::max(p.left, q.left);
        const double dy = std::min(p.bottom, q.bottom) - std::max(p.top, q.top);
        if (dx > 1 && dy > 1)
          add(window_, name(parts[j].first) + " over " + name(parts[i].first) + " by " + px(dx) + " x " + px(dy));
      }
  }

  // A window's title tab (a part holding only its plate and its text) that
  // shows an empty plate: its text is missing from the language tables.
  void emptyTabs(const DOC& w) {
    for (const auto& k : w.__children()) {
      auto c = rt::as<DOC>(k);
      if (!c || !shown(*c) || c->get_numChildren() != 2) continue;
      const rt::Ref<DO> plate = c->getChildAt(0);
      auto label = rt::as<orvexfl::TextSprite>(c->getChildAt(1));
      if (!label || !shown(*plate) || isText(plate.get()) || !textOf(*label).empty()) continue;
      const Box b = box(plate);
      if (!b.empty()) add(window_, "a title plate (" + px(b.width()) + " x " + px(b.height()) + ") without its text");
    }
  }

  void offScreen(const rt::Ref<DO>& o, const Box& b) {
    if (b.empty()) return;
    const double over[4] = {-b.left, b.right - w_, -b.top, b.bottom - h_};
    static const char* side[4] = {"left", "right", "top", "bottom"};
    std::string what;
    for (int i = 0; i < 4; ++i)
      if (over[i] > 0.05) what += std::string(what.empty() ? "" : ", ") + side[i] + " " + px(over[i]);
    if (!what.empty()) add(window_, name(o) + " past the screen's edge by " + what);
  }

  rt::Ref<DO> space_;
  double w_, h_, margin_;
  std::string window_;
  const DO* root_ = nullptr;
};

}  // namespace layoutcheck

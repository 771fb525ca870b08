#pragma once
// The row factory of the scrolled item lists, and the drawing of an entry's
// icon and name that windows, prompts, rows and tooltips share.
//
// As a renderer (a ListItemRenderer): rows are ListButtons 84 pixels wide and
// one default-font line high (the line height rounded to the nearest
// integer), but never lower than an item icon (Tile.SIZE): the icon stands
// at the row's top and the line of name and count is centred on the row. Row data is an ItemParent (inventory, definition, count, value,
// custom name) or null for the empty "none" row, which shows `noneItem`
// when set, else the `none` text centred. The handler (an ItemHandler, the
// window owning the list) is held weakly: the window owns its renderer.
// `update` points a row at data of the same entry: its count and enabled
// state follow, its icon and name stay.
//
// addItem(target, entry, x, y, colour, small): the entry's icon at (x, y)
// and its name after it (x + 17 with an icon, else x + 1). The name is drawn
// at half size when `small` is not 0, or when there is an icon and the
// target is unscaled (scaleX exactly 1); else at full size. A half-size name
// sits a quarter line lower (centred on the full line) unless small is 1
// (top of the line). The element's mark follows the name. Returns the y
// below the line (the larger of the icon's and the name's bottom).
//
// addItemCentered(target, entry, x, y, width): icon and name centred
// together in `width` from x; with width 0, centred on x. Returns the y below
// the line.
//
// addElement(target, text, element, scale): the element's icon (a tile id)
// one pixel after the laid-out text, on the bottom of its line, at `scale`;
// nothing for a missing element, icon or tile.
//
// fixName(text): a template text with fixed parameters gets its
// "[item=id]" and "[object=id]" parameters replaced by the current display
// names (empty for an unknown or empty id; unknown non-empty ids are
// reported); any other text is returned unchanged.

#include <cstdint>

#include "controls/ListItemRenderer.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class ItemRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(ItemRenderer)

  static constexpr double ROW_WIDTH = 84;

  // (handler, none = Lang "none" of "common", noneItem = null).
  explicit ItemRenderer(const rt::Ref<rt::Object>& handler,
                        const rt::Ref<orvex::common::mutables::Mutable>& none = nullptr,
                        const rt::Dynamic& noneItem = rt::Dynamic());
  explicit ItemRenderer(rt::EmptyTag) {}

  rt::Ref<orvex::common::mutables::Mutable> none;
  rt::Dynamic noneItem;  // an Iconable, or null

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }
  const rt::WeakRef<rt::Object>& weakHandler() const { return handler_; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& data, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& data) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& data) override;

  // The default font's line height rounded to the nearest integer (0 without a font).
  static double lineHeight();
  // A row's height: the line height, at least the icon's Tile.SIZE.
  static double rowHeight();

  static double addItem(const rt::Ref<platform::display::DisplayObjectContainer>& target, const rt::Dynamic& item,
                        double x = 0, double y = 0, int32_t colour = 0, int32_t small = 0);
  static double addItemCentered(const rt::Ref<platform::display::DisplayObjectContainer>& target,
                                const rt::Dynamic& item, double x = 0, double y = 0, double width = 0);
  static void addElement(const rt::Ref<platform::display::DisplayObjectContainer>& target,
                         const rt::Ref<orvexfl::TextSprite>& text, const rt::Dynamic& element, double scale);
  static rt::Ref<orvex::common::mutables::Mutable> fixName(const rt::Ref<orvex::common::mutables::Mutable>& text);
  // An icon that addItem put at the top of a row lower than the icon: shown
  // at half size, centred in its Tile.SIZE wide place and on the row's height.
  static void halveIcon(platform::display::DisplayObject& icon, double rowHeight);

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui

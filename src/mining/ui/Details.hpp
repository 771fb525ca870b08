#pragma once
// The detail pane beside a list: describes the hovered or selected entry on
// a window-frame background (Main.window_factory) sized to the content. The
// inner width is _width - 8 with a margin of 4: a title row (the entry's
// icon and name, centred, 12 high) at y 4, then the entry's own information
// lines (InfoItem.addInfo), then the lines of the optional `additional`
// function (sprite, width, x, y) -> next y, then the lines of the virtual
// addAdditional (the hook of the item, recipe and smelting panes);
// _height = the last y + 4. The background is always child 0, behind the
// content.
//
// setInfo with the entry already shown (the same object, or null twice) does
// nothing: the additional function is not run again and nothing is redrawn;
// refresh forces a redraw (without the additional function). Null hides the
// pane and keeps its old children until the next show.
//
// setText / setString show a block of game markup instead (no title row,
// no addAdditional); the pane then holds the shared empty TEXT_ITEM, so a
// following setInfo(TEXT_ITEM) does nothing while any other entry redraws.
// setString(null) hides the pane.
//
// An entry is an item::InfoItem or any object answering getName,
// createIcon, getElement and addInfo by name. The pane does not own it.

#include <cstdint>

#include "mining/ui/TextItem.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class Details : public platform::display::Sprite {
 public:
  RT_CLASS(Details)

  explicit Details(int32_t width);
  explicit Details(rt::EmptyTag) {}

  int32_t _width = 0;
  int32_t _height = 0;
  rt::Dynamic info;

  static rt::Ref<TextItem> TEXT_ITEM;

  void setInfo(const rt::Dynamic& info, const rt::Ref<rt::Function>& additional = nullptr);
  void setText(const rt::Ref<orvex::common::mutables::Mutable>& text, double scale = 1.0,
               const rt::Dynamic& colour = rt::Dynamic());
  void setString(const rt::String& string, double scale = 1.0, const rt::Dynamic& colour = rt::Dynamic());
  void refresh();
  double addTitle(const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double width, double x, double y);
  virtual double addAdditional(const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double width,
                               double x, double y);

  int32_t getWidth() const { return _width; }
  int32_t getHeight() const { return _height; }
  rt::Dynamic getInfo() const { return info; }

  // The window-frame background of w x h from Main.window_factory, as child 0
  // of the pane (nothing while no window skin is installed).
  static void addBackground(const rt::Ref<platform::display::Sprite>& pane, int32_t w, int32_t h);
  // The start and end of every show: the old content goes and the pane is
  // visible; then the height (the last y + 4) and the background.
  static void clearForShow(const rt::Ref<platform::display::Sprite>& pane);
  static int32_t finishShow(const rt::Ref<platform::display::Sprite>& pane, int32_t width, double y);
  // Runs an additional-lines function; its result as an integer y.
  static double runAdditional(const rt::Ref<rt::Function>& f, const rt::Ref<platform::display::Sprite>& pane,
                              double width, double x, double y);
};

}  // namespace mining::ui

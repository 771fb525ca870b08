#pragma once
// The scrolling list: a viewport `viewportHeight` high over a list grid
// (child 0, at x = 0), with a scroll bar beside it (child 1). Scrolling moves
// the grid up: the scroll position is -(the grid's y), in whole pixels
// (rounded half up). Rows outside the viewport are hidden, never recycled; a
// row that only touches an edge of the viewport is hidden. A row made
// visible that defers its content (DeferredItem) is revealed first.
//
// The wheel scrolls by half an ordinary row height per event (a positive
// delta toward the top), only over the list's columns and bar (less a
// 3-pixel margin), and only while no window newer than the list's is open
// (`window_ct`, the open-window count when the list joined the stage, plus
// 1, which is also the priority of its stage "mouseWheel" listener). A list
// whose content fits swallows the wheel and never scrolls.
//
// The largest scroll position is the content height less the viewport
// height; it is negative when the content is shorter, and then ensureVisible
// (once it has to scroll) and setHeight move the grid down so that the
// content's bottom meets the viewport's bottom.
//
// Construction (container, renderer, rows, cols): viewportHeight = rows x
// renderer.getHeight(null); the grid is cols x the renderer's width wide.

#include <cstdint>

#include "controls/ListGrid.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "orvexfl/InitSprite.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace controls {

class ClickableHandler;

class ScrollList : public orvexfl::InitSprite {
 public:
  RT_CLASS(ScrollList)

  // Two-phase (rt::create<ScrollList>(...)): the scroll bar comes from the virtual makeScrollbar.
  ScrollList() = default;
  void construct(const rt::Dynamic& container, const rt::Ref<rt::Object>& renderer, int32_t rows, int32_t cols);

  rt::Ref<ListGrid> list;
  rt::Ref<scroll::Scrollbar> scrollbar;
  double viewportHeight = 0;
  int32_t cols = 0;
  rt::Ref<rt::Object> renderer;  // a ListItemRenderer object
  int32_t window_ct = 0;

  static rt::Ref<platform::geom::Point> point;

  virtual rt::Ref<scroll::Scrollbar> makeScrollbar();
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  rt::Ref<platform::display::DisplayObject> addItem(const rt::Dynamic& data);
  virtual rt::Ref<platform::display::DisplayObject> addMixedItem(const rt::Dynamic& data,
                                                                 const rt::Ref<rt::Object>& renderer,
                                                                 int32_t count = 1);
  // As addMixedItem, with an item made before taking the cell (ListGrid.readdItem).
  rt::Ref<platform::display::DisplayObject> readdMixedItem(const rt::Ref<platform::display::DisplayObject>& item,
                                                           const rt::Dynamic& data, const rt::Ref<rt::Object>& renderer,
                                                           int32_t count = 1);
  void updateScroll(double position, bool knob = true);
  void ensureVisible(const rt::Ref<platform::geom::Rectangle>& bounds);
  void setHeight(double height);
  void switchList(const rt::Ref<ListGrid>& grid);
  void updateRowVisible(int32_t row);
  void wheel(const rt::Ref<platform::events::MouseEvent>& e);
  bool handleWheel(double stageX, double stageY, double delta);

  // The centre of the selected control's bounds in stage coordinates (from
  // the container of the selection's column), or null with no selection.
  // Windows ask it before switching grids, to find the control nearest the
  // old selection afterwards.
  static rt::Ref<platform::geom::Point> preSwitch(const rt::Ref<ClickableHandler>& handler);

  double scrollPosition() const;
  double contentHeight() const;
  double maxScroll() const;

 protected:
  // While above 0, added items leave the scroll bar alone; a bulk adder
  // updates it once when done (see BulkAdd).
  int32_t bulk_ = 0;
  struct BulkAdd {
    explicit BulkAdd(ScrollList& l) : list(l) { ++list.bulk_; }
    ~BulkAdd() {
      if (--list.bulk_ == 0 && list.scrollbar) list.scrollbar->update();
    }
    ScrollList& list;
  };

 private:
  rt::Subscription wheel_;
  // Shows or hides a just-added item by the viewport and updates the bar.
  rt::Ref<platform::display::DisplayObject> shown(const rt::Ref<platform::display::DisplayObject>& item);
};

}  // namespace controls

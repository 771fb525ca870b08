#pragma once
// The window in which a new game's entry is chosen: a scroll window of one
// column listing every new-game entry of the data (elements of kind
// "entry", in load order), one button per entry labelled by its "name" text
// reference ("???" without one). Hovering an entry shows its "description"
// in a pane to the right, centred vertically; leaving every entry hides it.
// Choosing an entry calls `onComplete` with the element, then closes the
// list; the close button only closes it.
//
// Construction (container, title, onComplete): the window stands at a tenth
// of the container's free width and is centred vertically; the caller adds
// it to its container. Rows are 140 wide and one rounded default-font line
// high; floor(100 / row height) rows show at a time.

#include <cstdint>

#include "controls/Button.hpp"
#include "controls/ItemHandler.hpp"
#include "controls/ListItemRenderer.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "mining/ui/StringDetails.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class EntryList : public controls::scroll::ScrollWindow, public controls::ItemHandler {
 public:
  RT_CLASS(EntryList)

  static constexpr double ROW_WIDTH = 140;
  static constexpr double DETAILS_X = 153.2;

  EntryList(const rt::Ref<rt::Object>& container, const rt::Ref<orvex::common::mutables::Mutable>& title,
            const rt::Ref<rt::Function>& onComplete);

  rt::Ref<StringDetails> details;
  rt::Ref<rt::Function> onComplete;

  void onSelect(const rt::Dynamic& entry) override;
  void onHover(const rt::Dynamic& entry) override;
  bool isEnabled(const rt::Dynamic& entry) override;

  // The rows' height: the default font's line height, rounded.
  static double rowHeight();
};

namespace _EntryList {

class EntryRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(EntryRenderer)
  explicit EntryRenderer(const rt::Ref<rt::Object>& handler);
  explicit EntryRenderer(rt::EmptyTag) {}

  // The list the buttons report to (held weakly: the list owns the rows).
  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& entry, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& entry) override;
  double getWidth() override { return EntryList::ROW_WIDTH; }
  double getHeight(const rt::Dynamic&) override { return EntryList::rowHeight(); }

 private:
  rt::WeakRef<rt::Object> handler_;
};

class EntryButton : public controls::Button {
 public:
  RT_CLASS(EntryButton)
  // (handler: an ItemHandler or null, the entry element, x, y, width, height).
  EntryButton(const rt::Ref<rt::Object>& handler, const rt::Dynamic& info, double x, double y, double width,
              double height);

  rt::Ref<rt::Object> handler;
  rt::Dynamic info;

  bool onClick() override;
  void onHover(bool over) override;
};

}  // namespace _EntryList

}  // namespace mining::ui

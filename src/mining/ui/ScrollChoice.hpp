#pragma once
// The choice list in a scrolling window: `rows` rows are visible and the
// rest scroll. Rows are exactly `width` wide (labels are not measured).
// Choosing, hovering, the enabled state and cancelling work as in Choice:
// a row with a function closes the window and the function runs once
// after it has left its parent; a row without one does nothing; cancel
// closes only a window with a darkened backdrop or a close button on top.
//
// Construction (container, section, rows, ids, functions, width = 80,
// dark = true, closeable = true, xAlign = 0.5, yAlign = 0.5, columns = 1,
// autoSelect = true). `choose(i)` picks row i as a click would.

#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::ui {

class ScrollChoice : public controls::scroll::ScrollWindow, public controls::ItemHandler {
 public:
  RT_CLASS(ScrollChoice)

  ScrollChoice(const rt::Ref<rt::Object>& container, const rt::String& section, int32_t rows,
               const rt::Ref<rt::DynArray>& ids, const rt::Ref<rt::DynArray>& functions, double width = 80,
               bool dark = true, bool closeable = true, double xAlign = 0.5, double yAlign = 0.5, int32_t columns = 1,
               bool autoSelect = true);

  rt::Ref<rt::StringMap<rt::Dynamic>> functionMap;
  // The functions in row order, and whether a picked row runs its own one
  // rather than the one stored last for its id (off unless set).
  rt::Ref<rt::DynArray> rowFunctions;
  bool ownRowFunctions = false;
  bool autoSelect = true;
  rt::Ref<rt::DynArray> ids;

  void init(const rt::Ref<rt::Event>& event) override;
  void onCancel() override;
  void onSelect(const rt::Dynamic& id) override;
  void onHover(const rt::Dynamic& id) override;
  bool isEnabled(const rt::Dynamic& id) override;

  bool choose(int32_t i);

 private:
  bool chosen_ = false;
};

}  // namespace mining::ui

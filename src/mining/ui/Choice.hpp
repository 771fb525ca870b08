#pragma once
// A small modal list window with one text row per choice; picking a row
// closes the window and then runs the function registered for its id.
//
// Construction (container, section, ids, functions, width = 80, dark = true,
// closeable = true, xAlign = 0.5, yAlign = 0.5, columns = 1,
// autoSelect = true): every label (StringRenderer.mutableFromId of section
// and id) is measured without its markup tags, and the rows are as wide as
// the widest label or `width`, whichever is more; the frame comes from
// Main.window_factory. functions[i] (null when functions is shorter) is
// stored under ids[i], so two rows of the same id both run the function
// stored last, unless `ownRowFunctions` is set: then each row runs
// functions[i] of its own place.
//
// onSelect(id): with a function, that function becomes the window's close
// callback and the window closes, so the function runs once, with no
// arguments, after the window has slid out and left its parent; without one
// nothing happens and the window stays open. A second choice while the
// window closes is ignored. onCancel closes the window only when it has a
// darkened backdrop or its top-most child is a close button.
//
// `choose(i)` picks row i as a click would; `selectedId` names the row the
// navigation has selected. While a window waits for an answer it is kept in
// `open` (oldest first; null until the first).

#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "controls/ListWindow.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining::ui {

class Choice : public controls::ListWindow, public controls::ItemHandler {
 public:
  RT_CLASS(Choice)

  Choice(const rt::Ref<rt::Object>& container, const rt::String& section, const rt::Ref<rt::DynArray>& ids,
         const rt::Ref<rt::DynArray>& functions, double width = 80, bool dark = true, bool closeable = true,
         double xAlign = 0.5, double yAlign = 0.5, int32_t columns = 1, bool autoSelect = true);

  rt::Ref<rt::StringMap<rt::Dynamic>> functionMap;
  // The functions in row order, and whether a picked row runs its own one
  // rather than the one stored last for its id (off unless set).
  rt::Ref<rt::DynArray> rowFunctions;
  bool ownRowFunctions = false;
  bool autoSelect = true;
  // The ids as given, in row order.
  rt::Ref<rt::DynArray> ids;

  void init(const rt::Ref<rt::Event>& event) override;
  void onCancel() override;
  void close() override;
  void onSelect(const rt::Dynamic& id) override;
  void onHover(const rt::Dynamic& id) override;
  bool isEnabled(const rt::Dynamic& id) override;

  bool choose(int32_t i);
  rt::String selectedId();

  // The widest label of `ids` in `section`, without markup, at least `width`.
  static double measure(const rt::String& section, const rt::Ref<rt::DynArray>& ids, double width);
  // Removes every "[...]" tag of a label.
  static rt::String stripTags(const rt::String& label);
  // The window frame factory (Main.window_factory, or a plain one).
  static rt::Ref<rt::Object> frameFactory();

  static rt::Ref<rt::Array<rt::Ref<Choice>>> open;

 private:
  bool chosen_ = false;
};

}  // namespace mining::ui

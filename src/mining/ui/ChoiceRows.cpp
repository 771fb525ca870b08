/*
 * Carries the behaviour that choice windows share, from building their rows to closing on a pick.
 * Each row button gets its own handler, which marks its row index in a static for as long as it
 * reports to the window. The window is expected to pass the pick on to `select`, which reads that
 * index to find the function, installs it as the close callback and closes the window.
 */
#include "mining/ui/ChoiceRows.hpp"

#include <utility>

#include "controls/CloseButton.hpp"
#include "mining/ui/StringButton.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

// One slot for all windows, so each pendingRenderer call needs its adoptRenderer before another
// window starts building.
rt::Ref<StringRenderer> ChoiceRows::pending_;
int32_t ChoiceRows::picking_ = -1;

namespace {

// Marks the row being picked for the length of one report.
class Picking {
 public:
  // Keeps the earlier index so that reports can nest: if picking row 1 leads to row 3 being
  // picked, the index goes 1, 3, back to 1 and then to -1.
  explicit Picking(int32_t row) : saved_(std::exchange(ChoiceRows::picking_, row)) {}
  ~Picking() { ChoiceRows::picking_ = saved_; }
  Picking(const Picking&) = delete;
  Picking& operator=(const Picking&) = delete;

 private:
  int32_t saved_;
};

// The handler of one row button: passes the row's events on to its window,
// reached weakly (the window owns its rows), telling it which row picks.
class RowHandler : public rt::Object, public controls::ItemHandler {
 public:
  RowHandler(const rt::Ref<rt::Object>& window, int32_t row) : window_(window), row_(row) {}
  void onSelect(const rt::Dynamic& item) override {
    // The locked reference keeps the window alive until the report returns, even if the selection
    // closes it.
    if (rt::Ref<rt::Object> w = window_.lock()) {
      Picking picking(row_);
      selectOf(w, item);
    }
  }
  void onHover(const rt::Dynamic& item) override {
    if (rt::Ref<rt::Object> w = window_.lock()) hoverOf(w, item);
  }
  bool isEnabled(const rt::Dynamic& item) override {
    rt::Ref<rt::Object> w = window_.lock();
    // A row whose window is gone counts as disabled.
    return w && isEnabledOf(w, item);
  }

 private:
  rt::WeakRef<rt::Object> window_;
  int32_t row_;
};

}  // namespace

rt::Ref<rt::Object> ChoiceRows::pendingRenderer(const rt::String& section, double width) {
  pending_ = rt::make<StringRenderer>(section, nullptr, width);
  return pending_;
}

void ChoiceRows::adoptRenderer(const rt::Ref<rt::Object>& window) {
  // Call only after pendingRenderer has filled the slot. The exchange empties it, so the static
  // does not keep the renderer alive.
  std::exchange(pending_, nullptr)->set_handler(window);
}

rt::Ref<rt::StringMap<rt::Dynamic>> ChoiceRows::addRows(
    const rt::Ref<rt::Object>& window, const rt::Ref<rt::DynArray>& ids, const rt::Ref<rt::DynArray>& functions,
    const std::function<rt::Ref<platform::display::DisplayObject>(const rt::Dynamic&)>& addItem,
    rt::Ref<rt::DynArray>& rowFunctions) {
  auto functionMap = rt::make<rt::StringMap<rt::Dynamic>>();
  rowFunctions = rt::make<rt::DynArray>();
  // For ids a, b, a with functions f, g, h the map ends as a to h and b to g, while rowFunctions
  // keeps f, g, h. Null ids give an empty map and an empty list.
  for (int32_t i = 0; ids && i < ids->length(); ++i) {
    const rt::Dynamic id = ids->get(i);
    // A row that is not a StringButton keeps the handler it has and so reports no index of its
    // own.
    if (auto button = rt::as<StringButton>(addItem(id))) button->handler = rt::make<RowHandler>(window, i);
    const rt::Dynamic fn = functions ? functions->get(i) : rt::Dynamic();
    functionMap->set(id.toStringOrNull(), fn);
    rowFunctions->push(fn);
  }
  return functionMap;
}

void ChoiceRows::initSelection(controls::ClickableWindow& window, bool autoSelect) {
  if (!autoSelect && window.clickables) window.clickables->setSelected(nullptr, 0, 0);
}

void ChoiceRows::select(controls::ClickableWindow& window, const rt::Ref<rt::StringMap<rt::Dynamic>>& functionMap,
                        const rt::Ref<rt::DynArray>& rowFunctions, bool ownRows, const rt::Dynamic& id,
                        bool& chosen) {
  if (chosen || !functionMap) return;
  // The index must fall inside the list: with three rows 0 to 2 qualify, while -1, meaning that no
  // row reported, leads to the lookup by id.
  const bool ownRow = ownRows && rowFunctions && picking_ >= 0 && picking_ < rowFunctions->length();
  auto fn = (ownRow ? rowFunctions->get(picking_) : functionMap->get(id.toStringOrNull())).as<rt::Function>();
  if (!fn) return;
  // Set before closing, so that a select or cancel arriving while the window closes returns at
  // once. The callback must also be in place before close is called.
  chosen = true;
  window.onClose = fn;
  window.close();
}

void ChoiceRows::cancel(controls::ClickableWindow& window, bool chosen) {
  if (chosen) return;
  const int32_t n = window.get_numChildren();
  // The last child is drawn on top, so only that one is tested.
  const bool closeButtonOnTop = n > 0 && rt::as<controls::CloseButton>(window.getChildAt(n - 1));
  if (window.darken || closeButtonOnTop) window.close();
}

bool ChoiceRows::choose(controls::ItemHandler& handler, const rt::Ref<rt::DynArray>& ids, int32_t i,
                        const bool& chosen) {
  if (!ids || i < 0 || i >= ids->length() || chosen) return false;
  Picking picking(i);
  handler.onSelect(ids->get(i));
  // `chosen` refers to the window's own flag, which onSelect may have set meanwhile. Taken by
  // value it would still be false here.
  return chosen;
}

}  // namespace mining::ui

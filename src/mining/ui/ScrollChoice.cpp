/*
 * Connects a scrolling window to the shared ChoiceRows logic, which supplies its row renderer and
 * handles selection, picking and cancelling. The constructor stores the ids and functions and adds
 * the rows, and init then sets up the selection. Later picks and cancels go to ChoiceRows with
 * this window's own maps and its chosen_ flag.
 */
#include "mining/ui/ScrollChoice.hpp"

#include "mining/ui/Choice.hpp"
#include "mining/ui/ChoiceRows.hpp"

namespace mining::ui {

// The base needs a renderer before this window exists, so it gets a pending one that adoptRenderer
// ties to the window afterwards. A column count below 1, such as 0 or -3, becomes 1.
ScrollChoice::ScrollChoice(const rt::Ref<rt::Object>& container, const rt::String& section, int32_t rows,
                           const rt::Ref<rt::DynArray>& ids, const rt::Ref<rt::DynArray>& functions, double width,
                           bool dark, bool closeable, double xAlign, double yAlign, int32_t columns, bool autoSelect)
    : controls::scroll::ScrollWindow(container, Choice::frameFactory(), ChoiceRows::pendingRenderer(section, width),
                                     rows, columns < 1 ? 1 : columns, xAlign, yAlign, true, dark, true, closeable) {
  ChoiceRows::adoptRenderer(rt::Ref<rt::Object>(this));
  this->autoSelect = autoSelect;
  // Null ids become an empty array, so addRows and choose get an array here.
  this->ids = ids ? ids : rt::make<rt::DynArray>();
  functionMap = ChoiceRows::addRows(
      rt::Ref<rt::Object>(this), this->ids, functions, [this](const rt::Dynamic& id) { return addItem(id); },
      rowFunctions);
}

void ScrollChoice::init(const rt::Ref<rt::Event>& event) {
  controls::scroll::ScrollWindow::init(event);
  // Runs after the base init and reads autoSelect, which the constructor has already stored.
  ChoiceRows::initSelection(*this, autoSelect);
}

void ScrollChoice::onSelect(const rt::Dynamic& id) {
  ChoiceRows::select(*this, functionMap, rowFunctions, ownRowFunctions, id, chosen_);
}

void ScrollChoice::onHover(const rt::Dynamic&) {}

bool ScrollChoice::isEnabled(const rt::Dynamic&) { return true; }

void ScrollChoice::onCancel() { ChoiceRows::cancel(*this, chosen_); }

bool ScrollChoice::choose(int32_t i) { return ChoiceRows::choose(*this, ids, i, chosen_); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::ScrollChoice, "com.tamsinvoll.mining.ui.ScrollChoice", controls::scroll::ScrollWindow)
void mining::ui::ScrollChoice::__reflect(rt::ClassBuilder<ScrollChoice>& b) {
  using C = ScrollChoice;
  // The first five arguments are required; the seven defaults run from width to autoSelect and
  // must match the header's.
  b.ctor<rt::Ref<rt::Object>, rt::String, int32_t, rt::Ref<rt::DynArray>, rt::Ref<rt::DynArray>, double, bool, bool,
         double, double, int32_t, bool>(rt::opt(80.0), rt::opt(true), rt::opt(true), rt::opt(0.5), rt::opt(0.5),
                                        rt::opt(1), rt::opt(true))
      .implements(controls::ItemHandler::__staticClass())
      .field("functionMap", &C::functionMap)
      .field("rowFunctions", &C::rowFunctions)
      .field("ownRowFunctions", &C::ownRowFunctions)
      .field("autoSelect", &C::autoSelect)
      .field("ids", &C::ids)
      .method("init", &C::init)
      .method("onCancel", &C::onCancel)
      .method("onSelect", &C::onSelect)
      .method("onHover", &C::onHover)
      .method("isEnabled", &C::isEnabled)
      .method("choose", &C::choose);
}

#include "mining/ui/ChoiceRows.hpp"

#include <utility>

#include "controls/CloseButton.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

rt::Ref<StringRenderer> ChoiceRows::pending_;

rt::Ref<rt::Object> ChoiceRows::pendingRenderer(const rt::String& section, double width) {
  pending_ = rt::make<StringRenderer>(section, nullptr, width);
  return pending_;
}

void ChoiceRows::adoptRenderer(const rt::Ref<rt::Object>& window) {
  std::exchange(pending_, nullptr)->set_handler(window);
}

rt::Ref<rt::StringMap<rt::Dynamic>> ChoiceRows::addRows(const rt::Ref<rt::DynArray>& ids,
                                                        const rt::Ref<rt::DynArray>& functions,
                                                        const std::function<void(const rt::Dynamic&)>& addItem) {
  auto functionMap = rt::make<rt::StringMap<rt::Dynamic>>();
  for (int32_t i = 0; ids && i < ids->length(); ++i) {
    const rt::Dynamic id = ids->get(i);
    addItem(id);
    functionMap->set(id.toStringOrNull(), functions ? functions->get(i) : rt::Dynamic());
  }
  return functionMap;
}

void ChoiceRows::initSelection(controls::ClickableWindow& window, bool autoSelect) {
  if (!autoSelect && window.clickables) window.clickables->setSelected(nullptr, 0, 0);
}

void ChoiceRows::select(controls::ClickableWindow& window, const rt::Ref<rt::StringMap<rt::Dynamic>>& functionMap,
                        const rt::Dynamic& id, bool& chosen) {
  if (chosen || !functionMap) return;
  auto fn = functionMap->get(id.toStringOrNull()).as<rt::Function>();
  if (!fn) return;
  chosen = true;
  window.onClose = fn;
  window.close();
}

void ChoiceRows::cancel(controls::ClickableWindow& window, bool chosen) {
  if (chosen) return;
  const int32_t n = window.get_numChildren();
  const bool closeButtonOnTop = n > 0 && rt::as<controls::CloseButton>(window.getChildAt(n - 1));
  if (window.darken || closeButtonOnTop) window.close();
}

bool ChoiceRows::choose(controls::ItemHandler& handler, const rt::Ref<rt::DynArray>& ids, int32_t i,
                        const bool& chosen) {
  if (!ids || i < 0 || i >= ids->length() || chosen) return false;
  handler.onSelect(ids->get(i));
  return chosen;
}

}  // namespace mining::ui

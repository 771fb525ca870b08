#include "mining/ui/ScrollChoice.hpp"

#include <utility>

#include "controls/CloseButton.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/StringRenderer.hpp"

namespace mining::ui {

namespace {

rt::Ref<StringRenderer> pendingRenderer;

rt::Ref<rt::Object> rendererFor(const rt::String& section, double width) {
  pendingRenderer = rt::make<StringRenderer>(section, nullptr, width);
  return pendingRenderer;
}

}  // namespace

ScrollChoice::ScrollChoice(const rt::Ref<rt::Object>& container, const rt::String& section, int32_t rows,
                           const rt::Ref<rt::DynArray>& ids, const rt::Ref<rt::DynArray>& functions, double width,
                           bool dark, bool closeable, double xAlign, double yAlign, int32_t columns, bool autoSelect)
    : controls::scroll::ScrollWindow(container, Choice::frameFactory(), rendererFor(section, width), rows,
                                     columns < 1 ? 1 : columns, xAlign, yAlign, true, dark, true, closeable) {
  std::exchange(pendingRenderer, nullptr)->set_handler(rt::Ref<rt::Object>(this));
  functionMap = rt::make<rt::StringMap<rt::Dynamic>>();
  this->autoSelect = autoSelect;
  this->ids = ids ? ids : rt::make<rt::DynArray>();
  for (int32_t i = 0; i < this->ids->length(); ++i) {
    const rt::Dynamic id = this->ids->get(i);
    addItem(id);
    functionMap->set(id.toStringOrNull(), functions ? functions->get(i) : rt::Dynamic());
  }
}

void ScrollChoice::init(const rt::Ref<rt::Event>& event) {
  controls::scroll::ScrollWindow::init(event);
  if (!autoSelect && clickables) clickables->setSelected(nullptr, 0, 0);
}

void ScrollChoice::onSelect(const rt::Dynamic& id) {
  if (chosen_ || !functionMap) return;
  auto fn = functionMap->get(id.toStringOrNull()).as<rt::Function>();
  if (!fn) return;
  chosen_ = true;
  onClose = fn;
  close();
}

void ScrollChoice::onHover(const rt::Dynamic&) {}

bool ScrollChoice::isEnabled(const rt::Dynamic&) { return true; }

void ScrollChoice::onCancel() {
  if (chosen_) return;
  const int32_t n = get_numChildren();
  const bool closeButtonOnTop = n > 0 && rt::as<controls::CloseButton>(getChildAt(n - 1));
  if (darken || closeButtonOnTop) close();
}

bool ScrollChoice::choose(int32_t i) {
  if (!ids || i < 0 || i >= ids->length() || chosen_) return false;
  onSelect(ids->get(i));
  return chosen_;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ScrollChoice, "com.tamsinvoll.mining.ui.ScrollChoice", controls::scroll::ScrollWindow)
void mining::ui::ScrollChoice::__reflect(rt::ClassBuilder<ScrollChoice>& b) {
  using C = ScrollChoice;
  b.ctor<rt::Ref<rt::Object>, rt::String, int32_t, rt::Ref<rt::DynArray>, rt::Ref<rt::DynArray>, double, bool, bool,
         double, double, int32_t, bool>(rt::opt(80.0), rt::opt(true), rt::opt(true), rt::opt(0.5), rt::opt(0.5),
                                        rt::opt(1), rt::opt(true))
      .implements(controls::ItemHandler::__staticClass())
      .field("functionMap", &C::functionMap)
      .field("autoSelect", &C::autoSelect)
      .field("ids", &C::ids)
      .method("init", &C::init)
      .method("onCancel", &C::onCancel)
      .method("onSelect", &C::onSelect)
      .method("onHover", &C::onHover)
      .method("isEnabled", &C::isEnabled)
      .method("choose", &C::choose);
}

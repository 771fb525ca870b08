/*
 * Joins a list of option rows to the controller, the description pane and the settings store. The
 * constructor fixes the layout, makes the rows' renderer and adds the rows. From init to destroy a
 * subscription feeds controller taps to the selected row, while the rows call onHover and onSelect
 * on the window directly. Values are changed by the rows, so the window itself only shows
 * descriptions, closes and flushes.
 */
#include "mining/ui/OptionListWindow.hpp"

#include "controls/Controller.hpp"
#include "mining/Main.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "mining/ui/OptionSettings.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"

namespace mining::ui {

OptionListWindow::OptionListWindow(const rt::Ref<rt::Object>& parent, const rt::Ref<rt::DynArray>& items,
                                   const char* titleKey)
    : OptionListWindow(parent, items, titleKey, OptionRenderer::fit(parent, items->length(), 0.5, 8)) {}

OptionListWindow::OptionListWindow(const rt::Ref<rt::Object>& parent, const rt::Ref<rt::DynArray>& items,
                                   const char* titleKey, OptionRenderer::Fit layout)
    : controls::ListWindow(parent, Main::window_factory, rt::make<OptionRenderer>(nullptr, layout.rowHeight),
                           items->length(), 1, true, true, false, 0, 0.5, layout.offsetY),
      items_(items) {
  // The rows report to this window; the renderer reaches it weakly.
  sprite->renderer = rt::make<OptionRenderer>(rt::Ref<rt::Object>(this), layout.rowHeight);
  set_x(3);
  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  InventoryWindow::addLabel(self, orvex::common::Lang::getText(rt::String("options"), rt::String(titleKey)),
                            controls::ListWindow::widthFor(sprite->renderer, 1), 0, TAB_WIDTH);
  for (int32_t i = 0; i < items->length(); ++i) addItem(items->get(i));
  details = rt::make<StringDetails>(DETAILS_WIDTH);
  details->set_x(DETAILS_RIGHT - DETAILS_WIDTH);
  details->set_visible(false);  // empty until a row is hovered
  addChild(details);
}

void OptionListWindow::init(const rt::Ref<rt::Event>& event) {
  controls::ListWindow::init(event);
  // Drops an earlier subscription first, so a repeated init does not leave two. The priority is
  // computed here once and does not follow windows opened later.
  tap_.clear();
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP,
                            rt::self(this, &OptionListWindow::tap), false, orvexfl::WindowCount::window_ct + 1);
}

void OptionListWindow::destroy(const rt::Ref<rt::Event>& event) {
  controls::ListWindow::destroy(event);
  tap_.clear();
  // A direct call without an event does not flush the settings.
  if (event && orvexfl::adv::AdvApp::settings) orvexfl::adv::AdvApp::settings->flush();
}

void OptionListWindow::tap(const rt::Ref<rt::Event>& event) {
  // Keeps the window alive until the step is done, whatever the step sets off.
  rt::Ref<OptionListWindow> keep(this);
  option_settings::stepSelected(clickables, event);
}

void OptionListWindow::onSelect(const rt::Dynamic& item) {
  // Compares the entry's id, not its label, so the text shown for "back" can be in any language.
  if (!item.isNull() && item.toString() == rt::String("back")) close();
}

void OptionListWindow::onHover(const rt::Dynamic& item) { option_settings::describe(details, item, items_->length()); }

bool OptionListWindow::isEnabled(const rt::Dynamic&) { return true; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::OptionListWindow, "com.tamsinvoll.mining.ui.OptionListWindow", controls::ListWindow)
void mining::ui::OptionListWindow::__reflect(rt::ClassBuilder<OptionListWindow>& b) {
  using W = OptionListWindow;
  b.implements(controls::ItemHandler::__staticClass())
      .field("details", &W::details)
      .method("tap", &W::tap)
      .method("init", &W::init)
      .method("destroy", &W::destroy)
      .method("onHover", &W::onHover)
      .method("onSelect", &W::onSelect)
      .method("isEnabled", &W::isEnabled);
}

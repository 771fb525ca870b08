#pragma once
// The window of an options list (the gameplay and the interface options): one
// row per entry of its items (option values, then command keys such as
// "back"), a title tab and, to the right, a pane with the description of the
// row under the selection (section "option.descriptions", hidden when there is
// none). The window is its rows' item handler: "back" closes it.
//
// "left" and "right" step a slider or choice row (the "move" sound when the
// value changed) and are stopped there; on a check box or "back" they pass.
// The window listens to the controller's "tap" one above the open windows'
// priority while it is on the stage. The settings store is flushed when the
// window leaves the stage. Rows and offset follow OptionRenderer::fit, so a
// long list and its tab stay on a low screen.

#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "controls/ListWindow.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "mining/ui/StringDetails.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {

class OptionListWindow : public controls::ListWindow, public controls::ItemHandler {
 public:
  RT_CLASS(OptionListWindow)

  // The description pane's width and the x of its right edge.
  static constexpr int32_t DETAILS_WIDTH = 70;
  static constexpr double DETAILS_RIGHT = 250;
  static constexpr int32_t TAB_WIDTH = 120;

  // The rows of `items` under the title tab `titleKey` of section "options".
  OptionListWindow(const rt::Ref<rt::Object>& parent, const rt::Ref<rt::DynArray>& items, const char* titleKey);

  rt::Ref<StringDetails> details;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void tap(const rt::Ref<rt::Event>& event);

  void onSelect(const rt::Dynamic& item) override;
  void onHover(const rt::Dynamic& item) override;
  bool isEnabled(const rt::Dynamic& item) override;

 private:
  OptionListWindow(const rt::Ref<rt::Object>& parent, const rt::Ref<rt::DynArray>& items, const char* titleKey,
                   OptionRenderer::Fit layout);

  rt::Ref<rt::DynArray> items_;
  rt::Subscription tap_;
};

}  // namespace mining::ui

#pragma once
// A modal window whose controls are navigated by a ClickableHandler
// (`clickables`, made at construction from the virtual createClickables).
// Its selection hooks, in slot order: createClickables, onEmptySelect,
// onCancel (closes the window when `closeable`), canSelect (false here).
// init and destroy run the window's and then hook or unhook the handler.
//
// This build carries what the transitions rely on; the full GUI toolkit
// replaces it.

#include "controls/ClickableHandler.hpp"
#include "orvexfl/Window.hpp"

namespace controls {

class ClickableWindow : public orvexfl::Window {
 public:
  RT_CLASS(ClickableWindow)

  explicit ClickableWindow(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& bg = nullptr,
                           bool isModal = true, bool darken = true, bool slide = true, double xAlign = 0.5,
                           double yAlign = 0.5, int32_t yOffset = 0);

  rt::Ref<ClickableHandler> clickables;
  bool closeable = true;

  virtual void createClickables();
  virtual void onEmptySelect();
  virtual void onCancel();
  virtual bool canSelect();

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
};

}  // namespace controls

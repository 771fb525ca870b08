#pragma once
// The window base of menus, dialogs and panels: an orvexfl::Window that owns
// a selection grid (`clickables`, a ClickableHandler with this window as its
// Listener) and feeds it the window's touch events.
//
// Construction (container, bg, isModal = true, darken = true, animate = true,
// xalign = 0.5, yalign = 0.5, offsetY = 0): the handler is made with the
// column set of createClickables() (null: an empty ArrayClickableColumns);
// `__width` / `__height` take the background's size (0 without one). A
// subclass that supplies its own column set overrides createClickables and
// calls resetClickables() at the end of its own constructor.
//
// init runs the Window's, then, for a modal window, the handler's init;
// destroy the Window's, then the handler's destroy for a modal window.
// down / up / move (the touch handlers of a modal window) stop the event and
// pass it to the handler.
//
// Listener: onEmptySelect does nothing; onCancel closes a window with a
// darkened backdrop; canSelect(c) holds when no keyframe animation runs,
// the window has a parent and its y is not its closing position.

#include "controls/ClickableHandler.hpp"
#include "controls/Listener.hpp"
#include "orvexfl/Window.hpp"

namespace controls {

class ClickableWindow : public orvexfl::Window, public Listener {
 public:
  RT_CLASS(ClickableWindow)

  explicit ClickableWindow(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& bg = nullptr,
                           bool isModal = true, bool darken = true, bool animate = true, double xalign = 0.5,
                           double yalign = 0.5, int32_t offsetY = 0);

  rt::Ref<ClickableHandler> clickables;
  double __width = 0;
  double __height = 0;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void down(const rt::Ref<orvexfl::events::TEvent>& e) override;
  void up(const rt::Ref<orvexfl::events::TEvent>& e) override;
  void move(const rt::Ref<orvexfl::events::TEvent>& e) override;

  virtual rt::Ref<ClickableColumns> createClickables();
  void onEmptySelect() override;
  void onCancel() override;
  bool canSelect(const rt::Ref<rt::Object>& clickable) override;

  // Makes `clickables` anew from createClickables(). A C++ constructor
  // cannot reach a subclass's override, so the constructor uses this class's
  // own (an empty plain set); a subclass with its own column set calls this
  // at the end of its constructor, before anything is added.
  void resetClickables();

 protected:
  // Places a window whose base was built blank (so that its construction
  // could reach the subclass's overrides) as the constructor places a modal,
  // darkened window: a backdrop over all of `container`, then, with a
  // background, `bg` shown at the alignment with the size bw x bh, sliding in
  // from the edge nearer to yAlign over 10 frames before onOpened runs.
  void placeModal(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& bg, double bw, double bh,
                  double xAlign, double yAlign);
};

}  // namespace controls

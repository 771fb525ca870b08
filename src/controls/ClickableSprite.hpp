#pragma once
// The base of full-screen menus that are not windows: a keyframe-animated
// sprite that owns a selection grid (`clickables`, with this sprite as its
// Listener) and feeds it every pointer event of the stage while it is on the
// stage.
//
// Construction: the handler with the column set of createClickables() (null
// here, so an empty ArrayClickableColumns subclasses fill through
// `clickables->clickables`). As with ClickableWindow, a subclass with its own
// column set calls resetClickables() at the end of its constructor.
//
// init runs the LerpSprite's, then registers down / up / move for
// "touch_down" / "touch_up" / "touch_move" on TouchAdapter.instance with the
// priority orvexfl.Window.window_ct has then, then the handler's init.
// destroy runs the LerpSprite's, drops the touch listeners and runs the
// handler's destroy. Each touch handler stops the event and passes it on.
//
// Listener: onEmptySelect and onCancel do nothing (subclasses override
// onCancel); canSelect holds only while no keyframe animation runs and the
// sprite has a parent.

#include <vector>

#include "controls/ClickableHandler.hpp"
#include "controls/Listener.hpp"
#include "lerp/LerpSprite.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "runtime/Subscription.hpp"

namespace controls {

class ClickableSprite : public lerps::LerpSprite, public Listener {
 public:
  RT_CLASS(ClickableSprite)

  ClickableSprite();

  rt::Ref<ClickableHandler> clickables;

  virtual rt::Ref<ClickableColumns> createClickables();
  void resetClickables();

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void down(const rt::Ref<orvexfl::events::TEvent>& e);
  void move(const rt::Ref<orvexfl::events::TEvent>& e);
  void up(const rt::Ref<orvexfl::events::TEvent>& e);

  void onEmptySelect() override;
  void onCancel() override;
  bool canSelect(const rt::Ref<rt::Object>& clickable) override;

 private:
  std::vector<rt::Subscription> touch_;
};

}  // namespace controls

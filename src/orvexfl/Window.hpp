#pragma once
// The base of every window: placed in a container, optionally darkening
// what lies behind it, sliding in and out, running a pending close callback
// once it is detached. A modal window keeps the open-window count (the
// static `window_ct`, WindowCount) that pauses the world, swallows the touch
// input meant for what lies behind it and announces "add_window" /
// "rem_window" on the shared `dispatcher`.
//
// `bg` is a drawable (orvexfl::Drawable, or any object offering getWidth,
// getHeight and create(x, y) by name).
//
// addTextTo(parent, text, x, y, color, scale = 1, width = 0): a text sprite of
// the observable text `text`, placed by a CharacterPlacer of line width
// `width` (centred, or left-aligned when width is 0), tinted `color`
// (0xFFFFFF: untinted), scaled `scale`, at (x, y) as the last child of
// `parent`, in the default font; the sprite is not drawn until it joins the
// stage. A text that is not an observable value counts as no text (the
// text sprite traces "Null Text!" and shows nothing).
//
// Construction (container, bg, isModal = true, darken = true, slide = true,
// xAlign = 0.5, yAlign = 0.5, yOffset = 0): the area is the container's size
// (0 x 0 without one). A modal window that darkens gets a black backdrop at
// alpha 0.5 over the whole area (added below the window while it is on the
// stage). With a background (a drawable offering getWidth(), getHeight() and
// create(x, y), called by name) the window is placed at the alignment and,
// with `slide`, starts off the edge nearer to yAlign and slides in over 10
// frames, then onOpened runs; without a slide it stands at its place and
// closePosY is NaN. Without a background nothing is placed and closePosY is 0.
//
// The count is kept by state: a modal window adds its share when it joins
// the stage and takes it back only if it added it (WindowCount's flags), so
// the clean-up call at the start of init and the destroy of a window that
// never opened (a transition killed before it started) cannot lower the
// count; an open modal window counts 2.
//
// doClose detaches the window and then takes and clears `onClose` and calls
// it with TouchAdapter.__is_action_key set to true, restoring the flag's
// previous value afterwards (also when the callback throws).

#include <cstdint>
#include <vector>

#include "lerp/LerpSprite.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Atom.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace orvexfl {

class Window : public lerps::LerpSprite {
 public:
  RT_CLASS(Window)

  static inline const rt::Atom ADD_WINDOW{"add_window"};
  static inline const rt::Atom REM_WINDOW{"rem_window"};

  // `container` is a Container or null; `bg` a drawable or null.
  explicit Window(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& bg = nullptr, bool isModal = true,
                  bool darken = true, bool slide = true, double xAlign = 0.5, double yAlign = 0.5,
                  int32_t yOffset = 0);

  bool isModal = false;
  rt::Ref<platform::display::Sprite> darken;  // the backdrop, or null
  double closePosY = 0;
  rt::Ref<rt::Object> bg;
  rt::Ref<rt::Function> onClose;  // the pending close callback

  static rt::Ref<rt::EventDispatcher> dispatcher;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  virtual void onOpened();
  virtual void down(const rt::Ref<events::TEvent>& e);
  virtual void up(const rt::Ref<events::TEvent>& e);
  virtual void move(const rt::Ref<events::TEvent>& e);
  virtual void close();
  void doClose();

  static rt::Ref<platform::display::DisplayObject> addTextTo(
      const rt::Ref<platform::display::DisplayObjectContainer>& parent, const rt::Ref<rt::Object>& text, double x,
      double y, int32_t color, double scale = 1, double width = 0);

  // Whether this window's share is in the open-window count now.
  bool __counted() const { return counted_; }

 private:
  void touchListeners(bool add);
  bool counted_ = false;
  // The touch adapter's listeners while the window counts as open.
  std::vector<rt::Subscription> touch_;
};

}  // namespace orvexfl

#pragma once
// A one-line key hint: a tooltip box whose text starts with the glyph of the
// key or gamepad button bound to a logical control ("select", "cancel",
// "up", "quest", "chat" ...) on the current input device. The glyph is a
// small touch button (_KeyTooltip::KeyButton): touching it presses the
// control and releasing it releases it, as if the key had been used; with an
// action given, touching it runs the action instead.
//
// Construction (behind, key, x, y, message, color = 0xFFFFFF, bgColor =
// 0xFF000000, formatted = false, action = null): the tooltip box (bitmap
// text, or game markup when formatted) is built at x + floor(key tile width
// x 0.25 + 0.5), y, so there is room for the glyph left of the text, and
// joins the user-interface layer of a running adventure application. The
// glyph is centred keyCenter.x pixels left of the text's first character,
// vertically on the text; its hit area reaches over the text. A behind
// tooltip goes to index 0 of its layer and its glyph listens at priority 0.
//
// Subclasses whose stage hooks must run while the box joins its layer are
// made in two steps: rt::create<Sub>() (the blank tooltip) and construct.
//
// A behind tooltip is hidden while a modal window is open: a window takes
// over the controls it names, and it would only peek out beside the window.
//
// `use` runs what touching the glyph would start (the action, or the press
// of the control), for callers and tests that answer the hint directly.

#include <cstdint>
#include <vector>

#include "controls/KeyRenderer.hpp"
#include "orvexfl/Button.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {

namespace _KeyTooltip {

// The glyph of a key hint: a touch button showing the control's binding.
// Idle (not pressed) -> held (touched inside: the control is pressed) ->
// idle (touch up, a window opening, or leaving the stage releases it once).
class KeyButton : public orvexfl::Button {
 public:
  RT_CLASS(KeyButton)

  static constexpr double REST_ALPHA = 0.75;

  KeyButton(bool behind, rt::String key, double x, double y, double width, rt::Ref<rt::Function> action = nullptr);
  explicit KeyButton(rt::EmptyTag) : orvexfl::Button(nullptr, nullptr, nullptr) {}

  bool behind = false;
  bool pressed = false;
  // The control and the slot index pressed on the controller.
  rt::String control;
  int32_t code = -1;
  rt::Ref<controls::KeyRenderer> glyph;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  int32_t getWindowCt() override;
  void action() override;
  void mouse_up(const rt::Ref<orvexfl::events::TEvent>& e) override;

  void _press(const rt::String& key, int32_t code);
  void _release(const rt::String& key, int32_t code);
  void addWindow(const rt::Ref<rt::Event>& event);
  // A behind hint is shown only while no modal window is open (its
  // tooltip's visibility follows "add_window" and "rem_window").
  void followWindows(const rt::Ref<rt::Event>& event);
  void mouse_move(const rt::Ref<orvexfl::events::TEvent>& e);

 private:
  std::vector<rt::Subscription> hooks_;
};

}  // namespace _KeyTooltip

class KeyTooltip : public orvexfl::ui::Tooltip {
 public:
  RT_CLASS(KeyTooltip)

  using Mutable = orvex::common::mutables::Mutable;
  static constexpr int32_t DEFAULT_COLOR = 0xFFFFFF;
  static constexpr int32_t DEFAULT_BG = static_cast<int32_t>(0xFF000000u);

  // The blank tooltip of two-step construction.
  KeyTooltip() : orvexfl::ui::Tooltip(rt::EmptyTag{}) {}
  KeyTooltip(bool behind, rt::String key, double x, double y, rt::Ref<Mutable> message,
             int32_t color = DEFAULT_COLOR, int32_t bgColor = DEFAULT_BG, bool formatted = false,
             rt::Ref<rt::Function> action = nullptr);
  explicit KeyTooltip(rt::EmptyTag) : orvexfl::ui::Tooltip(rt::EmptyTag{}) {}

  // The observable text shown.
  rt::Ref<Mutable> message;
  // The control whose glyph is shown, and the glyph.
  rt::String key;
  rt::Ref<_KeyTooltip::KeyButton> button;

  void construct(bool behind, rt::String key, double x, double y, rt::Ref<Mutable> message,
                 int32_t color = DEFAULT_COLOR, int32_t bgColor = DEFAULT_BG, bool formatted = false,
                 rt::Ref<rt::Function> action = nullptr);

  void use();

  // Builds the tooltip box of a hint at (x, y) as Tooltip does, joining the
  // user-interface layer only while an adventure application runs; returns
  // the text sprite (the box's first child) or null.
  static rt::Ref<platform::display::DisplayObject> buildBox(orvexfl::ui::Tooltip& box, double x, double y,
                                                             const rt::Ref<Mutable>& text, int32_t color,
                                                             int32_t bgColor, bool formatted);
  // The glyph centre beside a box's text: (floor(text.x + text.scaleX r.x -
  // keyCenter.x + 0.5), floor(text.scaleY r.height 0.5 + 0.5)) and r.width.
  struct GlyphPlace {
    double x = 0, y = 0, width = 0, scaledWidth = 0;
  };
  static GlyphPlace glyphPlace(const rt::Ref<platform::display::DisplayObject>& text);
};

}  // namespace mining::ui

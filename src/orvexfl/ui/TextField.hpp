#pragma once
// The program's own editable single-line text field, drawn with a TextSprite
// in a bitmap font. It clips to its own w x (HT x scale) rectangle and does
// all editing itself: a blinking caret, a selection (pointer drag, or Shift
// with Left, Right, Home and End), Backspace and Delete, the system clipboard
// (Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+A act when the letter key is released),
// a maximum number of characters, horizontal scrolling that keeps the caret
// visible, optional right alignment (align_w 1) and the plain event "action"
// on Enter.
//
// Indices count code points: `cursor` is the anchor and `cursor_end` the
// moving end (the caret) of the selection, which is empty when they are
// equal. Users that change `mutable`, `cursor` or `cursor_end` call
// updateCursor afterwards. One white rectangle drawn in difference blend is
// both the caret and the selection highlight.
//
// Keyboard: only while the field holds Application's focus (gainFocus adds,
// loseFocus removes) it listens to the stage's keys at priority 10 and stops
// every key but Escape and Tab there, so the controller (priority 0) sees
// only those two; typed text arrives as "textInput" on the field. Pointer:
// touch adapter events at window_ct + 1 while on the stage; a press inside
// places the caret and takes the focus, a press outside gives it up (also
// from a listener at priority 1000, ahead of anything that might stop it).
// Being removed from the stage while focused releases the focus.
//
// Pasting drops line breaks and every other control character: the field
// holds one line, and a pasted tab or line feed would be drawn as nothing
// while still counting as a character.
//
// Virtual, for the password, console and spinner fields: getDisplayText
// (what is measured), gainFocus, action, canCopy, key_down.

#include <cstdint>

#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/Focusable.hpp"
#include "orvexfl/ScissorSprite.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/TextEvent.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace orvexfl::ui {

class TextField : public ScissorSprite, public Focusable {
 public:
  RT_CLASS(TextField)

  using Mutable = orvex::common::mutables::Mutable;

  static inline const rt::Atom ACTION{"action"};

  TextField(const rt::Dynamic& container, int32_t w, const rt::String& text = "", double align_w = 0,
            double scale = 1, int32_t color = 0, int32_t bgColor = 0xFFFFFF, const rt::Ref<Mutable>& font = nullptr,
            int32_t max_length = -1, int32_t HT = 10);
  explicit TextField(rt::EmptyTag) {}

  rt::Ref<TextSprite> text;
  rt::Ref<Mutable> mutable_;
  int32_t cursor = 0;
  int32_t cursor_end = 0;
  rt::Ref<platform::display::Sprite> selection;
  int32_t HT = 10;
  rt::Ref<platform::display::Sprite> scroll;
  double align_w = 0;
  int32_t max_length = -1;
  double CURSOR_SIZE = 1;
  double cursor_ct = 30;
  int32_t doDrag = -1;

  static rt::Ref<platform::geom::Point> point;

  virtual rt::String getDisplayText();
  void gainFocus(const rt::Ref<platform::events::KeyboardEvent>& event) override;
  virtual void action(bool submitted);
  virtual bool canCopy() { return true; }
  virtual void key_down(const rt::Ref<platform::events::KeyboardEvent>& e);
  void loseFocus() override;

  double getPos(int32_t index);
  void updateCursor();
  void insert(const rt::String& s);
  void copy(const rt::Ref<rt::Event>& e = nullptr);
  void cut(const rt::Ref<rt::Event>& e = nullptr);
  void paste(const rt::Ref<rt::Event>& e = nullptr);
  rt::Ref<platform::geom::Point> transformPoint(const rt::Ref<events::TEvent>& e);
  bool inBounds(const rt::Ref<platform::geom::Point>& p) const;
  void init(const rt::Ref<rt::Event>& e);
  void destroy(const rt::Ref<rt::Event>& e);

  void enter_frame(const rt::Ref<rt::Event>& e);
  void key_up(const rt::Ref<platform::events::KeyboardEvent>& e);
  void text_input(const rt::Ref<platform::events::TextEvent>& e);
  void mouse_down(const rt::Ref<events::TEvent>& e);
  void mouse_move(const rt::Ref<events::TEvent>& e);
  void mouse_up(const rt::Ref<events::TEvent>& e);
  void lose_focus(const rt::Ref<events::TEvent>& e);

  // The text of `s` that a single line can hold: control characters (C0,
  // DEL, C1) and the line and paragraph separators removed.
  static rt::String singleLine(const rt::String& s);

 protected:
  bool isFocus() const;
  void deleteSelection();
  int32_t indexAt(double x);

 private:
  rt::Subscription frame_, touchDown_, touchMove_, touchUp_, loseDown_;
  rt::Subscription keyDown_, keyUp_, textInput_;
};

}  // namespace orvexfl::ui

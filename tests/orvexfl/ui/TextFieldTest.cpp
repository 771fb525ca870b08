// The text field: editing keys, selection, the maximum length, the
// clipboard (and pasting into one line), scrolling and right alignment,
// focus and key propagation, pointer placement and drag, and the caret blink.
#include "orvexfl/ui/TextField.hpp"

#include <gtest/gtest.h>

#include <string>

#include "TextFieldTestSupport.hpp"

namespace orvexfl::ui {
namespace {

// Drives a text field with synthetic keys, text events, touches and frame events, and checks its
// caret, selection, text and scroll offset after them. make puts a field on the current root
// sprite and counts its action events in the fixture; focus and select then bring it to the state
// a case needs. The field ignores keys and typed text until it holds the focus, so the editing
// cases focus first. In a selection, cursor is the fixed end and cursor_end the end that moves, so
// either may be the larger. The base fixture renews stage, statics and clipboard for each test.
class TextFieldTest : public test::FieldTest {
 protected:
  // A field of width 40 at (10, 20) on the stage, its "action" counted.
  rt::Ref<TextField> make(const std::string& text, int32_t maxLength = -1, double align = 0, int32_t w = 40) {
    // The argument after align multiplies the line height: with the test font's 10, a 1 gives a
    // height of 10 and a 2 gives 20.
    auto f = rt::make<TextField>(rt::Dynamic(), w, rt::String(text), align, 1, 0, 0xFFFFFF, nullptr, maxLength);
    f->set_x(10);
    f->set_y(20);
    // The listener writes into the fixture through this, so the field must not announce an action
    // once the test object is gone.
    f->addEventListener(TextField::ACTION, rt::nativeFunction([this](rt::Args) {
                          ++actions;
                          // Read during the dispatch, because the flag is false again by the time
                          // the key call returns.
                          actionKey = TouchAdapter::__is_action_key;
                          return rt::Dynamic();
                        }));
    platform::Lib::current()->addChild(f);
    return f;
  }
  static void focus(const rt::Ref<TextField>& f) { Application::setFocus(rt::Ref<rt::Object>(f)); }
  // The fields are written directly, so updateCursor has to follow to bring the scroll offset and
  // the selection sprite in line with them.
  static void select(const rt::Ref<TextField>& f, int32_t a, int32_t b) {
    f->cursor = a;
    f->cursor_end = b;
    f->updateCursor();
  }
  static std::string text(const rt::Ref<TextField>& f) { return f->mutable_->toString().c_str(); }
  int actions = 0;
  bool actionKey = false;
};

TEST_F(TextFieldTest, ConstructionPlacesTheCaretAtTheEndHidden) {
  auto f = make("ABC");
  EXPECT_EQ(f->cursor, 3);
  EXPECT_EQ(f->cursor_end, 3);
  EXPECT_EQ(f->_height, 10);
  EXPECT_FALSE(f->selection->get_visible());
  // Three glyphs of advance 9 put the caret at 27.
  EXPECT_EQ(f->selection->get_x(), 27);
  EXPECT_EQ(f->selection->get_blendMode(), 3);
  EXPECT_EQ(f->getChildAt(f->get_numChildren() - 1).get(), f->scroll.get());
  auto bare = rt::make<TextField>(rt::Dynamic(), 40, rt::String(), 0, 2, 0, 0);
  EXPECT_EQ(text(bare), "");
  EXPECT_EQ(bare->get_numChildren(), 1);  // no background
  EXPECT_EQ(bare->_height, 20);
}

TEST_F(TextFieldTest, MaximumLengthLimitsPastedText) {
  struct Case {
    const char* start;
    int32_t max, cursor, cursorEnd;
    const char* pasted;
    const char* want;
    int32_t caret;
  };
  // A selection is removed before the room is counted: "ABC" with 1 to 3 selected leaves "A", so
  // two characters of "XYZ" fit below the maximum of 3. With nothing selected, "AB" has room for
  // the "C" alone. A maximum of 0 or -1 sets no limit.
  const Case cases[] = {
      {"AB", 3, 2, 2, "CDE", "ABC", 3},   {"ABC", 3, 3, 3, "D", "ABC", 3},   {"ABC", 3, 1, 3, "XYZ", "AXY", 3},
      {"AB", 0, 2, 2, "CDE", "ABCDE", 5}, {"AB", -1, 0, 0, "CD", "CDAB", 2},
  };
  for (const Case& c : cases) {
    auto f = make(c.start, c.max);
    focus(f);
    select(f, c.cursor, c.cursorEnd);
    platform::System::setClipboardText(rt::String(c.pasted));
    ctrlKey('V');
    EXPECT_EQ(text(f), c.want) << c.start << " + " << c.pasted;
    EXPECT_EQ(f->cursor, c.caret) << c.start << " + " << c.pasted;
    EXPECT_EQ(f->cursor_end, c.caret);
  }
}

TEST_F(TextFieldTest, PastingIntoOneLineDropsLineBreaksAndControlCharacters) {
  auto f = make("");
  focus(f);
  platform::System::setClipboardText(rt::String("A\r\nB\tC\x7F\x01\xC2\xB7"));
  ctrlKey('V');
  // The caret counts characters, not bytes: the middle dot takes two bytes in UTF-8, yet the caret
  // stands at 4.
  EXPECT_EQ(text(f), "ABC\xC2\xB7");
  EXPECT_EQ(f->cursor, 4);
  // Unicode line breaks and control characters above ASCII are dropped as well, so this paste
  // inserts nothing.
  platform::System::setClipboardText(rt::String("\n\xC2\x85\xE2\x80\xA8\xE2\x80\xA9\xC2\x9F"));
  ctrlKey('V');
  EXPECT_EQ(text(f), "ABC\xC2\xB7");
  using namespace std::string_view_literals;
  // The sv literal carries its length, so the characters after the NUL reach singleLine at all.
  EXPECT_EQ(TextField::singleLine(rt::String("D\0E\n"sv)).std(), "DE");  // a NUL does not end the text
}

TEST_F(TextFieldTest, ArrowHomeAndEndKeysMoveTheCaretAndTheSelection) {
  struct Case {
    int32_t cursor, cursorEnd, code;
    bool shift;
    int32_t wantCursor, wantEnd;
  };
  // Codes 37 and 39 are Left and Right, 36 and 35 Home and End. Without Shift the caret steps from
  // cursor_end and the selection collapses: 2,5 with Left gives 4,4, while 5,2 gives 1,1. With
  // Shift, cursor stays and cursor_end alone moves. Both stop at 0 and at the length, 5.
  const Case cases[] = {
      {2, 5, 37, false, 4, 4}, {2, 5, 39, false, 5, 5}, {5, 2, 37, false, 1, 1}, {0, 0, 37, false, 0, 0},
      {5, 5, 39, false, 5, 5}, {3, 3, 37, true, 3, 2},  {3, 3, 39, true, 3, 4},  {0, 0, 37, true, 0, 0},
      {3, 3, 36, true, 3, 0},  {3, 3, 35, true, 3, 5},  {2, 4, 36, false, 0, 0}, {2, 4, 35, false, 5, 5},
  };
  for (const Case& c : cases) {
    auto f = make("ABCDE");
    focus(f);
    select(f, c.cursor, c.cursorEnd);
    EXPECT_TRUE(key(c.code, true, c.shift));
    EXPECT_EQ(f->cursor, c.wantCursor) << c.code << " from " << c.cursor << "," << c.cursorEnd;
    EXPECT_EQ(f->cursor_end, c.wantEnd) << c.code << " from " << c.cursor << "," << c.cursorEnd;
    Application::setFocus(rt::Ref<rt::Object>());
  }
}

TEST_F(TextFieldTest, TypingBackspaceAndDelete) {
  auto f = make("ABCDE");
  focus(f);
  select(f, 3, 3);
  key(36, true, true);  // Shift+Home
  // Shift+Home selected from 3 back to 0, so the typed letter replaces "ABC" and the caret lands
  // behind it.
  type(f, "Z");
  EXPECT_EQ(text(f), "ZDE");
  EXPECT_EQ(f->cursor, 1);
  key(46);  // Delete: the character after the caret, the caret stays
  EXPECT_EQ(text(f), "ZE");
  EXPECT_EQ(f->cursor, 1);
  key(8);
  EXPECT_EQ(text(f), "E");
  EXPECT_EQ(f->cursor, 0);
  key(8);  // at 0: nothing
  EXPECT_EQ(text(f), "E");
  key(35);
  key(46);  // at the end: nothing
  EXPECT_EQ(text(f), "E");
  select(f, 0, 1);
  key(46);
  EXPECT_EQ(text(f), "");
}

TEST_F(TextFieldTest, ClipboardCopyCutAndSelectAll) {
  auto f = make("ABCD");
  focus(f);
  ctrlKey('C');  // empty selection
  EXPECT_EQ(clipboard(), "");
  ctrlKey('A');
  EXPECT_EQ(f->cursor, 0);
  EXPECT_EQ(f->cursor_end, 4);
  ctrlKey('C');
  EXPECT_EQ(clipboard(), "ABCD");
  // A backward selection: the cut takes the characters between the lower and the higher end, "BC",
  // and the caret goes to the lower end.
  select(f, 3, 1);
  ctrlKey('X');
  EXPECT_EQ(clipboard(), "BC");
  EXPECT_EQ(text(f), "AD");
  EXPECT_EQ(f->cursor, 1);
  key('C', false, false, false);  // without Control: nothing
  EXPECT_EQ(text(f), "AD");
}

TEST_F(TextFieldTest, OnlyEscapeAndTabPassAFocusedField) {
  auto f = make("AB");
  int later = 0;
  // Counts the key presses that get past the field. The field takes the focus only after this
  // listener is added, and must still be served before it.
  platform::Lib::stage()->addEventListener(platform::events::KeyboardEvent::KEY_DOWN,
                                           rt::nativeFunction([&](rt::Args) {
                                             ++later;
                                             return rt::Dynamic();
                                           }));
  key(65);
  EXPECT_EQ(later, 1);  // not focused: the field does not listen
  // The text event goes straight to the field, so it is the missing focus that makes it ignored.
  type(f, "Q");
  EXPECT_EQ(text(f), "AB");
  focus(f);
  EXPECT_TRUE(f->selection->get_visible());
  // Left moves the caret from 2 to 1. Key 65 changes no text, because letters arrive as text
  // events and not as key presses.
  for (int32_t code : {37, 65, 13}) EXPECT_TRUE(key(code)) << code;
  EXPECT_EQ(later, 1);
  EXPECT_FALSE(key(27));
  EXPECT_FALSE(key(9));
  EXPECT_EQ(later, 3);
  // Enter announced the action once, as input, and kept focus, text and caret.
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(actionKey);
  EXPECT_FALSE(TouchAdapter::__is_action_key);
  EXPECT_EQ(Application::focus.get(), f.get());
  EXPECT_EQ(text(f), "AB");
  EXPECT_EQ(f->cursor, 1);
  Application::setFocus(rt::Ref<rt::Object>());
  EXPECT_FALSE(f->selection->get_visible());
  EXPECT_EQ(actions, 1);
  key(65);
  EXPECT_EQ(later, 4);
}

TEST_F(TextFieldTest, ScrollingKeepsTheCaretInsideAndRightAlignment) {
  auto f = make("AAAAAAAAAA");  // 90 pixels in a field of 40
  EXPECT_EQ(f->scroll->get_x(), 0);  // not scrolled until the caret is first placed
  focus(f);
  key(36);
  key(35);
  // The offset is field width less text width less one: 40 - 90 - 1 = -51. The caret at 90 then
  // shows at 39, the last pixel column inside the field.
  EXPECT_EQ(f->scroll->get_x(), 40 - 90 - 1);
  key(36);
  EXPECT_EQ(f->scroll->get_x(), 0);
  ctrlKey('A');
  // Select All puts cursor_end at the end of the text, and the scrolling follows that end.
  EXPECT_EQ(f->scroll->get_x(), -51);

  auto r = make("AB", -1, 1);  // 18 pixels, right-aligned
  EXPECT_EQ(r->scroll->get_x(), 40 - 18 - 1);
  focus(r);
  key(8);
  EXPECT_EQ(r->scroll->get_x(), 40 - 9 - 1);
  select(r, 0, 0);
  // The text is now empty, so the next layout gives 40 - 0 - 1 = 39, while the offset for one
  // glyph, 30, still stands.
  key(46);  // Delete leaves the text where it is until the next updateCursor
  EXPECT_EQ(r->scroll->get_x(), 30);
  r->updateCursor();
  EXPECT_EQ(r->scroll->get_x(), 39);
}

TEST_F(TextFieldTest, PressesPlaceTheCaretTakeAndDropTheFocus) {
  auto f = make("ABCDE", -1, 0, 60);
  // Local x = stage x - 10; glyph midpoints at 4.5, 13.5, 22.5, ...
  touch(TouchAdapter::TOUCH_DOWN, 10 + 13, 25);
  EXPECT_EQ(f->cursor, 1);
  EXPECT_EQ(Application::focus.get(), f.get());
  // The drag belongs to the pointer that pressed, id 0, so a move with id 1 must not change the
  // selection.
  touch(TouchAdapter::TOUCH_MOVE, 10 + 14, 25, 1);  // another pointer
  EXPECT_EQ(f->cursor_end, 1);
  touch(TouchAdapter::TOUCH_MOVE, 10 + 200, 25);  // dragging may leave the field
  // The press stays as the fixed end, and the far move is held to the text length.
  EXPECT_EQ(f->cursor, 1);
  EXPECT_EQ(f->cursor_end, 5);
  touch(TouchAdapter::TOUCH_UP, 10 + 200, 25);
  EXPECT_EQ(f->doDrag, -1);
  touch(TouchAdapter::TOUCH_DOWN, 10 + 14, 25);
  EXPECT_EQ(f->cursor, 2);
  // Local y is 9, still inside the height of 10; the next press at local y 11 is outside and drops
  // the focus.
  touch(TouchAdapter::TOUCH_DOWN, 10 + 59, 29);  // right of the text
  EXPECT_EQ(f->cursor, 5);
  touch(TouchAdapter::TOUCH_DOWN, 10 + 20, 31);  // below the field
  EXPECT_EQ(Application::focus.get(), nullptr);
  EXPECT_FALSE(f->selection->get_visible());
  EXPECT_EQ(actions, 0);
}

TEST_F(TextFieldTest, LeavingTheStageReleasesTheFocus) {
  auto f = make("AB");
  focus(f);
  platform::Lib::current()->removeChild(f);
  EXPECT_EQ(Application::focus.get(), nullptr);
  EXPECT_FALSE(f->selection->get_visible());
  // With the field gone from the stage, nothing stops the key.
  EXPECT_FALSE(key(65));
}

TEST_F(TextFieldTest, TheCaretBlinksEveryThirtyFrameUnitsWhileFocused) {
  auto f = make("AB");
  auto frame = [] { platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME)); };
  // Three focused frames of 10 add up to the 30 at which the caret toggles; the frame sent before
  // the focus does not count towards them.
  OrvexFL::frameTime = 10;
  frame();
  EXPECT_FALSE(f->selection->get_visible());  // not focused
  focus(f);
  frame();
  frame();
  EXPECT_TRUE(f->selection->get_visible());
  frame();
  EXPECT_FALSE(f->selection->get_visible());
  EXPECT_EQ(f->cursor_ct, 30);
  OrvexFL::frameTime = 0;  // a time scale of 0 stops it
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_FALSE(f->selection->get_visible());
  select(f, 0, 2);
  frame();
  EXPECT_TRUE(f->selection->get_visible());
  // For a range the scale holds the width in pixels: two glyphs of 9 make 18.
  EXPECT_EQ(f->selection->get_scaleX(), 18);
}

}  // namespace
}  // namespace orvexfl::ui

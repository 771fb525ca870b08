// The password field: dots for the real text, measuring on the dots, the
// maximum length, and no copy or cut.
#include "orvexfl/ui/PasswordField.hpp"

#include <gtest/gtest.h>

#include <string>

#include "TextFieldTestSupport.hpp"

namespace orvexfl::ui {
namespace {

class PasswordFieldTest : public test::FieldTest {
 protected:
  rt::Ref<PasswordField> make(const std::string& text, int32_t maxLength = -1) {
    auto f = rt::make<PasswordField>(rt::Dynamic(), 80, rt::String(text), 0, 1, 0, 0xFFFFFF, nullptr, maxLength);
    platform::Lib::current()->addChild(f);
    return f;
  }
  static std::string dots(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\xC2\xB7";
    return s;
  }
  static std::string shown(const rt::Ref<PasswordField>& f) { return f->text->text->toString().c_str(); }
  static std::string real(const rt::Ref<PasswordField>& f) { return f->mutable_->toString().c_str(); }
};

TEST_F(PasswordFieldTest, ShowsOneDotPerCharacterAndMeasuresOnTheDots) {
  auto f = make("ABCD");
  EXPECT_EQ(shown(f), dots(4));
  EXPECT_EQ(real(f), "ABCD");
  EXPECT_EQ(f->cursor, 4);
  EXPECT_EQ(f->cursor_end, 4);
  EXPECT_EQ(f->selection->get_x(), 20);  // after the fourth dot, not after "D"
  EXPECT_FALSE(f->selection->get_visible());
  // The second dot spans 5 to 10: its right half puts the caret after it.
  touch(TouchAdapter::TOUCH_DOWN, 8, 5);
  EXPECT_EQ(f->cursor, 2);
  EXPECT_EQ(shown(make("")), "");
}

TEST_F(PasswordFieldTest, TypingAndBackspaceEditTheRealText) {
  auto f = make("");
  Application::setFocus(rt::Ref<rt::Object>(f));
  type(f, "X");
  type(f, "Y");
  type(f, "Z");
  EXPECT_EQ(shown(f), dots(3));
  key(8);
  EXPECT_EQ(shown(f), dots(2));
  EXPECT_EQ(real(f), "XY");
  auto limited = make("", 8);
  Application::setFocus(rt::Ref<rt::Object>(limited));
  type(limited, "ABCDEFGHIJ");
  EXPECT_EQ(real(limited), "ABCDEFGH");
  EXPECT_EQ(shown(limited), dots(8));
}

TEST_F(PasswordFieldTest, CopyAndCutDoNothingPasteWorks) {
  auto f = make("SECRET");
  Application::setFocus(rt::Ref<rt::Object>(f));
  platform::System::setClipboardText(rt::String("KEEP"));
  ctrlKey('A');
  ctrlKey('C');
  ctrlKey('X');
  EXPECT_EQ(clipboard(), "KEEP");
  EXPECT_EQ(real(f), "SECRET");
  ctrlKey('V');
  EXPECT_EQ(real(f), "KEEP");
  EXPECT_EQ(shown(f), dots(4));
}

}  // namespace
}  // namespace orvexfl::ui

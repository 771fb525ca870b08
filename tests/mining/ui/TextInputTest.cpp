// The text input window: one call of onAccept however it is confirmed,
// nothing on cancel, the initial text selected on opening, the length
// limit and the button row's layout.
#include <gtest/gtest.h>

#include "mining/ui/PromptFixture.hpp"
#include "mining/ui/TextInput.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "runtime/Event.hpp"

namespace {

using mining::ui::TextInput;

class TextInputTest : public prompttest::PromptFixture {
 protected:
  // A maxLength of -1 means no limit. Accepted text is logged in calls under the name "typed".
  rt::Ref<TextInput> make(const char* initial, int32_t maxLength = -1, int32_t width = 220) {
    auto label = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Name?")));
    return rt::make<TextInput>(box(), label, record("typed"), rt::String(initial), maxLength, width);
  }
};

TEST_F(TextInputTest, EnterAndOkGiveOneCallAndCancelNone) {
  enum How { ENTER, OK, CANCEL };
  struct Case {
    How how;
    std::vector<std::string> expected;
  } cases[] = {{ENTER, {"+typed:Ada"}}, {OK, {"+typed:Ada"}}, {CANCEL, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.how));
    calls.clear();
    auto w = show(make("Ada"));
    // Calls recorded while a window is watched carry a leading "+". The next test sets no watched
    // window and so expects plain "typed:Kai".
    watched = w.get();
    if (c.how == ENTER) w->text->dispatchEvent(rt::make<rt::Event>(orvexfl::ui::TextField::ACTION));
    if (c.how == OK) w->ok->press();
    if (c.how == CANCEL) w->cancelButton->press();
    // Both ways of confirming are tried again on the closing window. After Enter or OK they must
    // not add a second call, and after Cancel they must not add a first.
    w->ok->press();  // again, while it slides out
    w->text->dispatchEvent(rt::make<rt::Event>(orvexfl::ui::TextField::ACTION));
    slideOut();
    EXPECT_FALSE(w->get_parent());
    EXPECT_EQ(calls, c.expected);
    // Cleared before w goes out of scope at the end of this pass, so no pointer to a finished
    // window is kept.
    watched = nullptr;
  }
}

TEST_F(TextInputTest, OpeningSelectsTheWholeInitialTextSoTypingReplacesIt) {
  auto w = show(make("Grüße"));
  EXPECT_EQ(orvexfl::Application::focus.get(), w->text.get());
  EXPECT_EQ(w->text->cursor, 0);
  // "Grüße" has 5 characters but takes 7 bytes in UTF-8, so an end of 7 would mean bytes were
  // counted.
  EXPECT_EQ(w->text->cursor_end, 5);  // characters, not bytes
  w->text->insert(rt::String("Kai"));
  EXPECT_EQ(w->value(), rt::String("Kai"));
  w->confirm();
  EXPECT_EQ(calls, std::vector<std::string>{"typed:Kai"});
  EXPECT_EQ(w->clickables->selected.get(), w->cancelButton.get());
}

// Typing past the limit keeps what fits instead of refusing the whole insert: 8 characters become
// "abcde" at a limit of 5. Cancel starts 44 pixels before the right edge, so 120 gives 76 and 220
// gives 176, while OK stays at 4.
TEST_F(TextInputTest, TheLimitStopsTypingAndTheWidthPlacesCancel) {
  struct Case {
    int32_t maxLength, width;
    const char* kept;
    double cancelX;
  } cases[] = {{5, 120, "abcde", 76}, {-1, 220, "abcdefgh", 176}};
  for (const Case& c : cases) {
    auto w = show(make("", c.maxLength, c.width));
    w->text->insert(rt::String("abcdefgh"));
    EXPECT_EQ(w->value(), rt::String(c.kept));
    EXPECT_EQ(w->cancelButton->get_x(), c.cancelX);
    EXPECT_EQ(w->ok->get_x(), 4);
    EXPECT_EQ(w->__width, c.width);
    w->close();
    slideOut();
  }
}

}  // namespace

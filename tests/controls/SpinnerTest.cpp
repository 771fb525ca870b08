// The spinner: wrapping steps, clamps, typed numbers (commas, fractions,
// huge and infinite numbers, no number), confirmation, controller taps and
// the arrow keys, the editable number field, and its layout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ListTestSupport.hpp"
#include "controls/Controller.hpp"
#include "controls/CEvent.hpp"
#include "controls/Spinner.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/DefaultButtonFactory.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/TextEvent.hpp"

using namespace controls;
using controls::test::ListTest;

namespace {

class SpinnerTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    orvexfl::Application::button_factory = rt::make<orvexfl::DefaultButtonFactory>(
        rt::make<orvexfl::SolidDrawableFactory>(0x808080), rt::make<orvexfl::SolidDrawableFactory>(0xA0A0A0));
  }
  rt::Ref<Spinner> make(int32_t min, int32_t max, int32_t value) {
    auto s = rt::make<Spinner>(rt::Dynamic(), min, max, value);
    s->addEventListener(Spinner::CHANGE_VALUE, rt::nativeFunction([this](rt::Args) {
                          ++changes;
                          return rt::Dynamic();
                        }));
    s->addEventListener(Spinner::ACTION, rt::nativeFunction([this](rt::Args) {
                          ++actions;
                          actionKey = orvexfl::TouchAdapter::__is_action_key;
                          return rt::Dynamic();
                        }));
    return s;
  }
  static std::string shown(const rt::Ref<Spinner>& s) { return s->text->toString().c_str(); }
  int changes = 0, actions = 0;
  bool actionKey = false;
};

TEST_F(SpinnerTest, ArrowsWrapAtTheEndsAndClampAnUnclampedStart) {
  auto s = make(1, 10, 10);
  s->spinUp();
  EXPECT_EQ(s->value, 1);
  s->spinDown();
  EXPECT_EQ(s->value, 10);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(shown(s), "10");
  EXPECT_FALSE(s->setValue(10));
  EXPECT_EQ(changes, 2);
  auto over = make(1, 10, 15);
  EXPECT_EQ(shown(over), "15");
  over->spinUp();
  EXPECT_EQ(over->value, 10);  // clamped, not wrapped
}

TEST_F(SpinnerTest, TypedNumbersAreReadClampedAndRounded) {
  struct Case {
    const char* text;
    int32_t min, max, want;
  };
  const Case cases[] = {
      {"1,234", 0, 5000, 1234}, {"3.5", 0, 10, 4},          {"-2.5", -10, 10, -2},  {"  +7x", 0, 10, 7},
      {"1e3", 0, 5000, 1000},   {"1e999", 0, 50, 50},        {"-1e999", -5, 5, -5},  {"99999999999999999999", 0, 9, 9},
      {"2147483648", -3, 3, 3}, {"-9e18", -3, 3, -3},        {"0.2", 1, 10, 1},      {"0x10", 0, 9, 0},
  };
  for (const Case& c : cases) {
    auto s = make(c.min, c.max, c.min == 0 ? 5 : 0);
    s->fieldUpdated(rt::String(c.text));
    EXPECT_EQ(s->value, c.want) << c.text;
    EXPECT_EQ(shown(s), c.text);  // the text stays as typed
  }
  // Infinity is beyond every limit; NaN and text without a leading number are no number.
  int32_t out = 0;
  EXPECT_TRUE(Spinner::toValue(std::numeric_limits<double>::infinity(), 0, 9, out));
  EXPECT_EQ(out, 9);
  EXPECT_TRUE(Spinner::toValue(-std::numeric_limits<double>::infinity(), 0, 9, out));
  EXPECT_EQ(out, 0);
  EXPECT_FALSE(Spinner::toValue(std::nan(""), 0, 9, out));
  for (const char* none : {"abc", "inf", "nan", "", ".", "-", "e5"})
    EXPECT_TRUE(std::isnan(Spinner::readNumber(rt::String(none)))) << none;
}

TEST_F(SpinnerTest, ConfirmingShowsTheValueAndAnnouncesTheAction) {
  auto s = make(0, 5000, 0);
  s->fieldUpdated(rt::String("1,234"));
  s->fieldAction(true);
  EXPECT_EQ(shown(s), "1234");
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(actionKey);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  // Letters leave the value; leaving the box restores its text without an action.
  s->fieldUpdated(rt::String("abc"));
  EXPECT_EQ(s->value, 1234);
  s->fieldAction(false);
  EXPECT_EQ(shown(s), "1234");
  EXPECT_EQ(actions, 1);
}

TEST_F(SpinnerTest, ControllerTapsAndArrowKeysStepTheValue) {
  Controller::instance = rt::make<Controller>();
  auto s = make(1, 3, 2);
  platform::Lib::current()->addChild(s);
  auto tap = rt::make<CEvent>(Controller::TAP, rt::String("up"));
  Controller::instance->dispatchEvent(tap);
  EXPECT_EQ(s->value, 3);
  EXPECT_TRUE(tap->isImmediatePropagationStopped());
  EXPECT_FALSE(s->up->get_numChildren() > 1 && s->up->getChildAt(0)->get_visible());  // hover look shown
  Controller::instance->dispatchEvent(rt::make<CEvent>(Controller::RELEASE, rt::String("up")));
  auto other = rt::make<CEvent>(Controller::TAP, rt::String("left"));
  Controller::instance->dispatchEvent(other);
  EXPECT_FALSE(other->isImmediatePropagationStopped());
  EXPECT_TRUE(s->fieldKeyDown(38));
  EXPECT_EQ(s->value, 1);  // wrapped
  EXPECT_TRUE(s->fieldKeyDown(40));
  EXPECT_EQ(s->value, 3);
  EXPECT_FALSE(s->fieldKeyDown(65));
  // Off the stage the spinner no longer hears the controller.
  platform::Lib::current()->removeChild(s);
  Controller::instance->dispatchEvent(rt::make<CEvent>(Controller::TAP, rt::String("down")));
  EXPECT_EQ(s->value, 3);
}

TEST_F(SpinnerTest, TheNumberFieldEditsConfirmsAndStepsTheValue) {
  Controller::instance = rt::make<Controller>();
  auto s = make(0, 5000, 7);
  platform::Lib::current()->addChild(s);
  auto key = [](int32_t code) {
    auto e = rt::make<platform::events::KeyboardEvent>(platform::events::KeyboardEvent::KEY_DOWN, true, false, 0, code);
    platform::Lib::stage()->dispatchEvent(e);
    return e->isImmediatePropagationStopped();
  };
  auto type = [&](const char* t) {
    s->field->dispatchEvent(rt::make<platform::events::TextEvent>(platform::events::TextEvent::TEXT_INPUT, true,
                                                                  false, rt::String(t)));
  };
  // Focusing selects the whole text, so typing replaces it; the value follows as typed.
  orvexfl::Application::setFocus(rt::Ref<rt::Object>(s->field));
  EXPECT_EQ(s->field->cursor, 0);
  EXPECT_EQ(s->field->cursor_end, 1);
  type("1,23");
  type("4");
  EXPECT_EQ(s->value, 1234);
  EXPECT_EQ(shown(s), "1,234");
  EXPECT_TRUE(key(13));
  EXPECT_EQ(shown(s), "1234");
  EXPECT_EQ(s->field->cursor, 4);
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(orvexfl::Application::focus.get(), nullptr);  // confirming drops the focus
  // The arrow keys step the value while the field is focused, and wrap.
  orvexfl::Application::setFocus(rt::Ref<rt::Object>(s->field));
  s->setValue(5000);
  EXPECT_TRUE(key(38));
  EXPECT_EQ(s->value, 0);
  EXPECT_EQ(shown(s), "0");
  // Letters leave the value; leaving the field restores its text without an action.
  key(35);
  type("abc");
  EXPECT_EQ(s->value, 0);
  orvexfl::Application::setFocus(rt::Ref<rt::Object>());
  EXPECT_EQ(shown(s), "0");
  EXPECT_EQ(actions, 1);
}

TEST_F(SpinnerTest, DefaultLayout) {
  auto s = make(0, 9, 0);
  EXPECT_EQ(s->__height, 14);
  EXPECT_EQ(s->field->get_x(), 1);
  EXPECT_EQ(s->field->get_y(), 1);
  EXPECT_EQ(s->field->_width, 30);
  EXPECT_EQ(s->field->_height, 12);
  EXPECT_EQ(s->field->align_w, 1);
  EXPECT_EQ(s->up->get_x(), 33);  // right of the box's outline
  EXPECT_EQ(s->up->get_y(), -0.5);
  EXPECT_EQ(s->down->get_y(), 5.5);
}

}  // namespace

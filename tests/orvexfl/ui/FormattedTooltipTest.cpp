// The formatted tooltip: the wrap width from the application's width, the
// block centred on the origin, the box from the origin to the text's bottom,
// the text-maker hook and its check, and the sprite form.
#include "orvexfl/ui/FormattedTooltip.hpp"

#include <gtest/gtest.h>

#include "orvex/text/WrapCharacterPlacer.hpp"
#include "orvexfl/FormattedText.hpp"
#include "orvexfl/ui/TooltipTestSupport.hpp"

namespace orvexfl::ui::test {
namespace {

// Fixes the application's width so that the wrap widths and offsets expected below are plain
// numbers.
class FormattedTooltipTest : public TooltipTest {
 protected:
  void SetUp() override {
    TooltipTest::SetUp();
    // Set after the base SetUp and before any draw. The expected widths rest on it: 640 less 16
    // gives the wrap of 624, and 1248 is twice that.
    app->_width = 640;
  }
  // Relies on the text being the first child of the sprite drawn on.
  static rt::Ref<FormattedText> textOf(const rt::Ref<platform::display::Sprite>& target) {
    return rt::cast<FormattedText>(target->getChildAt(0));
  }
};

TEST_F(FormattedTooltipTest, WrapsAtTheApplicationWidthCentredOnTheOrigin) {
  struct Case {
    bool halfWidth;
    double wrap;
  } cases[] = {{true, 624}, {false, 1248}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.halfWidth);
    // A fresh target for each case, so child 0 is the text of this draw alone.
    auto target = rt::make<platform::display::Sprite>();
    FormattedTooltip::draw(target, "AB", c.halfWidth);
    rt::Ref<FormattedText> t = textOf(target);
    ASSERT_TRUE(t);
    // The block straddles the origin: x is -312 for a wrap of 624 and -624 for 1248.
    EXPECT_EQ(t->get_x(), -c.wrap / 2);
    auto placer = rt::as<orvex::text::WrapCharacterPlacer>(t->placer);
    ASSERT_TRUE(placer);  // a wrapping text
    EXPECT_EQ(placer->width, c.wrap);
    EXPECT_EQ(placer->alignment, 1);
  }
}

TEST_F(FormattedTooltipTest, TheBoxRunsFromTwoAboveToTheTextBottom) {
  auto target = rt::make<platform::display::Sprite>();
  // Alignment 0 is passed here, so the text sits at the block's left edge. The cast is needed
  // because 0xAA000000 does not fit a positive int32_t.
  const double h = FormattedTooltip::draw(target, "[color=ff0000]AB[/color]", true, 0x00FF00,
                                          static_cast<int32_t>(0xAA000000u), 0);
  rt::Ref<FormattedText> t = textOf(target);
  rt::Ref<orvex::display::Rectangle2D> b = t->getRectangle();
  const double by = b->y.toFloat(), bh = b->height.toFloat();
  EXPECT_EQ(bh, 9);
  // The returned height is the box's own: starting at -2, it ends at by + bh + 2, two below the
  // text.
  EXPECT_EQ(h, by + bh + 4);
  // The color tag in the markup leaves the default colour as passed.
  EXPECT_EQ(t->default_color, 0x00FF00);
  const std::vector<Fill> f = fills(target->get_graphics());
  ASSERT_EQ(f.size(), 1u);
  // -312 is half of the 624 wrap. The box starts two left of the text and is four wider, so two
  // remain on the right.
  EXPECT_EQ(f[0].x, -312 + b->x.toFloat() - 2);  // left-aligned inside the centred block
  EXPECT_EQ(f[0].y, -2);
  EXPECT_EQ(f[0].w, b->width.toFloat() + 4);
  EXPECT_EQ(f[0].h, h);
  EXPECT_DOUBLE_EQ(f[0].alpha, 0xAA / 255.0);

  // Markup without characters counts as empty too, and the returned height is then 0.
  for (const char* none : {"", "[b][/b]"}) {  // nothing drawn: no box
    auto empty = rt::make<platform::display::Sprite>();
    EXPECT_EQ(FormattedTooltip::draw(empty, none, true), 0) << none;
    EXPECT_TRUE(fills(empty->get_graphics()).empty());
  }
}

TEST_F(FormattedTooltipTest, TheHookMakesTheTextAndMustGiveAFormattedText) {
  int calls = 0;
  // Captures calls by reference, so the hook must be replaced before this test returns, as happens
  // below.
  FormattedTooltip::createFormattedText = rt::fn([&](int32_t w, int32_t a) {
    ++calls;
    EXPECT_EQ(w, 1248);
    EXPECT_EQ(a, 2);
    // Made without wrapping, unlike the default text, so the placer's type below tells whose text
    // was used.
    return rt::make<FormattedText>(w, false, rt::String(), a);
  });
  auto target = rt::make<platform::display::Sprite>();
  FormattedTooltip::draw(target, "A", false, 0xFFFFFF, Tooltip::DEFAULT_BG, 2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(rt::as<orvex::text::WrapCharacterPlacer>(textOf(target)->placer));

  // A plain Sprite is not a FormattedText, so draw throws.
  FormattedTooltip::createFormattedText = rt::fn([](int32_t, int32_t) { return rt::make<platform::display::Sprite>(); });
  EXPECT_THROW(FormattedTooltip::draw(rt::make<platform::display::Sprite>(), "A", true), rt::Throw);

  FormattedTooltip::createFormattedText = nullptr;  // unset: booted on use
  FormattedTooltip::draw(rt::make<platform::display::Sprite>(), "A", true);
  EXPECT_TRUE(FormattedTooltip::createFormattedText);
}

TEST_F(FormattedTooltipTest, TheSpriteFormIsACentredFormattedTooltipOnTheInterfaceLayer) {
  auto tip = rt::make<FormattedTooltip>(4.5, 8, rt::String("ABC"), true);
  // 4.5 is rounded up to a whole pixel.
  EXPECT_EQ(tip->get_x(), 5);
  EXPECT_EQ(tip->get_parent().get(), uiLayer().get());
  rt::Ref<FormattedText> t = textOf(tip);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->placer->alignment, 1);
  EXPECT_EQ(t->default_color, 0xFFFFFF);
  EXPECT_GT(tip->_height, 0);
  ASSERT_EQ(fills(tip->get_graphics()).size(), 1u);
  EXPECT_EQ(fills(tip->get_graphics())[0].alpha, 1);

  // The plain tooltip's formatted flag takes the same path with the text's current value.
  auto viaFlag = rt::make<Tooltip>(0, 0, text("ABC"), Tooltip::DEFAULT_COLOR, Tooltip::DEFAULT_BG, nullptr, true, true);
  EXPECT_TRUE(rt::as<FormattedText>(viaFlag->getChildAt(0)));
  EXPECT_EQ(viaFlag->_height, tip->_height);
}

}  // namespace
}  // namespace orvexfl::ui::test

// Formatted text drawn at once: one InnerText child per font and colour
// group, kept, added and removed as texts change; icon glyphs shown as the
// objects their functions make (and removed again by the next rendering);
// the bounds of glyphs and icons; the inner text's tint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvexfl/FormattedText.hpp"
#include "orvexfl/InnerText.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Reflect.hpp"
#include "FormattedTextTestSupport.hpp"

namespace {

using orvex::text::Character;
using orvex::text::CharacterPos;
using orvexfl::FormattedText;
using orvexfl::InnerText;
using platform::display::DisplayObject;
using platform::display::Sprite;

constexpr int32_t kIconColor = 0x123456;

// "[icon]" places a 12 x 12 icon glyph in the flow of the text, "[at]" puts
// one at (10.4, 7.6); both in the group (regular font, kIconColor). Every
// call of the icon function makes a new sprite.
class IconText : public FormattedText {
 public:
  IconText(const rt::Ref<orvex::text::Font>& font, double width)
      : FormattedText(width, true), font(font), icon(rt::make<Character>(font)) {
    icon->id = 0xE000;
    icon->width = 12;
    icon->height = 12;
    icon->xadvance = 12;
    IconText* self = this;
    icon->userData = rt::Dynamic(rt::fn([self]() {
      ++self->made;
      return rt::Ref<Sprite>(rt::make<Sprite>());
    }));
  }
  bool startCustomTag(const rt::String& tag, const rt::String&, const rt::Ref<GlyphMap>& map,
                      const rt::Ref<rt::Function>&) override {
    if (tag == "icon") getArray(map, rt::Dynamic(font), kIconColor)->push(placer->place(icon, -1, 1, 0xE000));
    if (tag == "at") getArray(map, rt::Dynamic(font), kIconColor)->push(rt::make<CharacterPos>(icon, 10.4, 7.6, 1, 0, 0));
    return true;
  }
  // The children that are not inner texts.
  std::vector<rt::Ref<DisplayObject>> iconChildren() const {
    std::vector<rt::Ref<DisplayObject>> out;
    for (const auto& c : __children())
      if (!rt::as<InnerText>(c)) out.push_back(c);
    return out;
  }
  rt::Ref<orvex::text::Font> font;
  rt::Ref<Character> icon;
  int made = 0;
};

class FormattedTextTest : public orvexfl::test::FormattedTextFixture {
 protected:
  static std::vector<double> box(FormattedText& t) {
    const auto& r = *t.getRectangle();
    return {r.x.toFloat(), r.y.toFloat(), r.width.toFloat(), r.height.toFloat()};
  }
  static const std::vector<double>& empty() {
    static const std::vector<double> e{100000, 100000, -200000, -200000};
    return e;
  }
  static size_t tileCount(const DisplayObject& d) {
    const auto* s = dynamic_cast<const Sprite*>(&d);
    size_t n = 0;
    for (const auto& c : const_cast<Sprite*>(s)->get_graphics()->__commands())
      if (c.op == platform::display::Graphics::Op::DrawTiles) n += c.tiles.size() / 3;
    return n;
  }
};

TEST_F(FormattedTextTest, ChildrenFollowTheGroups) {
  auto t = rt::make<FormattedText>(200, true, rt::String(""));
  EXPECT_EQ(t->get_numChildren(), 0);
  EXPECT_EQ(box(*t), empty());

  t->setText("AB");
  ASSERT_EQ(t->get_numChildren(), 1);
  rt::Ref<DisplayObject> plain = t->getChildAt(0);
  EXPECT_EQ(tileCount(*plain), 2u);
  t->setText("ABC");  // the same group is redrawn in place
  ASSERT_EQ(t->get_numChildren(), 1);
  EXPECT_EQ(t->getChildAt(0), plain);
  EXPECT_EQ(tileCount(*plain), 3u);

  t->setText("[color=ff0000]A");  // the default colour's group goes, a red one comes
  ASSERT_EQ(t->get_numChildren(), 1);
  rt::Ref<DisplayObject> red = t->getChildAt(0);
  EXPECT_NE(red, plain);
  EXPECT_FALSE(plain->get_parent());
  EXPECT_FALSE(t->text->get(rt::Dynamic(regular))->exists(0));

  t->setText("[color=ff0000]A[/color]B[b]C");  // red kept in its place, new groups on top
  ASSERT_EQ(t->get_numChildren(), 3);
  EXPECT_EQ(t->getChildAt(0), red);
  EXPECT_EQ(t->text->get(rt::Dynamic(regular))->get(0), t->getChildAt(1));
  EXPECT_EQ(t->text->get(rt::Dynamic(boldFont))->get(0), t->getChildAt(2));

  t->setText("");
  EXPECT_EQ(t->get_numChildren(), 0);
  EXPECT_EQ(box(*t), empty());
}

TEST_F(FormattedTextTest, BoundsAreTheUnionOfDrawnGlyphs) {
  auto t = rt::make<FormattedText>(200, true, rt::String(" A[color=ff]B"));
  // The space draws nothing and is not in the bounds: A at 4, B at 13.
  EXPECT_EQ(box(*t), (std::vector<double>{4, 0, 17, 10}));
  t->setText("A\nB");
  EXPECT_EQ(box(*t), (std::vector<double>{0, 0, 8, 22}));
  t->setText("   ");
  EXPECT_EQ(box(*t), empty());
}

TEST_F(FormattedTextTest, IconsAreShownAndReplacedByTheNextRendering) {
  auto t = rt::make<IconText>(regular, 200);
  t->setText("A[icon]B");
  // The icon makes its line 16 high (12 over the baseline 0.75), so every
  // glyph sits 3 lower: A (0, 3), icon (9, 3), B (21, 3).
  auto icons = t->iconChildren();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0]->get_x(), 9);
  EXPECT_EQ(icons[0]->get_y(), 3);
  EXPECT_EQ(box(*t), (std::vector<double>{0, 3, 29, 12}));
  // The icon's group keeps an inner text that draws nothing.
  auto group = t->text->get(rt::Dynamic(regular))->get(kIconColor);
  ASSERT_TRUE(group);
  EXPECT_EQ(tileCount(*group), 0u);
  EXPECT_EQ(group->bounds->x.toFloat(), 100000);

  t->setText("A[icon]B");  // the old icon goes, the new one comes
  auto again = t->iconChildren();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(again[0], icons[0]);
  EXPECT_FALSE(icons[0]->get_parent());
  EXPECT_EQ(t->made, 2);

  t->setText("[icon][icon]");
  EXPECT_EQ(t->iconChildren().size(), 2u);
  EXPECT_EQ(box(*t), (std::vector<double>{0, 3, 24, 12}));

  t->setText("AB");
  EXPECT_TRUE(t->iconChildren().empty());
  EXPECT_FALSE(t->text->get(rt::Dynamic(regular))->exists(kIconColor));
  EXPECT_EQ(t->made, 4);
}

TEST_F(FormattedTextTest, IconPositionsFollowTheRoundingSwitch) {
  auto t = rt::make<IconText>(regular, 200);
  t->setText("[at]");
  ASSERT_EQ(t->iconChildren().size(), 1u);
  EXPECT_EQ(t->iconChildren()[0]->get_x(), 10);
  EXPECT_EQ(t->iconChildren()[0]->get_y(), 8);
  EXPECT_EQ(box(*t), (std::vector<double>{10, 8, 12, 12}));

  CharacterPos::ROUND = false;
  t->setText("[at]");
  ASSERT_EQ(t->iconChildren().size(), 1u);
  EXPECT_DOUBLE_EQ(t->iconChildren()[0]->get_x(), 10.4);
  EXPECT_DOUBLE_EQ(t->iconChildren()[0]->get_y(), 7.6);
}

TEST_F(FormattedTextTest, InnerTextTintsAndDrawsItsGroup) {
  auto group = rt::make<InnerText::Group>();
  auto a = rt::make<CharacterPos>(regular->getCharacter('A'), 2, 3, 1, 'A', 0);
  auto b = rt::make<CharacterPos>(regular->getCharacter('B'), 11.6, 3, 1, 'B', 0);
  group->push(a);
  group->push(b);
  auto red = rt::make<InnerText>(group, 0xFF0000);
  rt::Ref<platform::geom::ColorTransform> ct = red->getColorTransform();
  EXPECT_EQ(ct->redMultiplier, 1);
  EXPECT_EQ(ct->greenMultiplier, 0);
  EXPECT_EQ(ct->blueMultiplier, 0);
  EXPECT_EQ(ct->alphaMultiplier, 1);
  EXPECT_EQ(tileCount(*red), 2u);
  EXPECT_EQ(red->bounds->x.toFloat(), 2);
  EXPECT_EQ(red->bounds->width.toFloat(), 18);  // B rounded to 12

  auto white = rt::make<InnerText>(group, 0xFFFFFF);
  EXPECT_EQ(white->getColorTransform()->greenMultiplier, 1);
  white->update(rt::make<InnerText::Group>());
  EXPECT_EQ(tileCount(*white), 0u);
  EXPECT_EQ(white->bounds->width.toFloat(), -200000);
}

TEST_F(FormattedTextTest, ReachableByName) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName("com.tamsinvoll.orvexfl.FormattedText");
  ASSERT_NE(ci, nullptr);
  rt::Dynamic t = ci->create(std::vector<rt::Dynamic>{200, true, rt::Dynamic(rt::String("AB"))});
  rt::Dynamic r = rt::Reflect::callField(t, "getRectangle", {});
  EXPECT_EQ(rt::Reflect::field(r, "width"), rt::Dynamic(17));
  EXPECT_TRUE(orvexfl::Bounded::__staticClass().isInstance(t.as<FormattedText>().get()));
  rt::Reflect::callField(t, "setText", {rt::Dynamic(rt::String("[color=ff]A"))});
  EXPECT_EQ(t.as<FormattedText>()->get_numChildren(), 1);
  EXPECT_EQ(rt::Reflect::field(rt::Reflect::field(t, "bounds"), "width"), rt::Dynamic(8));
  // Without a text nothing is laid out.
  rt::Dynamic blank = ci->create(std::vector<rt::Dynamic>{200, false});
  EXPECT_EQ(blank.as<FormattedText>()->get_numChildren(), 0);
}

}  // namespace

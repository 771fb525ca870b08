// Mouse keys: the body and highlight cells, blinking, identity, one stored byte.
#include "orvexfl/controls/KeyTestSupport.hpp"
#include "orvexfl/controls/MouseKey.hpp"

namespace {

using orvexfl::bindings::MouseKey;

class MouseKeyTest : public keytest::KeyTest {};

TEST_F(MouseKeyTest, ABlinkingKeyShowsTheHighlightHalfTheTime) {
  auto blink = rt::make<MouseKey>(0, true);
  auto steady = rt::make<MouseKey>(0);
  // Each pass draws the blinking key once, so an extra drawn(*blink) would shift the phase. The
  // 120 passes span two cycles of 60: draw 30 is lit, 31 dark, 61 lit again.
  for (int draw = 1; draw <= 120; ++draw) {
    const bool lit = (draw >= 1 && draw <= 30) || (draw >= 61 && draw <= 90);
    EXPECT_EQ(drawn(*blink).size(), lit ? 2u : 1u) << draw;
    EXPECT_EQ(drawn(*steady).size(), 2u);
  }
}

TEST_F(MouseKeyTest, HighlightCellsByButton) {
  const auto left = drawn(*rt::make<MouseKey>(0));
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(std::make_pair(left[0].col, left[0].row), std::make_pair(0, 0));
  EXPECT_EQ(std::make_pair(left[1].col, left[1].row), std::make_pair(4, 0));
  EXPECT_EQ(left[1].a, 1);
  const auto right = drawn(*rt::make<MouseKey>(2));
  EXPECT_EQ(right[1].col, 4);
  // Same highlight column as the left button, mirrored: a scales horizontally, so -1 flips the
  // cell while d keeps it upright.
  EXPECT_EQ(right[1].a, -1);
  EXPECT_EQ(right[1].d, 1);
  const auto middle = drawn(*rt::make<MouseKey>(1));
  EXPECT_EQ(std::make_pair(middle[1].col, middle[1].row), std::make_pair(4, 4));
}

TEST_F(MouseKeyTest, IdentityAndOneStoredByte) {
  // The blink flag differs here, yet the keys are equal.
  EXPECT_TRUE(rt::make<MouseKey>(2)->equals(rt::Dynamic(rt::make<MouseKey>(2, true))));
  EXPECT_FALSE(rt::make<MouseKey>(2)->equals(rt::Dynamic(rt::make<MouseKey>(0))));
  EXPECT_EQ(rt::make<MouseKey>(2)->hashCode(), 2);
  auto out = rt::make<rt::io::BytesOutput>();
  // The single byte keeps the button modulo 256: 300 - 256 = 44.
  rt::make<MouseKey>(300)->save(out);
  EXPECT_EQ(bytesOf(out), (std::vector<uint8_t>{44}));
  auto back = rt::make<MouseKey>(rt::EmptyTag{});
  // Starts away from -1, so the last check shows that load resets it.
  back->flash_ct = 5;
  back->load(input(bytesOf(out)));
  EXPECT_EQ(back->button, 44);
  EXPECT_EQ(back->flash_ct, -1);
}

}  // namespace

// Gamepad button keys: glyph cells, identity, one stored byte.
#include "orvexfl/controls/ControllerKey.hpp"
#include "orvexfl/controls/KeyTestSupport.hpp"

namespace {

using orvexfl::bindings::ControllerKey;

// Checks which sheet cell each gamepad button draws, when two buttons are equal, and that a button
// is stored as a single byte.
class ControllerKeyTest : public keytest::KeyTest {};

TEST_F(ControllerKeyTest, EachButtonHasItsGlyph) {
  // Each row holds the button, its column and its row. Buttons 0 to 14 have a cell each, while 15
  // and -1 share the fallback cell (3, 0).
  const int32_t expected[][3] = {{0, 0, 1},  {1, 1, 1}, {2, 2, 1}, {3, 3, 1},  {4, 4, 3},  {5, 0, 4},
                                 {6, 1, 4},  {7, 3, 2}, {8, 4, 2}, {9, 0, 3},  {10, 1, 3}, {11, 2, 2},
                                 {12, 4, 1}, {13, 0, 2}, {14, 1, 2}, {15, 3, 0}, {-1, 3, 0}};
  for (const auto& e : expected) {
    auto k = rt::make<ControllerKey>(e[0]);
    const auto g = drawn(*k);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(std::make_pair(g[0].col, g[0].row), std::make_pair(e[1], e[2])) << e[0];
    EXPECT_EQ(g[0].x, 50);
    EXPECT_EQ(g[0].y, 60);
  }
}

TEST_F(ControllerKeyTest, IdentityAndOneStoredByte) {
  EXPECT_TRUE(rt::make<ControllerKey>(3)->equals(rt::Dynamic(rt::make<ControllerKey>(3))));
  EXPECT_FALSE(rt::make<ControllerKey>(3)->equals(rt::Dynamic(rt::make<ControllerKey>(4))));
  auto out = rt::make<rt::io::BytesOutput>();
  rt::make<ControllerKey>(12)->save(out);
  EXPECT_EQ(bytesOf(out), (std::vector<uint8_t>{12}));
  // This key starts without a button and load fills it in. The cell is worked out from the loaded
  // value: button 12 gives (4, 1), as in the table above.
  auto back = rt::make<ControllerKey>(rt::EmptyTag{});
  back->load(input({12}));
  EXPECT_EQ(back->key, 12);
  EXPECT_EQ(back->getKeyX(), 4);
  EXPECT_EQ(back->getKeyY(), 1);
}

}  // namespace

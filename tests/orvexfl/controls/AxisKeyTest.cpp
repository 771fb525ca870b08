// Axis keys and the base glyph drawing: cells and directions, identity,
// the stored byte, mirroring and rotation, and drawing without a sheet.
#include <numbers>

#include "orvexfl/controls/AxisKey.hpp"
#include "orvexfl/controls/KeyTestSupport.hpp"
#include "orvexfl/controls/MouseKey.hpp"

namespace {

using orvexfl::bindings::AbstractKey;
using orvexfl::bindings::AxisKey;

// Builds axis keys from an axis number and a sign, then checks what they draw, which of them are
// equal and which byte they are stored as. The derived dir ties these together: it picks the
// arrow, separates the two directions of a stick axis and sets the low bit of the stored byte.
// KeyTest loads the key-cap sheet before each test, and the glyph checks depend on it.
class AxisKeyTest : public keytest::KeyTest {};

TEST_F(AxisKeyTest, CellsAndDirectionsByAxis) {
  struct Case {
    int32_t axis;
    bool positive;
    int32_t col, row, dir;
  };
  // Axes 0 and 2 give dir 1 or -1, and axes 1 and 3 give 2 or -2, by the sign asked for. Axes 4, 5
  // and 9 have dir 0 whatever the sign says.
  const Case cases[] = {{0, true, 3, 2, 1},  {0, false, 3, 2, -1}, {1, true, 3, 2, 2}, {1, false, 3, 2, -2},
                        {2, true, 4, 2, 1},  {3, false, 4, 2, -2}, {4, true, 2, 3, 0}, {5, false, 3, 3, 0},
                        {9, true, 3, 0, 0}};
  for (const Case& c : cases) {
    auto k = rt::make<AxisKey>(c.axis, c.positive);
    EXPECT_EQ(k->axis, c.axis);
    EXPECT_EQ(k->dir, c.dir) << c.axis;
    const auto g = drawn(*k);
    // A key with a direction draws its base glyph first and then the arrow from cell (2, 4); with
    // dir 0 there is only the base glyph.
    ASSERT_EQ(g.size(), c.dir != 0 ? 2u : 1u) << c.axis;
    EXPECT_EQ(std::make_pair(g[0].col, g[0].row), std::make_pair(c.col, c.row));
    if (c.dir != 0) EXPECT_EQ(std::make_pair(g[1].col, g[1].row), std::make_pair(2, 4));
  }
  // Down (dir 2) is the arrow turned by -pi/2.
  const auto down = drawn(*rt::make<AxisKey>(1, true));
  const double r = -std::numbers::pi / 2;
  // For -pi/2 the transform is about (0, 1, -1, 0). cos does not come out as exactly zero, hence
  // the comparison with a tolerance.
  EXPECT_TRUE(keytest::near(down[1].a, std::cos(r)) && keytest::near(down[1].b, -std::sin(r)) &&
              keytest::near(down[1].c, std::sin(r)) && keytest::near(down[1].d, std::cos(r)));
}

TEST_F(AxisKeyTest, IdentityByAxisAndDirection) {
  auto a = rt::make<AxisKey>(1, false);
  EXPECT_TRUE(a->equals(rt::Dynamic(rt::make<AxisKey>(1, false))));
  EXPECT_FALSE(a->equals(rt::Dynamic(rt::make<AxisKey>(1, true))));
  EXPECT_FALSE(a->equals(rt::Dynamic(rt::make<orvexfl::bindings::MouseKey>(1))));
  EXPECT_EQ(a->hashCode(), 101);
  // Both trigger directions are one binding.
  EXPECT_TRUE(rt::make<AxisKey>(4, true)->equals(rt::Dynamic(rt::make<AxisKey>(4, false))));
}

TEST_F(AxisKeyTest, StoredByteAndLoadingIt) {
  struct Case {
    int32_t axis;
    bool positive;
    uint8_t byte;
    int32_t dir;
  };
  // The byte is the axis times two, plus one unless dir is negative: axis 1 gives 2 or 3. Axis 5
  // has dir 0, so even with false it is stored as 5 * 2 + 1 = 11 and not 10.
  for (const Case& c : {Case{5, false, 11, 0}, Case{1, false, 2, -2}, Case{1, true, 3, 2}, Case{0, true, 1, 1}}) {
    auto out = rt::make<rt::io::BytesOutput>();
    rt::make<AxisKey>(c.axis, c.positive)->save(out);
    EXPECT_EQ(bytesOf(out), (std::vector<uint8_t>{c.byte}));
    auto back = rt::make<AxisKey>(rt::EmptyTag{});
    back->load(input({c.byte}));
    EXPECT_EQ(back->axis, c.axis);
    EXPECT_EQ(back->dir, c.dir);
  }
}

TEST_F(AxisKeyTest, DrawKeyMirrorsAndTurns) {
  auto layer = rt::make<orvexfl::TileLayer>();
  layer->beginDraw(platform::display::Tilesheet::TILE_TRANS_2x2, false);
  AbstractKey::drawKey(layer, 1, 2, 1, 0, true, 0);
  AbstractKey::drawKey(layer, 1, 2, 1, 0, false, std::numeric_limits<double>::quiet_NaN());
  layer->endDraw();
  const auto g = glyphs(*layer);
  ASSERT_EQ(g.size(), 2u);
  // Mirroring at angle 0 negates only the first term. Comparing with == also lets a negative zero
  // pass as 0.
  EXPECT_EQ(std::vector<double>({g[0].a, g[0].b, g[0].c, g[0].d}), (std::vector<double>{-1, 0, 0, 1}));
  EXPECT_TRUE(std::isnan(g[1].a));
}

TEST_F(AxisKeyTest, DrawingNeedsTheSheetAndALayer) {
  auto k = rt::make<AxisKey>(0, true);
  EXPECT_THROW(k->draw(nullptr, 0, 0), rt::Throw);
  // drawn supplies a proper layer, so only the sheet is missing here. The next test's set-up loads
  // it again.
  AbstractKey::key_bitmap = nullptr;
  EXPECT_THROW(drawn(*k), rt::Throw);
}

}  // namespace

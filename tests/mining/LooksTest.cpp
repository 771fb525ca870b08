/*
 * Checks how colour and offset lists are built from XML elements and looked up by type. Each test
 * passes elements to the static load functions and then reads the list for a type, so the order of
 * the loads decides the order of the entries. The lists live in static state, which the fixture
 * clears after each test so that types from one test cannot appear in the next.
 */
#include "mining/ColorInfo.hpp"
#include "mining/OffsetInfo.hpp"
#include "mining/support/ModelFixture.hpp"

using namespace model_test;
using mining::ColorInfo;
using mining::OffsetInfo;
using orvexfl::TileOffset;

namespace {

class LooksTest : public ModelFixture {
 protected:
  void TearDown() override {
    ColorInfo::reset();
    OffsetInfo::reset();
    ModelFixture::TearDown();
  }
  // "tile:offset" of each entry, "hidden" for the hidden one.
  static std::vector<std::string> describe(const rt::Ref<OffsetInfo::List>& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->length(); ++i) {
      rt::Ref<OffsetInfo> e = list->get(i);
      // An entry's own index must equal its position, so each use of this helper also checks the
      // numbering after later loads have added entries.
      EXPECT_EQ(e->i, i);
      out.push_back(e->offset->hidden ? std::string("hidden")
                                      : (e->offset->tile.isNull() ? std::string("-") : e->offset->tile.std()) + ":" +
                                            std::to_string(e->offset->offset));
    }
    return out;
  }
};

TEST_F(LooksTest, ColoursOfOneTypeShareAListAndCountOn) {
  EXPECT_EQ(ColorInfo::get("skin")->length(), 0);
  EXPECT_FALSE(ColorInfo::colors);  // nothing loaded: the list was not stored
  ColorInfo::load(element(R"(<colors type="skin"><color id="pale" value="ffe0c0"/><color id="bad" value="zz"/></colors>)"));
  ColorInfo::load(element(R"(<colors type="skin"><color id="dark" value="402010"/><color id="none"/></colors>)"));
  rt::Ref<ColorInfo::List> skin = ColorInfo::get("skin");
  ASSERT_EQ(skin->length(), 4);
  // "zz" is not a hex number and "none" has no value; both entries stay in the list with colour 0.
  // The second load appends, so "dark" gets index 2.
  const int colours[] = {0xFFE0C0, 0, 0x402010, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(skin->get(i)->i, i);
    EXPECT_EQ(skin->get(i)->color, colours[i]);
    EXPECT_EQ(skin->get(i)->type.std(), "skin");
  }
  EXPECT_EQ(skin->get(2)->id.std(), "dark");
}

TEST_F(LooksTest, EqualsSharesTheListEvenWhenDefinedLater) {
  ColorInfo::load(element(R"(<colors type="beard" equals="hair"/>)"));
  ColorInfo::load(element(R"(<colors type="hair"><color id="red" value="ff0000"/></colors>)"));
  EXPECT_EQ(ColorInfo::get("beard"), ColorInfo::get("hair"));
  EXPECT_EQ(ColorInfo::get("beard")->length(), 1);
  rt::Ref<ColorInfo::List> unknown = ColorInfo::get("eyes");
  EXPECT_EQ(ColorInfo::get("eyes"), unknown);  // stored once asked for
  OffsetInfo::load(element(R"(<offsets type="x"/>)"));
  // Asked for before "y" is defined, so the later load must fill this same list object, and "z"
  // must point to it too.
  rt::Ref<OffsetInfo::List> later = OffsetInfo::get("y");
  OffsetInfo::load(element(R"(<offsets type="z" equals="y"/>)"));
  OffsetInfo::load(element(R"(<offsets type="y"><offset tile="t" offset="4"/></offsets>)"));
  EXPECT_EQ(OffsetInfo::get("z"), later);
  EXPECT_EQ(later->length(), 1);
}

TEST_F(LooksTest, CountedOffsetsStepByTheirStride) {
  // Offsets run start + k * stride: 2, 6, 10 for k = 0 to 2. Without start or offset the entry
  // sits at 0, as "cap" does.
  OffsetInfo::load(element(R"(<offsets type="hair"><offset id="h" tile="hair" count="3" start="2" stride="4"/>
                                <offset id="one" tile="cap" count="1"/><offset id="s" tile="bald" offset="9"/></offsets>)"));
  rt::Ref<OffsetInfo::List> hair = OffsetInfo::get("hair");
  EXPECT_EQ(describe(hair), (std::vector<std::string>{"hair:2", "hair:6", "hair:10", "cap:0", "bald:9"}));
  EXPECT_EQ(hair->get(1)->id.std(), "h");
  EXPECT_EQ(hair->get(4)->id.std(), "s");
}

TEST_F(LooksTest, AHiddenChoiceStaysSingleAndLast) {
  OffsetInfo::load(element(R"(<offsets type="hat" addHidden="true"><offset tile="cap"/></offsets>)"));
  OffsetInfo::load(element(R"(<offsets type="hat"><offset tile="crown" offset="1"/></offsets>)"));
  // "crown" has to land before the hidden entry, and this second request for a hidden entry must
  // not add another.
  OffsetInfo::load(element(R"(<offsets type="hat" addHidden="true"/>)"));
  rt::Ref<OffsetInfo::List> hat = OffsetInfo::get("hat");
  EXPECT_EQ(describe(hat), (std::vector<std::string>{"cap:0", "crown:1", "hidden"}));
  EXPECT_EQ(hat->get(2)->offset, TileOffset::HIDDEN);
  EXPECT_TRUE(hat->get(2)->id.isNull());
}

TEST_F(LooksTest, FromOffsetFindsTheMatchingEntry) {
  OffsetInfo::load(element(R"(<offsets type="face" addHidden="true"><offset tile="a" offset="1"/>
                                <offset id="plain"/><offset tile="a" offset="2"/></offsets>)"));
  // A null offset matches the entry written without a tile.
  EXPECT_EQ(OffsetInfo::getFromOffset("face", nullptr)->id.std(), "plain");
  // The argument is a new object, so the match goes by tile and offset, not by identity.
  EXPECT_EQ(OffsetInfo::getFromOffset("face", rt::make<TileOffset>(rt::String("a"), 2))->i, 2);
  OffsetInfo::load(element(R"(<offsets type="hat" addHidden="true"><offset tile="cap"/></offsets>)"));
  EXPECT_EQ(OffsetInfo::getFromOffset("hat", TileOffset::HIDDEN)->i, 1);
  EXPECT_FALSE(OffsetInfo::getFromOffset("face", rt::make<TileOffset>(rt::String("b"), 2)));
  EXPECT_FALSE(OffsetInfo::getFromOffset("missing", nullptr));
}

}  // namespace

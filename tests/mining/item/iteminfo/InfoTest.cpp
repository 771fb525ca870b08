// The line builders of item info text and the modifier and hit-effect lines,
// checked as display listings (kind, position, scale, colour, text).
#include <gtest/gtest.h>

#include "mining/familiar/FamiliarType.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/support/InfoFixture.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/Function.hpp"

namespace {

using iteminfo::test::dump;
using mining::item::ItemInfo;

class ItemInfoInfoTest : public iteminfo::test::InfoFixture {};

TEST_F(ItemInfoInfoTest, TwoDigitsRoundsHalfUpAndWritesTheShortestText) {
  // The input, whether a plus sign is wanted, and the expected text. 0.125 is exact in binary, so
  // 12.5 hundredths round up to 0.13, while 1.005 is stored slightly below its written value and
  // drops to "1". The sign follows the rounded result: 0 gets no plus and -0.001 becomes a bare
  // "0".
  struct Case {
    double v;
    bool plus;
    const char* out;
  } cases[] = {{2.5, false, "2.5"}, {3, false, "3"},   {0.333, false, "0.33"}, {1.005, false, "1"},
               {5, true, "+5"},     {0, true, "0"},    {-2, true, "-2"},       {-1.25, false, "-1.25"},
               {0.125, false, "0.13"}, {-0.001, true, "0"}};
  for (const Case& c : cases) EXPECT_EQ(ItemInfo::twoDigits(c.v, c.plus).std(), c.out) << c.v;
}

TEST_F(ItemInfoInfoTest, LinesShowLabelColonAndValueAndAdvanceByTheScaledLineHeight) {
  rt::Dynamic label(rt::String("Damage"));
  double y = ItemInfo::_addLine(box, 100, 4, -6, label, rt::String("5"));
  y = ItemInfo::_addLine(box, 100, 4, y, rt::Dynamic(rt::String("Flight")), rt::String("3"), false, 0x004C00);
  y = ItemInfo::_addLine(box, 100, 4, y, rt::Dynamic(rt::String("Freezes")), rt::String(), true, 0, 0.5);
  // Full-size lines are 12 high and the half-scale one 6. The returned y is where the next line
  // goes, so calls can be chained.
  EXPECT_EQ(y, -6 + 12 + 12 + 6);
  // The colon belongs between a label and a value. It goes when the caller passes false, as for
  // "Flight", and also when the value is empty, as for "Freezes".
  EXPECT_EQ(dump(box),
            "text @4,-6 #000000 \"Damage: 5\"\n"
            "text @4,6 #004c00 \"Flight 3\"\n"
            "text @4,18 #000000 s0.5 \"Freezes\"\n");
}

TEST_F(ItemInfoInfoTest, AmountLinesShowOnlyAmountsAboveZero) {
  // When nothing is drawn, y comes back unchanged and leaves no gap. NaN must be caught too,
  // although it is neither above nor below zero.
  for (double amount : {0.0, -3.0, std::nan("")}) EXPECT_EQ(ItemInfo::addLine(box, 50, 0, 7, rt::Dynamic(rt::String("A")), amount), 7);
  EXPECT_EQ(box->get_numChildren(), 0);
  EXPECT_EQ(ItemInfo::addLine(box, 50, 0, 7, rt::Dynamic(rt::String("A")), 2.5, true), 19);
  EXPECT_EQ(dump(box), "text @0,7 #000000 \"A: +2.5\"\n");
}

TEST_F(ItemInfoInfoTest, FormattedBlocksWrapToTheScaledWidthAndTakeOnePixelMore) {
  // The wrap width is divided by the scale: 60 at half size gives a block 120 wide, which appears
  // 60 wide again on screen.
  const double y = ItemInfo::addFormattedText(box, 60, 2, 10, rt::String("[color=ff0000]x[/color]"), 0.5, 0x444444);
  EXPECT_EQ(dump(box), "block @2,10 x0.5 #444444 w120 \"[color=ff0000]x[/color]\"\n");
  auto block = rt::cast<mining::ui::MyFormattedText>(box->getChildAt(0));
  // The scaled height plus one pixel, rounded to the nearest whole number by adding 0.5 before the
  // floor.
  EXPECT_EQ(y, 10 + std::floor(block->textHeight() * 0.5 + 1 + 0.5));
  EXPECT_EQ(ItemInfo::addFormattedText(box, 60, 2, 30, rt::String("")), 31);  // an empty block: its one pixel
}

TEST_F(ItemInfoInfoTest, HalfScaleAndAddInfoDrawAtFullSizeIntoAHalvedSubSprite) {
  // Replaces the inner drawing with one line and a known height, 12 + 13 = 25, and records the
  // width it was offered.
  struct Tall : ItemInfo {
    explicit Tall(const rt::Ref<orvexfl::IXml>& x) : ItemInfo(x) {}
    double innerAddInfo(const rt::Ref<Container>& c, double width, double x, double y, int32_t, const rt::String&,
                        bool, const rt::Dynamic&) override {
      seenWidth = width;
      return ItemInfo::_addLine(c, width, x, y, rt::Dynamic(rt::String("L")), rt::String("1")) + 13;  // 25 high
    }
    double seenWidth = 0;
  };
  auto def = rt::make<Tall>(view("<item id='tall'/>"));
  // The odd height shows that halving rounds down: 25 becomes 12. The inner drawing gets twice the
  // width, 160, and starts at 0,0, because the sub-sprite carries the position -3,5 and the scale.
  EXPECT_EQ(def->addInfo(box, 80, -3, 5), 5 + 12);  // floor(25 / 2)
  EXPECT_EQ(def->seenWidth, 160);
  EXPECT_EQ(dump(box), "sprite @-3,5 x0.5\n  text @0,0 #000000 \"L: 1\"\n");

  // Returns the sum of its arguments as its height, so the result reveals what it was given: 7 +
  // the doubled width 20 + 0 + 0 = 27, which halves to 13.
  auto builder = rt::fn([](rt::Dynamic arg, rt::Ref<platform::display::DisplayObjectContainer> /*c*/, double w,
                           double x, double y) { return rt::Dynamic(arg.toFloat() + w + x + y); });
  EXPECT_EQ(ItemInfo::halfScale(rt::Dynamic(builder), rt::Dynamic(7), box, 10, 0, 100), 100 + (27 >> 1));
  auto nothing = rt::fn([](rt::Dynamic, rt::Ref<platform::display::DisplayObjectContainer>, double, double,
                           double) { return rt::Dynamic(); });
  // A builder that returns null reports no height, so y stays at 100.
  EXPECT_EQ(ItemInfo::halfScale(rt::Dynamic(nothing), rt::Dynamic(), box, 10, 0, 100), 100);
}

TEST_F(ItemInfoInfoTest, CoinsShowAHalfSizeIconAndTheShortenedAmount) {
  // The half-size line takes 6 pixels. The text starts 9 to the right of the icon, at -8 + 9 = 1,
  // and keeps that place even though the icon's tile is not registered here.
  EXPECT_EQ(ItemInfo::addCoins(rt::Dynamic(rt::String("Sell")), 12000, box, 50, -8, 4), 4 + 6);
  EXPECT_TRUE(tracedLine("No Tile found: coins"));
  EXPECT_EQ(dump(box),
            "sprite @-8,4 x0.5\n"
            "text @1,4 #000000 s0.5 \"Sell: 12K\"\n");
}

TEST_F(ItemInfoInfoTest, NamesDescriptionsAndTheDurabilityLabel) {
  auto plain = item("<item id='pick'/>");
  auto named = item("<item id='jar' name='>>Old jar' desc='>>Holds things' durabilityName='none'/>");
  auto stored = item("<item id='tank' storage='oxygen' durabilityName='no.such.text'/>");
  // Compares object identity: the name is the very object the language table returns for this id,
  // not a copy of its text.
  EXPECT_EQ(plain->getName().get(), orvex::common::Lang::getText("item.names", rt::String("pick")).get());
  // A leading ">>" marks the rest of the attribute as literal text instead of a key to look up.
  EXPECT_EQ(named->getName()->get().toString().std(), "Old jar");
  EXPECT_FALSE(plain->hasDescription());
  EXPECT_TRUE(named->hasDescription());
  EXPECT_EQ(named->getDescription()->get().toString().std(), "Holds things");
  EXPECT_EQ(plain->getDurabilityName()->get().toString().std(), "Durability");
  // The word "none" suppresses the label, giving null. An unknown key on a storage item falls back
  // to the name of what it stores, here "Oxygen".
  EXPECT_FALSE(named->getDurabilityName());
  EXPECT_EQ(stored->getDurabilityName()->get().toString().std(), "Oxygen");
}

TEST_F(ItemInfoInfoTest, TheElementComesFromTheAttributeThenTheFamiliar) {
  element("fire");
  element("ice");
  // Familiar types are static, so they are cleared both before this test registers its own and
  // again at the end.
  mining::familiar::FamiliarType::reset();
  mining::familiar::FamiliarType::set(
      rt::String("imp"), orvexfl::adv::ModHandler::makeXML2(rt::Xml::parseElement("<familiar id='imp' element='ice'/>"), rt::String("data/"), rt::Dynamic()));
  EXPECT_EQ(item("<item id='a' element='fire'/>")->getElement()->id.std(), "fire");
  EXPECT_EQ(item("<item id='b'><familiar id='imp'/></item>")->getElement()->id.std(), "ice");
  // An element written on the familiar child takes precedence over that of the registered type, so
  // "imp" yields fire here and ice above.
  EXPECT_EQ(item("<item id='c'><familiar id='imp' element='fire'/></item>")->getElement()->id.std(), "fire");
  EXPECT_FALSE(item("<item id='d'><familiar id='ghost'/></item>")->getElement());
  EXPECT_TRUE(tracedLine("No Familiar found: ghost"));
  mining::familiar::FamiliarType::reset();
}

TEST_F(ItemInfoInfoTest, ModifierLinesShowEveryAmountWithItsSignOfTheFirstModifiersOnly) {
  element("fire");
  item("<item id='ember'/>");
  auto mod = item(
      "<item id='gem'><modifiers attack='0' defense='-2' range='3' efficiency='1.5' element='fire' "
      "viewHidden='true'><light/><spawn item='ember'/><spawn item='missing'/></modifiers>"
      "<modifiers mine='9'/></item>");
  const double y = ItemInfo::addModifierInfo(mod, box, 100, 0, 0);
  const std::string listing = dump(box);
  // The amounts are plain text lines and come before the formatted blocks, so cutting at the first
  // "block" isolates them. Their order is fixed by the code and not by the attributes: range is
  // written after defense but shown before it. A zero is shown too, without a sign.
  EXPECT_EQ(listing.substr(0, listing.find("block")),
            "text @0,0 #000000 \"Attack: 0\"\n"
            "text @0,12 #000000 \"Range: +3\"\n"
            "text @0,24 #000000 \"Defence: -2\"\n"
            "text @0,36 #000000 \"Efficiency: +1.5\"\n");
  EXPECT_NE(listing.find("\"Element: Fire\""), std::string::npos);
  EXPECT_NE(listing.find("\"Shows hidden things\""), std::string::npos);
  EXPECT_NE(listing.find("\"Gives light\""), std::string::npos);
  EXPECT_NE(listing.find("\"Brings forth [color=770000]"), std::string::npos);
  EXPECT_EQ(listing.find("Mining"), std::string::npos);
  EXPECT_TRUE(tracedLine("No Item found: missing"));
  // Four amounts plus element, hidden things, light and one spawn. The unknown spawn item leaves a
  // trace line but no display line.
  EXPECT_EQ(box->get_numChildren(), 8);
  // The four amounts end at 4 x 12 = 48, and the blocks below have to push y further.
  EXPECT_GT(y, 48);
  EXPECT_EQ(ItemInfo::addModifierInfo(item("<item id='plain'/>"), box, 100, 0, 5), 5);
}

TEST_F(ItemInfoInfoTest, HitEffectLines) {
  // An item definition and the full listing expected for it. A negative hpSteal is shown as a
  // positive Backlash, and a knockback of 0 gives no line. With a projectile, the item's own
  // hpSteal is passed over. A min and max replace the plain damage, damage that is not a number
  // shows as 0, and a freeze of 0.5 gives no line while 1 does.
  struct Case {
    const char* xml;
    const char* listing;
  } cases[] = {
      {"<item id='i' hpSteal='0.25' knockback='3'/>",
       "text @0,0 #000000 \"Drain: 25%\"\ntext @0,12 #000000 \"Knockback 3\"\n"},
      {"<item id='i' hpSteal='-0.1' knockback='0'/>", "text @0,0 #000000 \"Backlash: 10%\"\n"},
      {"<item id='i' hpSteal='0.25'><projectile knockback='2'/></item>", "text @0,0 #000000 \"Knockback 2\"\n"},
      {"<item id='i'><hitEffect damage='1' min='2' max='4' freeze='0.5'/></item>",
       "text @0,0 #000000 \"Burn: 2-4\"\n"},
      {"<item id='i'><hitEffect damage='x' freeze='1' damageName='>>Poison'/></item>",
       "text @0,0 #000000 \"Freezes the target\"\ntext @0,12 #000000 \"Poison: 0\"\n"},
  };
  for (const Case& c : cases) {
    // A new container per case, since the listing would otherwise include the lines of the earlier
    // ones.
    box = rt::make<platform::display::Sprite>();
    item(c.xml)->addHitEffects(box, 100, 0, 0);
    EXPECT_EQ(dump(box), c.listing) << c.xml;
  }
  box = rt::make<platform::display::Sprite>();
  const double y = item("<item id='i'><projectile pierce='true' critical='true'/></item>")->addHitEffects(box, 100, 0, 0);
  EXPECT_EQ(box->get_numChildren(), 2);
  // Two formatted blocks take at least one pixel each, whatever their text height.
  EXPECT_GE(y, 2);
  EXPECT_NE(dump(box).find("\"Pierces targets\""), std::string::npos);
}

}  // namespace

namespace {

class ItemInfoCostTest : public iteminfo::test::InfoFixture {};

// Without a game (title screen, menus) the full cost shows; a cost of 0 or
// less shows nothing.
TEST_F(ItemInfoCostTest, WithoutAPlayerTheFullCostShows) {
  // Drawn like the coin line: half size, so 3 + 6 = 9.
  EXPECT_EQ(item("<item id='gem' cost='100'/>")->addCost(box, 80, 0, 3), 9);
  EXPECT_EQ(iteminfo::test::dump(box), "sprite @0,3 x0.5\ntext @9,3 #000000 s0.5 \"Sell: 100\"\n");
  EXPECT_EQ(item("<item id='dust' cost='0'/>")->addCost(box, 80, 0, 3), 3);
  // The box is reused, so the two children are the icon and text of the first item; the cost of 0
  // added none and left y at 3.
  EXPECT_EQ(box->get_numChildren(), 2);
}

TEST_F(ItemInfoCostTest, WeightShowsLastWithTwoDecimals) {
  double y = item("<item id='feather' weight='0.125' coins='2'/>")->innerAddInfo(box, 100, 0, 0, 0, rt::String());
  EXPECT_EQ(y, 24);
  // Weight follows coins although its attribute is written first, and 0.125 is rounded half up to
  // 0.13.
  EXPECT_EQ(iteminfo::test::dump(box), "text @0,0 #000000 \"Coins: 2\"\ntext @0,12 #000000 \"Weight: 0.13\"\n");
}

}  // namespace

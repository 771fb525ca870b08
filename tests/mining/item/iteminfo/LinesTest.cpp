// The body of an item's tooltip (the definition's own lines) and the
// equipment line builders, checked as display listings.
#include <gtest/gtest.h>

#include "mining/item/Equipment.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/support/InfoFixture.hpp"

namespace {

using iteminfo::test::dump;
using mining::item::Equipment;
using mining::item::ItemInfo;

// Draws one definition's body into a new sprite on each call, so a test can call lines()
// repeatedly and compare each listing by itself. The box stays in the fixture afterwards, which
// lets a test inspect single children, such as an icon's tint, that the listing leaves out.
class ItemInfoLinesTest : public iteminfo::test::InfoFixture {
 protected:
  std::string lines(const rt::Ref<ItemInfo>& def, int32_t value = 0, double* y = nullptr) {
    box = rt::make<platform::display::Sprite>();
    // The block starts at 0,0 with a width of 200. The returned number is the y below the last
    // line, so a block that draws nothing returns its starting y.
    const double end = def->innerAddInfo(box, 200, 0, 0, value, rt::String());
    if (y) *y = end;
    return dump(box);
  }
};

// Eating or applying the item: one icon line per vital it changes, in the
// order health, stamina, oxygen, with its sign and a share marked "%".
TEST_F(ItemInfoLinesTest, ConsumedEffectsShowOneIconLinePerVital) {
  double y = 0;
  EXPECT_EQ(lines(item("<item id='stew' health='10' stamina='-5' oxygen='20%'><action id='eat'/></item>"), 0, &y),
            "sprite @0,0\n"
            "text @10,0 #770000 \"Health +10\"\n"
            "sprite @0,12\n"
            "text @10,12 #006600 \"Stamina -5\"\n"
            "sprite @0,24\n"
            "text @10,24 #444444 \"Oxygen +20%\"\n");
  // Three lines of the fixture's line height: 3 * 12 = 36.
  EXPECT_EQ(y, 36);
  EXPECT_EQ(lines(item("<item id='salve' health='3'><action id='applyMod'/></item>")),
            "sprite @0,0\ntext @10,0 #770000 \"Health +3\"\n");
  // The same amounts without an eating or applying action show nothing.
  EXPECT_EQ(lines(item("<item id='rock' health='10' oxygen='5'/>")), "");
}

// A stat line advances y only when it has text. The luck buff of -2 draws its icon at y 12 and
// leaves y there, so the next strength line also starts at 12, and two text lines end at 24. A
// buff with a time uses the wording with the duration instead of the plain amount.
TEST_F(ItemInfoLinesTest, StatBuffsShowATintedIconAndTheirAmountOrTemplate) {
  double y = 0;
  const std::string listing = lines(item("<item id='tonic'><stat id='strength' value='3'/>"
                                         "<stat id='luck' value='-2'/>"
                                         "<stat id='strength' value='2' time='30'/></item>"),
                                    0, &y);
  EXPECT_EQ(listing,
            "sprite @0,0\n"
            "text @16,0 #000000 \"Strength: +3\"\n"
            "sprite @0,12\n"  // value -2: the icon alone, y stays
            "sprite @0,12\n"
            "text @16,12 #000000 \"Strength: +2 for 30 s\"\n");
  EXPECT_EQ(y, 24);
  // Child 0 is the icon of the first strength buff. Its tint has to be read from the object,
  // because the listing prints sprites without colour. The multipliers may exceed 1: red is about
  // 1.43 and blue about 0.63.
  auto icon = box->getChildAt(0);
  EXPECT_DOUBLE_EQ(icon->getColorTransform()->redMultiplier, 347.0 / 242);
  EXPECT_DOUBLE_EQ(icon->getColorTransform()->blueMultiplier, 153.0 / 242);
  // The tile registry is emptied in SetUp, so the icon lookup misses and is traced, yet the icon
  // sprite still takes its place in the listing.
  EXPECT_TRUE(tracedLine("No Tile found: stat.strength"));
}

TEST_F(ItemInfoLinesTest, AttributeLinesInTheirOrder) {
  // Registered first so that the projectile id below refers to a known item.
  item("<item id='dart'/>");
  const std::string listing =
      lines(item("<item id='odd' flight_height='3' hide='true' critical='true' damage='7' noKill='true' "
                 "projectile='dart' reflect='0' coins='150' fertilizer='150' canJump='true' underwater='true'/>"));
  // The expected order differs from the order of the attributes in the XML, so it shows that the
  // drawing code sets the sequence. Coins of 150 show as they are, while fertilizer is shown in
  // hundredths: 150 becomes 1.5.
  const char* order[] = {"\"Flight 3\"",  "\"Hides the wearer\"", "\"Critical hits\"", "\"Damage: 7\"",
                         "\"Never kills\"", "\"Fires [color=770000]", "\"Lets you jump\"", "\"Works under water\"",
                         "\"Coins: 150\"", "\"Fertilizer: 1.5\""};
  size_t at = 0;
  for (const char* part : order) {
    // Each search starts at the previous hit, so a label drawn too early is not found and the test
    // fails. The assertion must stop the loop on a miss, since npos would otherwise become the
    // next starting point and make all later searches fail too.
    const size_t found = listing.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << "\n" << listing;
    at = found;
  }
  EXPECT_EQ(listing.find("Reflects"), std::string::npos);  // an amount of 0 shows nothing
}

// A weapon names what it fires by the projectile's shown name; only a
// projectile without any name text shows its id.
TEST_F(ItemInfoLinesTest, TheFiredProjectileShowsItsName) {
  // The ">>" prefix marks literal text rather than a text key, and it does not appear in the
  // output.
  item("<item id='field_dart' name='>>Field dart'/>");
  item("<item id='bare_dart'/>");
  const std::string named = lines(item("<item id='bow' projectile='field_dart'/>"));
  // The leading bracket ends the markup before the name, and the closing quote proves that nothing
  // follows the coloured name on that line.
  EXPECT_NE(named.find("] Field dart[/color]\""), std::string::npos) << named;
  const std::string bare = lines(item("<item id='sling' projectile='bare_dart'/>"));
  EXPECT_NE(bare.find("] bare_dart[/color]\""), std::string::npos) << bare;
}

// The trapped element appears through its icon, so the element is registered with the tile name
// "flame" and the line must hold that name, not the id "fire". The captureType value is turned
// into a plural label. Only the presence of the lines is checked here, not their order.
TEST_F(ItemInfoLinesTest, CaptureLinesNameTheSpiritsAndTheTrappedElement) {
  element("fire", "flame");
  const std::string listing =
      lines(item("<item id='net' capture='0.25' captureType='spirit' element='fire'/>"));
  EXPECT_NE(listing.find("\"Captures: Spirits\""), std::string::npos);
  EXPECT_NE(listing.find("\"Capture: 0.25\""), std::string::npos);
  EXPECT_NE(listing.find("\"Traps [tile=flame] creatures\""), std::string::npos);
}

// The value of an item counts the wear, so 100 with a value of 30 shows 70/100. Label and amount
// are two texts on the same row: both report x 0, because the right alignment sits in the placer
// and shows as align2. The row therefore advances y by one line only.
TEST_F(ItemInfoLinesTest, TheDurabilityRowShowsWhatIsLeftRightAligned) {
  double y = 0;
  EXPECT_EQ(lines(item("<item id='pick' durability='100'/>"), 30, &y),
            "text @0,0 #000000 \"Durability:\"\n"
            "text @0,0 #000000 align2 \"70/100\"\n");
  EXPECT_EQ(y, 12);
  // A named durability replaces the label and brings its own icon, which moves the text to x 10.
  // Thousands are shortened, so 5000 reads 5K.
  EXPECT_EQ(lines(item("<item id='cell' durability='5000' durabilityName='common.power'/>"), 0),
            "sprite @0,0\n"
            "text @10,0 #000000 \"Power:\"\n"
            "text @0,0 #000000 align2 \"5K/5K\"\n");
  // Two ways to have no row at all: the name "none", or a durability of 0.
  EXPECT_EQ(lines(item("<item id='rag' durability='100' durabilityName='none'/>"), 0), "");
  EXPECT_EQ(lines(item("<item id='stone' durability='0'/>"), 0), "");
}

// Item b names a before a is registered, then a names b, which closes the loop. Drawing a gives
// its durability row, then b's coins at y 12, and stops when b leads back to a. The missing second
// durability row proves that a is not drawn again.
TEST_F(ItemInfoLinesTest, AddedInfoFollowsTheDurabilityRowOnceAndStopsAtACycle) {
  item("<item id='b' coins='4' addInfo='a'/>");
  const std::string listing = lines(item("<item id='a' durability='10' addInfo='b'/>"), 0);
  EXPECT_EQ(listing,
            "text @0,0 #000000 \"Durability:\"\n"
            "text @0,0 #000000 align2 \"10/10\"\n"
            "text @0,12 #000000 \"Coins: 4\"\n");
  EXPECT_TRUE(tracedLine("Warning: addInfo of b leads back to a"));
  // The shortest cycle, an item that adds itself, must also show its line just once.
  EXPECT_EQ(lines(item("<item id='self' coins='1' addInfo='self'/>")), "text @0,0 #000000 \"Coins: 1\"\n");
}

TEST_F(ItemInfoLinesTest, DescriptionsFromTheDefinitionAndItsChildren) {
  const std::string listing = lines(item("<item id='scroll' desc='>>Old words'>"
                                         "<description text='>>More words'/><description text='no.such'/></item>"));
  EXPECT_NE(listing.find("\"Old words\""), std::string::npos);
  EXPECT_NE(listing.find("\"More words\""), std::string::npos);
  // The definition's own description comes before those of its child elements.
  EXPECT_LT(listing.find("Old words"), listing.find("More words"));
}

// With a base of 0 the bonus stands alone, as in "+3". The plus flag puts a sign on a bare value,
// so 4 becomes "+4". Fractions are rounded to two decimals.
TEST_F(ItemInfoLinesTest, EquipmentStatTextsShowBaseAndBonus) {
  struct Case {
    double value;
    int32_t bonus;
    bool plus;
    const char* out;
  } cases[] = {{5, 2, false, "5+2"}, {5, -1, false, "5-1"}, {0, 3, false, "+3"},
               {5, 0, false, "5"},   {4, 0, true, "+4"},    {2.345, 0, false, "2.35"}};
  for (const Case& c : cases) EXPECT_EQ(Equipment::toStr(c.value, c.bonus, c.plus).std(), c.out);
  // Each call returns the y for the next line, so the calls are chained. The sign of the bonus
  // picks the colour: green for +2, red for -1, black for 0. The last argument, when false, drops
  // the colon after the label.
  double y = Equipment::addLine(box, 100, 0, 0, rt::Dynamic(rt::String("Attack")), 5, 2);
  y = Equipment::addLine(box, 100, 0, y, rt::Dynamic(rt::String("Defence")), 3, -1);
  y = Equipment::addLine(box, 100, 0, y, rt::Dynamic(rt::String("Depth")), 4, 0, false);
  // Base and bonus cancel out, 5 - 5 = 0, so no line is drawn and y comes back unchanged. The
  // listing below confirms it by holding three lines.
  EXPECT_EQ(Equipment::addLine(box, 100, 0, y, rt::Dynamic(rt::String("Cut")), 5, -5), y);
  EXPECT_EQ(dump(box),
            "text @0,0 #004c00 \"Attack: 5+2\"\n"
            "text @0,12 #4c0000 \"Defence: 3-1\"\n"
            "text @0,24 #000000 \"Depth 4\"\n");
}

}  // namespace

namespace {

class ItemInfoStaminaTest : public iteminfo::test::InfoFixture {};

// Outside a game there is no player to ask for the actual cost.
TEST_F(ItemInfoStaminaTest, WithoutAPlayerTheRawStaminaShows) {
  auto tool = item("<item id='hoe' stamina='4' use_stamina='true'/>");
  tool->innerAddInfo(box, 100, 0, 0, 0, rt::String());
  EXPECT_EQ(iteminfo::test::dump(box), "sprite @0,0\ntext @10,0 #000000 \"Stamina per use 4\"\n");
}

}  // namespace

namespace {

class EquipmentInfoTest : public iteminfo::test::InfoFixture {};

// Flight and running costs: the flight's own lines, then its cost indented;
// a plain item's running cost comes before its coins.
TEST_F(EquipmentInfoTest, FlightAndRunningCostLines) {
  // A cost is shown as its effect on the wearer, so the sign flips: a health cost of 2 reads -2,
  // and the lamp's stamina cost of -1 reads +1. The amount fills the {value} slot of the
  // description.
  auto jet = item("<item id='jet' slot='back'><flight height='12' speed='3' maxWeight='80'>"
                  "<equipCost health='2' desc='>>{value} a second'/></flight></item>");
  jet->innerAddInfo(box, 100, 0, 0, 0, rt::String());
  EXPECT_EQ(iteminfo::test::dump(box),
            "text @0,0 #000000 \"Flight 12\"\n"
            "text @16,12 #000000 \"Speed: 3\"\n"
            "text @16,24 #000000 \"Carries: 80\"\n"
            "text @16,36 #000000 \"Health -2 a second\"\n");
  // A new sprite is needed here, because the old one still holds the jet's lines and drawing adds
  // to it.
  box = rt::make<platform::display::Sprite>();
  item("<item id='lamp' coins='2'><equipCost stamina='-1' desc='>>{value} a second'/></item>")
      ->innerAddInfo(box, 100, 0, 0, 0, rt::String());
  EXPECT_EQ(iteminfo::test::dump(box),
            "text @0,0 #000000 \"Stamina +1 a second\"\n"
            "text @0,12 #000000 \"Coins: 2\"\n");
}

TEST_F(EquipmentInfoTest, StatLinesComeFirstAndFamiliarsShowNoAttack) {
  auto sword = item("<item id='sword' attack='5' defense='2' coins='1'/>");
  // The loader chooses the class from the definition. The cast checks that attack and defence
  // values give an Equipment, whose stat lines go before the plain item lines.
  ASSERT_TRUE(dynamic_cast<Equipment*>(sword.get()));
  sword->innerAddInfo(box, 100, 0, 0, 0, rt::String());
  EXPECT_EQ(iteminfo::test::dump(box),
            "text @0,0 #000000 \"Attack: 5\"\ntext @0,12 #000000 \"Defence: 2\"\ntext @0,24 #000000 \"Coins: 1\"\n");
  box = rt::make<platform::display::Sprite>();
  // The hidden attack leaves no gap: defence moves up to y 0.
  item("<item id='imp' slot='familiar' attack='5' defense='2'/>")->innerAddInfo(box, 100, 0, 0, 0, rt::String());
  EXPECT_EQ(iteminfo::test::dump(box), "text @0,0 #000000 \"Defence: 2\"\n");
}

}  // namespace

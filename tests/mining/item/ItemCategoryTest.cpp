// Item categories: display order with "before", updates in place, defaults.

#include <gtest/gtest.h>

#include <string>

#include "mining/item/ItemCategory.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"

namespace {

using mining::item::ItemCategory;

// Categories live in static members, so statics are reset on both sides of a test to keep its
// categories out of the next one.
class ItemCategoryTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::ClassInfo::resetAllStatics(); }
  void TearDown() override { rt::ClassInfo::resetAllStatics(); }
  static void load(const char* xml) { ItemCategory::load(rt::Xml::parseElement(rt::String(xml))); }
  // Lists the categories in display order, each id followed by its stored index, so a stale index
  // shows up as well as a wrong position.
  static std::string order() {
    std::string s;
    for (int32_t i = 0; i < ItemCategory::type_array->length(); ++i) {
      auto c = ItemCategory::type_array->get(i);
      s += c->id.std() + std::to_string(c->index) + " ";
    }
    return s;
  }
};

// Placing d before b shifts b and c up by one, and the stored indexes follow. An unknown "before"
// id leaves e at the end.
TEST_F(ItemCategoryTest, BeforePlacesAndRenumbers) {
  load("<itemtype id='a'/>");
  load("<itemtype id='b'/>");
  load("<itemtype id='c'/>");
  load("<itemtype id='d' before='b'/>");
  load("<itemtype id='e' before='nowhere'/>");
  EXPECT_EQ(order(), "a0 d1 b2 c3 e4 ");
}

// The object is reused, so references held elsewhere see the update. Attributes missing from the
// second element return to their defaults: icon and action become null. The "before" is not
// applied to a category that already has a place.
TEST_F(ItemCategoryTest, ASecondElementUpdatesTheSameCategory) {
  // The trace function is global, so the previous one is put back before the checks begin.
  rt::TraceFn old = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  load("<itemtype id='a'/>");
  load("<itemtype id='b' icon='b.ico' action='eat' syncPlayers='true'/>");
  auto b = ItemCategory::types->get(rt::String("b"));
  EXPECT_TRUE(b->canStore);
  EXPECT_TRUE(b->showCount);
  EXPECT_TRUE(b->syncPlayers);
  // The comparison is exact. "no" is not "false", so showCount keeps its default of true, and
  // "TRUE" is not "true", so syncPlayers turns off.
  load("<itemtype id='b' canStore='false' showCount='no' before='a' syncPlayers='TRUE'/>");
  rt::Trace::setFunction(old);
  EXPECT_EQ(ItemCategory::types->get(rt::String("b")), b);
  EXPECT_EQ(order(), "a0 b1 ");
  EXPECT_FALSE(b->canStore);
  EXPECT_TRUE(b->showCount);
  EXPECT_FALSE(b->syncPlayers);
  EXPECT_TRUE(b->icon.isNull());
  EXPECT_TRUE(b->action.isNull());
}

// "yes" does not count as true, which leaves b as the default. Resetting drops the registries to
// null, while the two built-in categories remain with indexes 999 and 998. VEHICLE is not found in
// types under its id even before the reset.
TEST_F(ItemCategoryTest, TheLastDefaultWinsAndResetKeepsTheBuiltIns) {
  load("<itemtype id='a' default='true'/>");
  load("<itemtype id='b' default='true'/>");
  load("<itemtype id='c' default='yes'/>");
  EXPECT_EQ(ItemCategory::default_type->id.std(), "b");
  EXPECT_FALSE(ItemCategory::types->get(rt::String("vehicle")));
  ItemCategory::reset();
  EXPECT_FALSE(ItemCategory::types);
  EXPECT_FALSE(ItemCategory::type_array);
  EXPECT_FALSE(ItemCategory::default_type);
  ASSERT_TRUE(ItemCategory::none);
  EXPECT_EQ(ItemCategory::none->index, 999);
  EXPECT_FALSE(ItemCategory::none->canStore);
  ASSERT_TRUE(ItemCategory::VEHICLE);
  EXPECT_EQ(ItemCategory::VEHICLE->index, 998);
  EXPECT_EQ(ItemCategory::VEHICLE->icon.std(), "vehicle.ico");
}

}  // namespace

// Item popups on a running game: the label of a count, the icon left of the
// text, the vertical stacking of several popups and the multiplier.
#include "mining/ui/ItemPopup.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/MultiItemPopup.hpp"
#include "orvex/common/Lang.hpp"

namespace {

using mining::item::ItemInfo;
using mining::ui::ItemPopup;
using mining::ui::MultiItemPopup;

// Creates popups directly and through MultiItemPopup::show, then reads them back from the static
// list ItemPopup::shown. SetUp registers one item, gives it an English name and starts an empty
// list, and TearDown drops the list and the item before the base fixture is torn down. The list
// outlives a single popup, so it is replaced for each test, and again for each round of the
// stacking loop, to keep lengths and offsets from mixing.
class ItemPopupTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    ItemInfo::add(rt::make<ItemInfo>(model_test::view("<item id='gem'/>")));
    // The item above has only an id; the "Gem" that the labels expect is supplied here under that
    // same id.
    orvex::common::Lang::loadLanguage(
        *rt::Xml::parseElement(rt::String("<lang id='en'><section id='item.names'><text id='gem'>Gem</text>"
                                          "</section></lang>")),
        rt::String("data/"));
    orvex::common::Lang::setLang(rt::String("en"));
    gem = ItemInfo::_get(rt::String("gem"));
    ItemPopup::shown = rt::make<rt::Array<rt::Ref<ItemPopup>>>();
  }
  void TearDown() override {
    ItemPopup::shown = nullptr;
    gem = nullptr;
    LocalPlayerFixture::TearDown();
  }
  rt::Ref<ItemInfo> gem;
};

TEST_F(ItemPopupTest, TheLabelNamesTheItemAndAnyCountButOne) {
  // A negative count shows its own sign in place of the "x", and 12000 is shortened to 12K.
  const std::vector<std::pair<int32_t, const char*>> cases = {
      {1, "Gem"}, {0, "Gem x0"}, {5, "Gem x5"}, {-3, "Gem -3"}, {12000, "Gem x12K"}};
  std::vector<double> iconX;
  for (const auto& [count, label] : cases) {
    auto p = rt::make<ItemPopup>(rt::Dynamic(gem), count);
    EXPECT_EQ(p->label->get().toString().std(), label) << count;
    ASSERT_TRUE(p->popup) << "shown on the running game's UI layer";
    EXPECT_TRUE(p->popup->get_parent());
    // The icon stands left of the centred text: a longer label moves it
    // further left.
    ASSERT_TRUE(p->icon);
    EXPECT_EQ(p->icon->get_parent(), p->popup.get());
    EXPECT_EQ(p->icon->get_y(), -1);
    iconX.push_back(p->icon->get_x());
  }
  EXPECT_GT(iconX[0], iconX[1]);  // "Gem" against "Gem x0"
  EXPECT_GT(iconX[1], iconX[4]);  // against "Gem x12K"
  EXPECT_EQ(ItemPopup::shown->length(), static_cast<int32_t>(cases.size()));
}

TEST_F(ItemPopupTest, SeveralPopupsStackCentredOnTheSinglePlace) {
  auto stacks = [&](int n) {
    auto a = rt::make<rt::Array<rt::Ref<mining::item::ItemCt>>>();
    for (int i = 0; i < n; ++i) a->push(rt::make<mining::item::ItemCt>(gem, i + 1));
    return a;
  };
  // Neighbours are 16 apart and the first of n stands at 8 * (n - 1): three popups give 16, 0,
  // -16, which sum to zero around the single place.
  const std::vector<std::vector<double>> offsets = {{}, {0}, {8, -8}, {16, 0, -16}};
  for (int n = 0; n <= 3; ++n) {
    ItemPopup::shown = rt::make<rt::Array<rt::Ref<ItemPopup>>>();
    rt::Ref<ItemPopup> last = MultiItemPopup::show(rt::Dynamic(stacks(n)), n, 2);
    std::vector<double> got;
    for (int32_t i = 0; i < ItemPopup::shown->length(); ++i) {
      got.push_back(ItemPopup::shown->get(i)->offset);
      EXPECT_EQ(ItemPopup::shown->get(i)->count, 2 * (i + 1));  // the multiplier doubles every count
    }
    EXPECT_EQ(got, offsets[n]) << n;
    // With an empty list there is no last popup, so show returns null.
    EXPECT_EQ(static_cast<bool>(last), n > 0);
  }
}

}  // namespace

// The sync list: only the slots under transfer, dimmed and not choosable,
// each with its icon; slots leaving as their transfers end well (the scroll
// kept), a failed one at the next rebuild, "all_synced" once none is left;
// pictures by keyboard and by gamepad.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/network/SyncList.hpp"
#include "mining/network/support/CloudListFixture.hpp"
#include "mining/support/ScreenPicture.hpp"
#include "mining/ui/AbstractSaveButton.hpp"
#include "mining/ui/StringButton.hpp"
#include "support/GoldenPicture.hpp"

namespace cloudlisttest {

using mining::network::SyncList;
using mining::ui::BaseSaveList;

template <class Base>
class SyncListFixture : public CloudListFixture<Base> {
 protected:
  rt::Ref<SyncList> open() {
    return this->show(BaseSaveList::make<SyncList>(rt::Ref<rt::Object>(mining::Main::getContainer())));
  }
  // The texts of the list's string rows.
  static std::vector<std::string> stringRows(const rt::Ref<SyncList>& l) {
    std::vector<std::string> out;
    auto grid = l->list->list;
    for (int32_t i = 0; i < grid->get_numChildren(); ++i)
      if (auto b = rt::as<mining::ui::StringButton>(grid->getChildAt(i)))
        out.push_back(b->__label ? b->__label->get().toString().std() : "");
    return out;
  }
};

class SyncListTest : public SyncListFixture<minetest::MainFixture> {};

TEST_F(SyncListTest, WithNoTransferOnlyAllSyncedIsShown) {
  auto l = open();
  EXPECT_TRUE(rows(l).empty());
  EXPECT_EQ(stringRows(l), (std::vector<std::string>{text("cloud", "all_synced")}));
  EXPECT_EQ(l->list->cols, 1);
  EXPECT_FALSE(l->updating);
}

TEST_F(SyncListTest, SlotsLeaveAsTheirTransfersEndAndTheScrollStays) {
  for (int32_t s = 0; s < 10; ++s) store(s, save(60 * s));
  syncing({1, 2, 3, 4, 5, 6, 7, 8});
  auto l = open();
  EXPECT_EQ(slotsOf(l), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  for (const auto& r : rows(l)) {
    EXPECT_TRUE(r->sync->get_visible()) << r->slot;
    EXPECT_DOUBLE_EQ(r->inner->get_alpha(), 0.5) << r->slot;
  }
  // Nothing can be chosen; choosing does nothing.
  rows(l)[0]->onClick();
  frame(12);
  EXPECT_TRUE(l->get_parent());
  EXPECT_EQ(minetest::windowsOnLevel2<controls::ClickableWindow>().size(), 1u);

  // Scrolled down one row; the last slot ends well and leaves, the offset stays.
  const double row = mining::ui::AbstractSaveButton::rowHeight();
  l->list->updateScroll(row);
  ASSERT_DOUBLE_EQ(l->list->scrollPosition(), row);
  syncing({1, 2, 3, 4, 5, 6, 7});
  endSync(8, rt::Dynamic(rt::String("1")));
  EXPECT_EQ(slotsOf(l), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_DOUBLE_EQ(l->list->scrollPosition(), std::min(row, l->list->maxScroll()));

  // A failure does not ask: its row keeps the red text until the next rebuild.
  syncing({1, 3, 4, 5, 6, 7});
  endSync(2, rt::Dynamic(rt::String("0")));
  EXPECT_EQ(slotsOf(l), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(texts(rows(l)[1]->inner), (std::vector<std::string>{text("cloud", "sync_fail")}));
  syncing({3, 4, 5, 6, 7});
  endSync(1, rt::Dynamic(rt::String("1")));
  EXPECT_EQ(slotsOf(l), (std::vector<int32_t>{3, 4, 5, 6, 7}));
  EXPECT_FALSE(l->updating);

  // The last ones end: "all_synced".
  for (int32_t s : {3, 4, 5, 6, 7}) {
    std::vector<int32_t> left;
    for (int32_t o = s + 1; o <= 7; ++o) left.push_back(o);
    syncing(left);
    endSync(s, rt::Dynamic(rt::String("1")));
    EXPECT_EQ(slotsOf(l), left) << s;
  }
  EXPECT_EQ(stringRows(l), (std::vector<std::string>{text("cloud", "all_synced")}));
  EXPECT_DOUBLE_EQ(l->list->scrollPosition(), 0);
}

TEST_F(SyncListTest, TheSignOutNoticeEmptiesTheList) {
  syncing({0, 9});
  auto l = open();
  EXPECT_EQ(slotsOf(l), (std::vector<int32_t>{0, 9}));
  syncing({});
  signOutNotice();
  EXPECT_TRUE(rows(l).empty());
  EXPECT_EQ(stringRows(l), (std::vector<std::string>{text("cloud", "all_synced")}));
}

// ---- pictures ----

class SyncListPictureTest : public SyncListFixture<minetest::ScreenPictureFixture> {
 protected:
  rt::Ref<SyncList> openTwo() {
    store(1, save(3725));
    store(4, save(90061, "Old Mine"));
    syncing({1, 4});
    signIn("ann");
    return open();
  }
};

TEST_F(SyncListPictureTest, TwoTransfersWithTheKeyboardFocus) {
  if (IsSkipped()) return;
  auto l = openTwo();
  press(KEY_DOWN);
  frame(30);
  auto selected = rt::as<mining::network::CloudSaveButton>(l->clickables->selected);
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->slot, 4);
  testsupport::compareWithGolden(shoot(), "tests/mining/network/golden/sync_list_keys.png");
}

TEST_F(SyncListPictureTest, AllSyncedWithTheSignOutButtonReachedByGamepad) {
  if (IsSkipped()) return;
  auto l = openTwo();
  syncing({});
  endSync(1, rt::Dynamic(rt::String("1")));
  endSync(4, rt::Dynamic(rt::String("1")));
  stick(0, -0.9);  // left, onto the login button
  frame(2);
  EXPECT_EQ(l->clickables->selected.get(), static_cast<rt::Object*>(l->loginButton.get()));
  testsupport::compareWithGolden(shoot(), "tests/mining/network/golden/sync_list_pad.png");
}

}  // namespace cloudlisttest

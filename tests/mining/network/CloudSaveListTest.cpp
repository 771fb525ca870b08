// The cloud side of the save-slot lists: the login line following the
// sign-in state, the sign-out question, the slot rows following their
// transfers through the slots' dispatchers (icon, dimming, refused choice,
// failure text, header drawn again), the icon turning on the stage's frames
// while the game is paused, and pictures of a list with a turning icon and
// the focus moved by keyboard and by gamepad.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/network/CloudSaveList.hpp"
#include "mining/network/support/CloudListFixture.hpp"
#include "mining/support/ScreenPicture.hpp"
#include "mining/ui/AbstractSaveButton.hpp"
#include "mining/ui/ContinueList.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "support/GoldenPicture.hpp"

namespace cloudlisttest {

// A list of the ten slots that records what is chosen.
class ChoosingList : public mining::network::CloudSaveList {
 public:
  RT_CLASS(ChoosingList)
  ChoosingList() : CloudSaveList(mining::Main::getContainer(), nullptr, false) {}
  void onSelect(const rt::Dynamic& slot) override { chosen.push_back(slot.toInt()); }
  std::vector<int32_t> chosen;
};

}  // namespace cloudlisttest

RT_REGISTER(cloudlisttest::ChoosingList, "test.cloudlists.ChoosingList", mining::network::CloudSaveList)
void cloudlisttest::ChoosingList::__reflect(rt::ClassBuilder<ChoosingList>&) {}

namespace cloudlisttest {

using mining::ui::BaseSaveList;

class CloudSaveListTest : public CloudListFixture<minetest::MainFixture> {
 protected:
  rt::Ref<ChoosingList> open() { return show(BaseSaveList::make<ChoosingList>()); }
  static std::string status(const rt::Ref<mining::network::CloudSaveList>& l) {
    return l->login_as->get().toString().std();
  }
  static std::string button(const rt::Ref<mining::network::CloudSaveList>& l) {
    return l->logged_in->get().toString().std();
  }
  // The status text shown red (green and blue taken out) or white.
  static bool red(const rt::Ref<mining::network::CloudSaveList>& l) {
    auto t = l->tooltip->getColorTransform();
    return t->redMultiplier == 1 && t->greenMultiplier == 0 && t->blueMultiplier == 0;
  }
};

TEST_F(CloudSaveListTest, TheLoginLineFollowsTheSignInStateWhileShown) {
  auto l = BaseSaveList::make<ChoosingList>();
  // Built, not yet shown: the texts wait for the stage.
  EXPECT_EQ(status(l), "");
  EXPECT_EQ(button(l), "");
  const double w = l->getWidth(), h = l->getHeight(), lh = mining::ui::AbstractSaveButton::lineHeight();
  EXPECT_DOUBLE_EQ(l->loginButton->get_x(), 0);
  EXPECT_DOUBLE_EQ(l->loginButton->getPos()->x, 0);
  EXPECT_DOUBLE_EQ(l->loginButton->get_y(), h + lh / 2);
  EXPECT_DOUBLE_EQ(l->loginButton->get_width(), w);
  EXPECT_DOUBLE_EQ(l->tooltip->get_x(), std::floor(w / 2 + 0.5));
  EXPECT_DOUBLE_EQ(l->tooltip->get_y(), h);
  EXPECT_DOUBLE_EQ(l->tooltip->get_scaleX(), 0.5);
  EXPECT_EQ(l->tooltip->get_parent().get(), static_cast<platform::display::DisplayObjectContainer*>(l.get()));

  show(l);
  EXPECT_EQ(status(l), text("cloud", "not_logged_in"));
  EXPECT_EQ(button(l), text("cloud", "button_login"));
  EXPECT_TRUE(red(l));

  signIn("ann");
  std::string expected = text("cloud", "logged_in");
  expected.replace(expected.find("{username}"), 10, "ann");
  EXPECT_EQ(status(l), expected);
  EXPECT_EQ(button(l), text("cloud", "button_logout"));
  EXPECT_FALSE(red(l));

  // Off the stage it no longer follows.
  l->close();
  frame(20);
  signIn("");
  EXPECT_EQ(status(l), expected);
}

TEST_F(CloudSaveListTest, SigningOutIsAskedFirstAndOnlyYesSignsOut) {
  signIn("ann");
  auto l = open();
  for (bool yes : {false, true}) {
    l->loginButton->onClick();
    frame(12);
    auto prompts = minetest::windowsOnLevel2<mining::ui::Prompt>();
    ASSERT_EQ(prompts.size(), 1u) << yes;
    EXPECT_EQ(prompts[0]->text->get().toString().std(), text("cloud", "confirm_logout"));
    if (yes) prompts[0]->accept();
    else prompts[0]->decline();
    frame(12);
    EXPECT_EQ(CloudSaves::isLoggedIn(), !yes);
    EXPECT_EQ(button(l), text("cloud", yes ? "button_login" : "button_logout"));
  }
  // Signed out, the button asks nothing: it starts the sign-in.
  l->loginButton->onClick();
  frame(12);
  EXPECT_TRUE(minetest::windowsOnLevel2<mining::ui::Prompt>().empty());
}

TEST_F(CloudSaveListTest, RowsFollowTheirSlotsTransfers) {
  store(4, save(3725));
  syncing({3});
  auto l = open();
  auto r = rows(l);
  ASSERT_EQ(r.size(), 10u);
  // A list opened during a transfer shows that slot's icon at once, over a
  // dimmed header; its choice is refused, the others go through.
  for (int32_t s = 0; s < 10; ++s) {
    EXPECT_EQ(r[s]->sync->get_visible(), s == 3) << s;
    EXPECT_DOUBLE_EQ(r[s]->inner->get_alpha(), s == 3 ? 0.5 : 1) << s;
  }
  EXPECT_DOUBLE_EQ(r[3]->sync->get_alpha(), 0.75);
  r[3]->onClick();
  r[5]->onClick();
  EXPECT_EQ(l->chosen, (std::vector<int32_t>{5}));

  // Slot 4's transfer starts, then ends in each way.
  struct Case {
    const char* name;
    rt::Dynamic reply;
    std::vector<std::string> shown;
    double alpha;
  } cases[] = {
      {"refused", rt::Dynamic(rt::String("0")), {text("cloud", "sync_fail")}, 1},
      {"no reply", rt::Dynamic(), {text("cloud", "sync_fail")}, 1},
      {"done", rt::Dynamic(rt::String("1")), {"Deep Cave", "01:02:05"}, 1},
  };
  for (const Case& c : cases) {
    syncing({3, 4});
    startSync(4);
    EXPECT_TRUE(r[4]->sync->get_visible()) << c.name;
    EXPECT_DOUBLE_EQ(r[4]->inner->get_alpha(), 0.5) << c.name;
    syncing({3});
    endSync(4, c.reply);
    EXPECT_FALSE(r[4]->sync->get_visible()) << c.name;
    EXPECT_EQ(texts(r[4]->inner), c.shown) << c.name;
    EXPECT_DOUBLE_EQ(r[4]->inner->get_alpha(), c.alpha) << c.name;
  }
  // The failure text is red.
  syncing({3, 4});
  endSync(4, rt::Dynamic(rt::String("0")));
  auto fail = rt::as<orvexfl::TextSprite>(r[4]->inner->getChildAt(0));
  ASSERT_TRUE(fail);
  auto shade = fail->getColorTransform();
  EXPECT_EQ(std::vector<double>({shade->redMultiplier, shade->greenMultiplier, shade->blueMultiplier}),
            std::vector<double>({1, 0, 0}));
  EXPECT_DOUBLE_EQ(fail->get_x(), 16);
  // A success ends while the list still refuses the slot: the new header dims.
  endSync(4, rt::Dynamic(rt::String("1")));
  EXPECT_DOUBLE_EQ(r[4]->inner->get_alpha(), 0.5);

  // The sign-out notice hides every icon and redraws the look.
  syncing({});
  signOutNotice();
  for (int32_t s = 0; s < 10; ++s) {
    EXPECT_FALSE(r[s]->sync->get_visible()) << s;
    EXPECT_DOUBLE_EQ(r[s]->inner->get_alpha(), 1) << s;
  }
}

TEST_F(CloudSaveListTest, TheIconTurnsOnShownFramesAlsoWhilePausedAndStopsOffStage) {
  syncing({2});
  auto l = open();
  auto icon = rows(l)[2]->sync;
  ASSERT_TRUE(mining::Main::isPaused());  // the open list pauses the world
  const double before = icon->get_rotation();
  frame(30);
  EXPECT_NEAR(std::fmod(icon->get_rotation() - before + 360, 360), 30, 1e-9);
  // Off the stage the row hears nothing.
  auto row = rows(l)[6];
  l->close();
  frame(20);
  ASSERT_FALSE(l->get_parent());
  const double still = icon->get_rotation();
  frame(5);
  EXPECT_DOUBLE_EQ(icon->get_rotation(), still);
  startSync(6);
  EXPECT_FALSE(row->sync->get_visible());
}

// ---- pictures ----

class CloudSaveListPictureTest : public CloudListFixture<minetest::ScreenPictureFixture> {
 protected:
  // The continue list over two saves, slot 1 under transfer, signed in.
  rt::Ref<mining::ui::ContinueList> continueList() {
    store(0, save(3725));
    store(1, save(90061, "Old Mine"));
    syncing({1});
    signIn("ann");
    return show(BaseSaveList::make<mining::ui::ContinueList>(rt::Ref<rt::Object>(mining::Main::getContainer()),
                                                               nullptr, nullptr));
  }
};

TEST_F(CloudSaveListPictureTest, AListWithATurningIconAndTheKeyboardFocus) {
  if (IsSkipped()) return;
  auto l = continueList();
  press(KEY_DOWN);
  // from slot 0 onto slot 1, the one under transfer
  frame(45);        // the icon has turned by 45 + 12 degrees
  auto selected = rt::as<CloudSaveButton>(l->clickables->selected);
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->slot, 1);
  testsupport::compareWithGolden(shoot(), "tests/mining/network/golden/cloud_save_list_keys.png");
}

TEST_F(CloudSaveListPictureTest, TheLoginButtonReachedByGamepad) {
  if (IsSkipped()) return;
  auto l = continueList();
  stick(0, -0.9);  // left: from the rows onto the login button
  frame(2);
  EXPECT_EQ(l->clickables->selected.get(), static_cast<rt::Object*>(l->loginButton.get()));
  testsupport::compareWithGolden(shoot(), "tests/mining/network/golden/cloud_save_list_pad.png");
}

}  // namespace cloudlisttest

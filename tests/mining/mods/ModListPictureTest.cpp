// Pictures of the mod list: a few mods (one switched off, one that failed
// to load, one with its details showing) reached by keyboard, the option
// menu, the disable warning, and the focus moved by gamepad with and
// without the sign-in row.
#include <gtest/gtest.h>

#include "mining/mods/ModListFixture.hpp"
#include "mining/support/ScreenPicture.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/Prompt.hpp"
#include "support/GoldenPicture.hpp"

namespace modlisttest {
namespace {

class ModListPictureTest : public ModListFixture<minetest::ScreenPictureFixture> {
 protected:
  // Rows: the core data, Lanterns (details and a website), Broken Bridge
  // (fails: it needs a mod nobody has; carries a disable warning), Old
  // Ropes (switched off).
  rt::Ref<ModList> fewMods() {
    writeMod("a_lanterns", "Lanterns",
             "<author>Ann Marsh</author><version>1.2</version><website>https://lanterns.example/</website>"
             "<description>Hanging lanterns that light the deep caves.</description><requires>Cragmere</requires>");
    writeMod("b_bridge", "Broken Bridge",
             "<requires>Ghost Planks</requires><disableWarning>Bridges built with it fall.</disableWarning>");
    writeMod("c_ropes", "Old Ropes");
    load();
    mod("Old Ropes")->setEnabled(false);
    return open();
  }
  rt::Ref<rt::Object> selected(const rt::Ref<ModList>& l) { return l->clickables->selected; }
};

TEST_F(ModListPictureTest, AFewModsWithDetailsReachedByKeyboard) {
  if (IsSkipped()) return;
  session(true, rt::Dynamic(rt::String("ann")));
  auto l = fewMods();
  press(KEY_DOWN);
  frame(2);
  auto row = rt::as<ModButton>(selected(l));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->info->name.std(), "Lanterns");
  testsupport::compareWithGolden(shoot(), "tests/mining/mods/golden/mod_list_keys.png");

  press(KEY_ENTER);
  frame(12);
  ASSERT_EQ(minetest::windowsOnLevel2<mining::ui::Choice>().size(), 1u);
  testsupport::compareWithGolden(shoot(), "tests/mining/mods/golden/mod_list_menu.png");
}

TEST_F(ModListPictureTest, TheDisableWarningReachedByKeyboard) {
  if (IsSkipped()) return;
  auto l = fewMods();
  press(KEY_DOWN);
  press(KEY_DOWN);
  frame(2);
  auto row = rt::as<ModButton>(selected(l));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->info->name.std(), "Broken Bridge");
  press(KEY_ENTER);
  frame(12);
  ASSERT_EQ(minetest::windowsOnLevel2<mining::ui::Prompt>().size(), 1u);
  testsupport::compareWithGolden(shoot(), "tests/mining/mods/golden/mod_list_warning.png");
}

TEST_F(ModListPictureTest, TheRowsByGamepadWithoutASession) {
  if (IsSkipped()) return;
  auto l = fewMods();
  stick(1, 0.9);
  stick(1, 0.9);
  stick(1, 0.9);
  frame(2);
  auto row = rt::as<ModButton>(selected(l));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->info->name.std(), "Old Ropes");
  testsupport::compareWithGolden(shoot(), "tests/mining/mods/golden/mod_list_pad.png");
}

TEST_F(ModListPictureTest, TheSignInButtonByGamepadWhileSignedOut) {
  if (IsSkipped()) return;
  session(false, rt::Dynamic());
  auto l = fewMods();
  stick(0, 0.9);  // right: the sign-in row follows the rows in the grid
  frame(2);
  ASSERT_EQ(selected(l).get(), static_cast<rt::Object*>(l->loginButton.get()));
  testsupport::compareWithGolden(shoot(), "tests/mining/mods/golden/mod_list_sign_in_pad.png");
}

}  // namespace
}  // namespace modlisttest

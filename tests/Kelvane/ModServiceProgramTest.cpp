// The game program with the bridge library beside it and this build's
// mod-service library, driven by a service script (CRAGMERE_MODIO_SCRIPT):
//  - a subscribed mod that finishes downloading during play is installed at
//    once but loaded only after the return to the title screen: the running
//    game never has it, the next new game starts with its blue lanterns;
//  - the title screen's "Mods" entry opens the mod list; the player signs in
//    there by e-mail code, the subscribed mod downloads and the list shows it,
//    by keyboard and by gamepad (the sign-in window too);
//  - without the library (the program alone in another folder) the game runs
//    without the mod service: the list has no sign-in row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Kelvane/FrontEndStart.hpp"
#include "Kelvane/ProgramFolderTest.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "support/Paths.hpp"

namespace {

namespace fs = std::filesystem;

std::string modServiceProgramPress(int t, const char* key) {
  return std::to_string(t) + " key down " + key + "\n" + std::to_string(t + 2) + " key up " + key + "\n";
}
std::string select(int t) { return std::to_string(t) + " pad down a\n" + std::to_string(t + 3) + " pad up a\n"; }
std::string stick(int t, const char* axis, int to) {
  return std::to_string(t) + " pad axis " + axis + " " + std::to_string(to) + "\n" + std::to_string(t + 3) +
         " pad axis " + axis + " 0\n";
}

// The title menu's "Mods" (the bottom row's last entry) from "New game", confirmed at frame 180.
const std::string kModsByKeys = modServiceProgramPress(140, "Down") + modServiceProgramPress(150, "Right") +
                                modServiceProgramPress(160, "Right") + modServiceProgramPress(170, "Right") +
                                modServiceProgramPress(180, "Return");
const std::string kModsByPad = stick(140, "lefty", 1) + stick(150, "leftx", 1) + stick(160, "leftx", 1) +
                               stick(170, "leftx", 1) + select(180);

// In the list, the sign-in button stands right of the rows: onto it, and confirm (the e-mail window).
const std::string kSignInByKeys =
    kModsByKeys + modServiceProgramPress(200, "Right") + modServiceProgramPress(210, "Return");
const std::string kSignInByPad = kModsByPad + stick(200, "leftx", 1) + select(210);

class ModServiceProgramTest : public testsupport::ProgramFolderTest {
 protected:
  void TearDown() override {
    unsetenv("CRAGMERE_MODIO_SCRIPT");
    ProgramFolderTest::TearDown();
  }

  // The service script of the runs that follow.
  void script(const std::string& lines) {
    std::ofstream(dir_ / "service.txt") << lines;
    setenv("CRAGMERE_MODIO_SCRIPT", (dir_ / "service.txt").c_str(), 1);
  }
  // The service copies a mod only from inside its script's folder: the mod's folder is put beside the script.
  std::string lanternMod(int afterCalls) {
    const fs::path folder = dir_ / "blue_lantern";
    fs::remove_all(folder);
    fs::copy(fs::path(CRAGMERE_SOURCE_DIR) / "tests/fixtures/mods/service/blue_lantern", folder,
             fs::copy_options::recursive);
    return "mod 4711 " + std::to_string(afterCalls) + " blue_lantern Blue Lantern\n";
  }

  // A run on the data home as the earlier runs left it.
  int run(const std::string& input, int frames, const fs::path& shot = {}, const char* program = nullptr) {
    std::ofstream(dir_ / "input.txt") << input;
    std::vector<std::string> args = {"--headless", "--seed", "1", "--input", (dir_ / "input.txt").string(),
                                     "--frames", std::to_string(frames)};
    if (!shot.empty()) args.insert(args.end(), {"--screenshot", shot.string()});
    return testsupport::runProgram(args, home_.string(), (dir_ / "program.log").string(), std::chrono::minutes(8),
                                   nullptr, program)
        .exitCode;
  }
  void freshHome() {
    fs::remove_all(home_);
    fs::create_directories(home_);
    fs::remove(dir_ / "program.log");
  }
  void expectLooksAsGolden(const fs::path& shot, const char* name) {
    rt::Ref<platform::display::BitmapData> picture = platform::display::BitmapData::fromFile(rt::String(shot.string()));
    testsupport::compareWithGolden(picture, (std::string("tests/Kelvane/golden/") + name + ".png").c_str(), 8, 200);
  }
  static size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  fs::path storage() const { return home_ / "cragmere"; }
};

// A new game; the mod downloads at the 400th frame of the service (in play); the in-game menu's "Title screen"
// (two steps up from its first row) at 500; on the title screen the new-game list's second slot starts a second
// game at 760, which the run's end saves.
std::string playReturnAndPlayAgain() {
  std::string s = front_end::kNewGameKeys;
  s += modServiceProgramPress(500, "Escape") + modServiceProgramPress(515, "Up") + modServiceProgramPress(525, "Up") +
       modServiceProgramPress(535, "Return");
  s += modServiceProgramPress(680, "Return") + modServiceProgramPress(700, "Down") +
       modServiceProgramPress(710, "Return");
  for (int i = 0; i < 7; ++i) s += modServiceProgramPress(725 + 4 * i, "Down");
  return s + modServiceProgramPress(760, "Return");
}

TEST_F(ModServiceProgramTest, AModDownloadedDuringPlayIsInstalledAtOnceAndTheNextNewGameAfterTheTitleScreenHasIt) {
  script("signed_in\nuser 7 Wren\n" + lanternMod(400));
  // In play after the download: installed, not loaded.
  freshHome();
  ASSERT_EQ(run(playReturnAndPlayAgain(), 480), 0);
  EXPECT_TRUE(fs::exists(storage() / ".modio/mods/4711/mod.xml"));
  EXPECT_EQ(count(log(), "Enable Mod: Blue Lantern"), 0u) << log();
  {
    std::ifstream in(storage() / ".modio/log");
    const std::string bridgeLog((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bridgeLog.find("[wrapper] [LOG] Installing downloaded mods..."), std::string::npos) << bridgeLog;
  }

  // The whole run: loaded once, on the title screen; the second game starts with the mod's lanterns.
  freshHome();
  ASSERT_EQ(run(playReturnAndPlayAgain(), 900), 0);
  expectCleanLog();
  EXPECT_EQ(count(log(), "Enable Mod: Blue Lantern"), 1u) << log();
  const testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player && game.player->inventory);
  rt::Ref<mining::item::ItemInfo> lantern = mining::item::ItemInfo::get(rt::String("blue_lantern"));
  ASSERT_TRUE(lantern);
  EXPECT_EQ(game.player->inventory->getItemCount(lantern), 3);
}

TEST_F(ModServiceProgramTest, SigningInFromTheModListDownloadsTheSubscribedModIntoTheListByKeyboardAndByGamepad) {
  script("email wren@cragmere.org\ncode 48213\nuser 7 Wren\n" + lanternMod(1));
  // By keyboard: the address typed and confirmed in its field, the code in its prompt, the "signed in" box
  // closed (its text first shown whole): the list shows the downloaded mod and the signed-in state.
  const std::string byKeys = kSignInByKeys + "230 text wren@cragmere.org\n" + modServiceProgramPress(240, "Return") +
                             "270 text 48213\n" + modServiceProgramPress(280, "Return") +
                             modServiceProgramPress(310, "Return") + modServiceProgramPress(350, "Return");
  freshHome();
  ASSERT_EQ(run(byKeys, 390, dir_ / "keys.png"), 0);
  expectCleanLog();
  expectLooksAsGolden(dir_ / "keys.png", "mod_service_signed_in");
  EXPECT_EQ(count(log(), "Enable Mod: Blue Lantern"), 1u) << log();
  EXPECT_TRUE(fs::exists(storage() / ".modio/authentication"));

  // By gamepad: the e-mail window with the address typed and OK in focus; then the code typed, the stick left
  // onto the prompt's OK (its focus starts on "Cancel") and select, and the box closed: the same list.
  const std::string byPad = kSignInByPad + "230 text wren@cragmere.org\n";
  freshHome();
  ASSERT_EQ(run(byPad, 238, dir_ / "pad_window.png"), 0);
  expectLooksAsGolden(dir_ / "pad_window.png", "mod_service_sign_in_pad");
  freshHome();
  ASSERT_EQ(run(byPad + select(240) + "270 text 48213\n" + stick(275, "leftx", -1) + select(285) + select(330), 390,
                dir_ / "pad.png"),
            0);
  expectCleanLog();
  expectLooksAsGolden(dir_ / "pad.png", "mod_service_signed_in");
  EXPECT_EQ(count(log(), "Enable Mod: Blue Lantern"), 1u) << log();
}

TEST_F(ModServiceProgramTest, WithoutTheBridgeLibraryTheGameRunsAndTheModListHasNoSignInRow) {
  script("signed_in\nuser 7 Wren\n" + lanternMod(1));
  // The program alone in a folder of its own (a link to the same file): no library beside it.
  const fs::path alone = dir_ / "alone";
  fs::create_directories(alone);
  std::error_code ec;
  fs::create_hard_link(CRAGMERE_KELVANE_BINARY, alone / "Kelvane", ec);
  if (ec) fs::copy_file(CRAGMERE_KELVANE_BINARY, alone / "Kelvane");
  const std::string program = (alone / "Kelvane").string();
  freshHome();
  ASSERT_EQ(run(kModsByKeys, 230, dir_ / "alone.png", program.c_str()), 0);
  expectCleanLog();
  expectLooksAsGolden(dir_ / "alone.png", "mod_list_without_service");
  EXPECT_FALSE(fs::exists(storage() / ".modio"));
  EXPECT_EQ(count(log(), "Enable Mod: Blue Lantern"), 0u);
}

}  // namespace

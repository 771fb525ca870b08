// Import and export through the desktop's own file dialogs, in the program
// on the virtual display with the real zenity (no session bus, so the
// extension takes zenity): a saved game's slot is exported through the save
// dialog (the path, with a blank and a non-ASCII letter and without the
// suffix, is typed into it with xdotool) and the file holds Main.exportSlot's
// text; the slot is deleted, and the file imported through the open dialog
// into it brings back the very same bytes. Escape in either dialog changes
// nothing. Each wait is for a condition (the dialog's window shown, the
// program ended), bounded by `timeout` or a deadline.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "Kelvane/ProgramFolderTest.hpp"
#include "mining/Main.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "runtime/ClassInfo.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/io/Bytes.hpp"
#include "support/GoldenPicture.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A program's file on PATH (empty: not installed).
std::string onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string all = path != nullptr ? path : "/usr/bin:/bin";
  for (size_t from = 0; from <= all.size();) {
    size_t to = all.find(':', from);
    if (to == std::string::npos) to = all.size();
    const fs::path file = fs::path(all.substr(from, to - from)) / name;
    from = to + 1;
    if (file.is_absolute() && access(file.c_str(), X_OK) == 0) return file.string();
  }
  return std::string();
}

// A tool's exit code and standard output (-1: it could not be started or did not end in time).
struct ToolRun {
  int code = -1;
  std::string out;
};

ToolRun tool(const std::vector<std::string>& args, std::chrono::seconds limit = std::chrono::seconds(90)) {
  ToolRun r;
  const std::string file = onPath(args.front());
  int out[2];
  if (file.empty() || pipe2(out, O_CLOEXEC) != 0) return r;
  std::vector<char*> a;
  for (const std::string& s : args) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // What the tools complain of (a window looked at once it is gone) is no part of the test's output.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, file.c_str(), &actions, nullptr, a.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return r;
  }
  const auto until = std::chrono::steady_clock::now() + limit;
  bool open = true;
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{out[0], POLLIN, 0};
    if (open && poll(&p, 1, 50) > 0) {
      char buffer[512];
      const ssize_t n = read(out[0], buffer, sizeof(buffer));
      if (n > 0) r.out.append(buffer, static_cast<size_t>(n));
      if (n <= 0) open = false;
    } else if (!open) {
      poll(nullptr, 0, 20);
    }
    if (waitpid(pid, &status, WNOHANG) == pid) {
      r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
  }
  if (r.code == -1 && waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(out[0]);
  return r;
}

// The zenity window titled `title` once it shows (empty: none within the bound).
std::string dialogWindow(const std::string& title) {
  const ToolRun found = tool({"timeout", "60", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                              "^" + title + "$"});
  if (found.code != 0) return std::string();
  return found.out.substr(0, found.out.find('\n'));
}

// Types `text` into the focused entry: ASCII as keys, any other letter through GTK's Unicode entry
// (ctrl+shift+u, its code in hex, space), which needs no change of the keyboard map while the dialog reads keys.
bool typeText(const std::string& text) {
  std::string run;
  auto flush = [&run] {
    const bool ok = run.empty() || tool({"xdotool", "type", "--delay", "20", run}).code == 0;
    run.clear();
    return ok;
  };
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      run += text[i++];
      continue;
    }
    // One UTF-8 sequence: its code point.
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    uint32_t code = c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
    i += 1 + extra;
    if (!flush()) return false;
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%x", code);
    std::vector<std::string> keys = {"xdotool", "key", "--clearmodifiers", "ctrl+shift+u"};
    for (const char* h = hex; *h; ++h) keys.emplace_back(1, *h);
    keys.emplace_back("space");
    if (tool(keys).code != 0) return false;
  }
  return flush();
}

// Whether the window still exists.
bool windowExists(const std::string& window) { return tool({"xdotool", "getwindowname", window}).code == 0; }

// Answers the dialog: the pointer onto it (without a window manager keys go where the pointer is, whatever has
// the focus), the focus, then the typed path (with `locate`, into the file chooser's location entry) and the last
// key. A dialog still busy reading its folder may drop what is typed, so while it stays open (looked at for up to
// five seconds each time) the answer is given again, three times at most.
bool answerDialog(const std::string& window, const std::string& text, const std::string& lastKey, bool locate) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!windowExists(window)) return true;
    if (tool({"xdotool", "mousemove", "--sync", "--window", window, "200", "200"}).code != 0) return false;
    if (tool({"timeout", "30", "xdotool", "windowfocus", "--sync", window}).code != 0) return !windowExists(window);
    if (locate && tool({"xdotool", "key", "--clearmodifiers", "ctrl+l"}).code != 0) return false;
    if (!text.empty()) {
      if (tool({"xdotool", "key", "--clearmodifiers", "ctrl+a", "BackSpace"}).code != 0) return false;
      if (!typeText(text)) return false;
    }
    if (tool({"xdotool", "key", "--clearmodifiers", lastKey}).code != 0) return !windowExists(window);
    // A loaded machine (a sanitized game beside other programs) can take seconds to close the dialog.
    for (int look = 0; look < 200 && windowExists(window); ++look) poll(nullptr, 0, 100);
    if (!windowExists(window)) return true;
  }
  return false;
}

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The gamepad on the title screen: "options" (the stick down, then A), `downs` steps down the menu, A.
std::string optionsItem(int downs) {
  std::string s = "140 pad axis lefty 1\n143 pad axis lefty 0\n150 pad down a\n153 pad up a\n";
  int t = 170;
  for (int i = 0; i < downs; ++i, t += 6)
    s += std::to_string(t) + " pad axis lefty 1\n" + std::to_string(t + 2) + " pad axis lefty 0\n";
  return s + "235 pad down a\n238 pad up a\n";
}
constexpr int kImportItem = 9, kExportItem = 10;

class FileDialogsProgramTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    if (std::getenv("DISPLAY") == nullptr || onPath("zenity").empty() ||
        onPath("xdotool").empty() || onPath("timeout").empty())
      GTEST_SKIP() << "needs a display, zenity, xdotool and timeout";
    // No session bus: the dialogs are zenity's, whatever the machine runs.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    hadBus_ = bus != nullptr;
    if (hadBus_) bus_ = bus;
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  }
  void TearDown() override {
    if (hadBus_)
      setenv("DBUS_SESSION_BUS_ADDRESS", bus_.c_str(), 1);
    else
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ProgramFolderTest::TearDown();
  }

  // A windowed run on the virtual display (a dialog needs one) driven by `input`, ending by its frame count,
  // while `dialogs` answers what it opens; the program's exit code.
  // `shot`, when given, receives the last frame.
  int runWindowed(const std::string& input, int frames, const std::function<void()>& dialogs,
                  const fs::path& shot = {}) {
    std::ofstream(dir_ / "input.txt") << input;
    std::vector<std::string> args = {"--seed", "1", "--input", (dir_ / "input.txt").string(), "--frames",
                                     std::to_string(frames)};
    if (!shot.empty()) args.insert(args.end(), {"--screenshot", shot.string()});
    auto run = std::async(std::launch::async, [&] {
      return testsupport::runProgram(args, home_.string(), (dir_ / "program.log").string(), std::chrono::minutes(6))
          .exitCode;
    });
    dialogs();
    return run.get();
  }

  // A new game, left at once: its save is in the first slot; its export text (null: the run failed).
  rt::String savedGame() {
    std::ofstream(dir_ / "play.txt") << front_end::migrate("140 key down Return\n143 key up Return\n");
    if (runHeadless({"--seed", "1", "--input", (dir_ / "play.txt").string(), "--frames",
                     std::to_string(200 + front_end::kNewGameOffset)}) != 0)
      return rt::String();
    return exportOfSlot("slot0");
  }

  // Opens the program's stores here; the slot's export text as Main.exportSlot makes it (null: empty slot).
  rt::String exportOfSlot(const char* slot) {
    rt::ClassInfo::resetAllStatics();
    platform::SharedObject::closeAll();
    platform::System::setDataHome(home_.string());
    orvexfl::adv::AdvApp::openStores(rt::String("Cragmere"));
    return mining::Main::exportSlot(rt::String(slot));
  }

  // The message of a written export over the options: as its golden, but for the rows of the text that
  // follow its first line (the path, in this test's own temporary folder), which are taken from the golden.
  static void expectLooksAsExported(const fs::path& shot) {
    rt::Ref<platform::display::BitmapData> picture =
        platform::display::BitmapData::fromFile(rt::String(shot.string()));
    ASSERT_TRUE(picture) << "no picture " << shot;
    expectLooksAsGolden(picture, "tests/Kelvane/golden/export_done.png", true);
  }
  // The text's second and third lines inside the message's frame, on the 1280 x 720 window.
  static constexpr int32_t kPathLeft = 150, kPathRight = 1130, kPathTop = 338, kPathBottom = 464;

  // Compares a windowed run's picture with its golden, the options' mute value (and with `pathRows` the export
  // message's path rows) taken from the golden: the program mutes while its window is without the desktop's focus,
  // which the dialog's window takes and gives back to whichever window the pointer is over on the display the test
  // programs share, so that row may show either.
  static void expectLooksAsGolden(const rt::Ref<platform::display::BitmapData>& picture, const std::string& path,
                                  bool pathRows = false) {
    const std::string golden = std::string(CRAGMERE_SOURCE_DIR) + "/" + path;
    rt::Ref<platform::display::BitmapData> want =
        fs::exists(golden) ? platform::display::BitmapData::fromFile(rt::String(golden)) : nullptr;
    rt::Ref<platform::display::BitmapData> compared = picture->clone();
    const auto fromGolden = [&](int32_t left, int32_t right, int32_t top, int32_t bottom) {
      for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) compared->setPixel32(x, y, want->getPixel32(x, y));
    };
    if (want && want->get_width() == picture->get_width() && want->get_height() == picture->get_height() &&
        !std::getenv("CRAGMERE_UPDATE_GOLDEN")) {
      fromGolden(kMuteLeft, kMuteRight, kMuteTop, kMuteBottom);
      if (pathRows) fromGolden(kPathLeft, kPathRight, kPathTop, kPathBottom);
    }
    testsupport::compareWithGolden(compared, path, 8, 200);
  }
  // The mute row's value between its arrows.
  static constexpr int32_t kMuteLeft = 700, kMuteRight = 990, kMuteTop = 198, kMuteBottom = 250;

  bool hadBus_ = false;
  std::string bus_;
};

TEST_F(FileDialogsProgramTest, ASlotGoesOutThroughTheSaveDialogAndComesBackThroughTheOpenDialog) {
  const rt::String original = savedGame();
  ASSERT_FALSE(original.isNull());
  const fs::path folder = dir_ / "my saves";
  fs::create_directories(folder);

  // Export, cancelled: no file, the slot as it was.
  const std::string exportInput = optionsItem(kExportItem) + "270 pad down a\n273 pad up a\n";
  ASSERT_EQ(runWindowed(exportInput, 320,
                        [&] {
                          const std::string w = dialogWindow("Export save");
                          ASSERT_FALSE(w.empty()) << "no save dialog";
                          ASSERT_TRUE(answerDialog(w, "", "Escape", false));
                        }),
            0);
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_EQ(exportOfSlot("slot0").std(), original.std());

  // Export to a name without the suffix, in a folder with a blank, with a non-ASCII letter: the message says
  // where the save went (and the log names the file).
  const fs::path typed = folder / "Spielstand ä";
  const fs::path shot = dir_ / "exported.png";
  // (A confirm after the dialog shows the message's whole text at once.)
  ASSERT_EQ(runWindowed(
                exportInput + "300 pad down a\n303 pad up a\n", 320,
                [&] {
                  const std::string w = dialogWindow("Export save");
                  ASSERT_FALSE(w.empty()) << "no save dialog";
                  ASSERT_TRUE(answerDialog(w, typed.string(), "Return", false));
                },
                shot),
            0);
  const fs::path file = folder / "Spielstand ä.csav";
  ASSERT_TRUE(fs::exists(file)) << "the export is missing";
  EXPECT_EQ(fileText(file), original.std());
  EXPECT_NE(log().find("Exported slot 0 to " + file.string()), std::string::npos);
  expectLooksAsExported(shot);

  // The slot is deleted; the import dialog, cancelled, leaves it empty.
  exportOfSlot("slot0");
  mining::Main::deleteSave(rt::String("slot0"), false);
  platform::SharedObject::flushAll();
  ASSERT_TRUE(exportOfSlot("slot0").isNull());
  // (A press after the cancelled dialog would open it again: the menu's "import" keeps the focus.)
  ASSERT_EQ(runWindowed(optionsItem(kImportItem), 285,
                        [&] {
                          const std::string w = dialogWindow("Import a save");
                          ASSERT_FALSE(w.empty()) << "no open dialog";
                          ASSERT_TRUE(answerDialog(w, "", "Escape", false));
                        }),
            0);
  EXPECT_TRUE(exportOfSlot("slot0").isNull());

  // Imported through the open dialog into the first slot of the import list: the same bytes again. The run
  // ends during the fade, before the game starts (and would save it anew).
  const std::string importInput = optionsItem(kImportItem) + "270 pad down a\n273 pad up a\n";
  ASSERT_EQ(runWindowed(importInput, 285,
                        [&] {
                          const std::string w = dialogWindow("Import a save");
                          ASSERT_FALSE(w.empty()) << "no open dialog";
                          ASSERT_TRUE(answerDialog(w, file.string(), "Return", true));
                        }),
            0);
  EXPECT_EQ(exportOfSlot("slot0").std(), original.std());
  expectCleanLog();
}

// A dialog program that breaks (it crashes, or prints a path without end) is a failed export or import, told
// to the player with "export_fail" or "import_fail" (not taken for a cancel) within a bounded time, and the
// game's slot is as it was.
TEST_F(FileDialogsProgramTest, ABrokenDialogProgramIsAFailedExportOrImportNotACancel) {
  const rt::String original = savedGame();
  ASSERT_FALSE(original.isNull());
  // The stand-in zenity first on the PATH of the program.
  const fs::path bin = dir_ / "bin";
  fs::create_directories(bin);
  struct PathFirst {
    std::string before;
    explicit PathFirst(const fs::path& folder)
        : before(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin") {
      setenv("PATH", (folder.string() + ":" + before).c_str(), 1);
    }
    ~PathFirst() { setenv("PATH", before.c_str(), 1); }
  } pathFirst(bin);
  struct Case {
    const char* what;
    const char* script;
    int item;
    const char* reason;
  } cases[] = {{"export, crashed", "kill -SEGV $$", kExportItem, "zenity was ended by signal 11"},
               {"export, flooded", "exec yes /tmp/flood.csav", kExportItem, "zenity printed more than 65536 bytes"},
               {"import, crashed", "kill -SEGV $$", kImportItem, "zenity was ended by signal 11"}};
  for (const Case& c : cases) {
    std::ofstream(bin / "zenity") << "#!/bin/sh\n" << c.script << "\n";
    fs::permissions(bin / "zenity", fs::perms::owner_all);
    fs::remove(dir_ / "program.log");
    const fs::path shot = dir_ / "failed.png";
    const std::string input = optionsItem(c.item) + (c.item == kExportItem ? "270 pad down a\n273 pad up a\n" : "");
    EXPECT_EQ(runWindowed(input, 330, [] {}, shot), 0) << c.what;
    const std::string text = log();
    EXPECT_NE(text.find("The file dialog failed: " + std::string(c.reason)), std::string::npos) << c.what << text;
    EXPECT_EQ(exportOfSlot("slot0").std(), original.std()) << c.what;
    rt::Ref<platform::display::BitmapData> picture =
        platform::display::BitmapData::fromFile(rt::String(shot.string()));
    ASSERT_TRUE(picture) << c.what;
    expectLooksAsGolden(picture, c.item == kExportItem ? "tests/Kelvane/golden/export_fail.png"
                                                        : "tests/Kelvane/golden/import_fail.png");
  }
  expectCleanLog();
}

}  // namespace

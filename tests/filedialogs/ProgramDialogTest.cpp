#include "filedialogs/ProgramDialog.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using filedialogs::DialogAnswer;
using filedialogs::DialogRequest;
using filedialogs::ProgramDialog;

// The base request that the cases vary. Its window 0x3a00007 is 60817415 in decimal, the form both
// programs are given after their attach option.
DialogRequest saveRequest() {
  DialogRequest r;
  r.save = true;
  r.title = "Export save";
  r.message = "Choose a location to save the slot.";
  r.initialName = "*.csav";
  r.filters = {{"Cragmere Save Files (*.csav)", {"*.csav"}}};
  r.startFolder = "/home/miner";
  r.parentWindow = "x11:0x3a00007";
  return r;
}

TEST(ProgramDialogTest, ArgumentVectorsCarryTitleStartAndFilterAsSingleArguments) {
  DialogRequest open = saveRequest();
  open.save = false;
  open.title = "Import save";
  DialogRequest named = saveRequest();
  // Only the last part of the name is kept, "slot 1.csav". With no folder there is no path before
  // it, and with no window the attach option is left out.
  named.initialName = "dir/slot 1.csav";
  named.startFolder = "";
  named.parentWindow = "";
  // A bar in a description would end zenity's name early; kdialog takes one filter a line.
  DialogRequest barred = saveRequest();
  // The bar in the name becomes a slash, "Saves / old", while both patterns stay in one argument.
  // The second filter, with neither name nor patterns, adds no argument.
  barred.filters = {{"Saves | old", {"*.csav", "*.sav"}}, {"", {}}};
  struct Case {
    const char* what;
    ProgramDialog::Program program;
    DialogRequest request;
    std::vector<std::string> args;
  } cases[] = {
      {"zenity save", ProgramDialog::Zenity, saveRequest(),
       {"zenity", "--file-selection", "--modal", "--save", "--confirm-overwrite", "--title=Export save",
        "--attach=60817415", "--filename=/home/miner/", "--file-filter=Cragmere Save Files (*.csav) | *.csav",
        "--file-filter=All files | *"}},
      {"zenity open", ProgramDialog::Zenity, open,
       {"zenity", "--file-selection", "--modal", "--title=Import save", "--attach=60817415",
        "--filename=/home/miner/", "--file-filter=Cragmere Save Files (*.csav) | *.csav",
        "--file-filter=All files | *"}},
      {"zenity named", ProgramDialog::Zenity, named,
       {"zenity", "--file-selection", "--modal", "--save", "--confirm-overwrite", "--title=Export save",
        "--filename=slot 1.csav", "--file-filter=Cragmere Save Files (*.csav) | *.csav",
        "--file-filter=All files | *"}},
      {"zenity barred", ProgramDialog::Zenity, barred,
       {"zenity", "--file-selection", "--modal", "--save", "--confirm-overwrite", "--title=Export save",
        "--attach=60817415", "--filename=/home/miner/", "--file-filter=Saves / old | *.csav *.sav",
        "--file-filter=All files | *"}},
      {"kdialog save", ProgramDialog::Kdialog, saveRequest(),
       {"kdialog", "--title", "Export save", "--attach", "60817415", "--getsavefilename", "/home/miner/",
        "*.csav|Cragmere Save Files (*.csav)\n*|All files"}},
      {"kdialog open", ProgramDialog::Kdialog, open,
       {"kdialog", "--title", "Import save", "--attach", "60817415", "--getopenfilename", "/home/miner/",
        "*.csav|Cragmere Save Files (*.csav)\n*|All files"}},
      {"kdialog named", ProgramDialog::Kdialog, named,
       {"kdialog", "--title", "Export save", "--getsavefilename", "slot 1.csav",
        "*.csav|Cragmere Save Files (*.csav)\n*|All files"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramDialog::arguments(c.program, c.request), c.args) << c.what;
}

// Builds a wait status as Linux lays it out, with the exit code in bits 8 to 15 and the ending
// signal in the low bits. exited(1) is 256, while a bare 9 means ended by signal 9.
int exited(int code) { return (code & 0xFF) << 8; }

TEST(ProgramDialogTest, AnswersAreReadFromTheExitStatusAndOnePrintedPath) {
  // One line end is stripped if present, and blanks before it belong to the path. What remains
  // must be a single absolute path: an empty line, a relative name or two lines fail. Exit code 1
  // is the cancel; 5, 127 and a signal are failures.
  struct Case {
    int status;
    std::string output;
    DialogAnswer::Kind kind;
    std::string path;
  } cases[] = {
      {exited(0), "/tmp/a b/ä.csav\n", DialogAnswer::Chosen, "/tmp/a b/ä.csav"},
      {exited(0), "/tmp/ends in a blank \n", DialogAnswer::Chosen, "/tmp/ends in a blank "},
      {exited(0), "/tmp/no line end", DialogAnswer::Chosen, "/tmp/no line end"},
      {exited(1), "", DialogAnswer::Cancelled, ""},
      {exited(0), "\n", DialogAnswer::Failed, ""},
      {exited(0), "relative.csav\n", DialogAnswer::Failed, ""},
      {exited(0), "/a.csav\n/b.csav\n", DialogAnswer::Failed, ""},
      {exited(5), "", DialogAnswer::Failed, ""},
      {exited(127), "", DialogAnswer::Failed, ""},
      {9, "", DialogAnswer::Failed, ""},  // killed by SIGKILL
  };
  for (const Case& c : cases) {
    const DialogAnswer a = ProgramDialog::parseAnswer(ProgramDialog::Zenity, c.status, c.output);
    EXPECT_EQ(a.kind, c.kind) << c.output;
    // Only a chosen answer carries a path to compare; for the other kinds the row's path is just a
    // filler.
    if (c.kind == DialogAnswer::Chosen) {
      EXPECT_EQ(a.paths, std::vector<std::string>{c.path});
    }
  }
}

// A stand-in dialog program: the shell, given the script as its argument.
DialogAnswer runScript(const std::string& script, const filedialogs::KeepWaiting& keep = nullptr) {
  // This goes straight to run with a full program path, so no PATH search takes part. The first
  // vector element, "sh", is the child's argv[0].
  return ProgramDialog::run(ProgramDialog::Zenity, "/bin/sh", {"sh", "-c", script}, keep);
}

TEST(ProgramDialogTest, AProgramThatChoosesCancelsCrashesOrIsMissingAnswersSo) {
  // The doubled backslashes leave \303\244 for the shell's printf, which writes the bytes C3 A4,
  // the UTF-8 form of "ä".
  EXPECT_EQ(runScript("printf '/tmp/x y/\\303\\244.csav\\n'").paths, std::vector<std::string>{"/tmp/x y/ä.csav"});
  EXPECT_EQ(runScript("echo nothing >&2; exit 1").kind, DialogAnswer::Cancelled);
  // $$ is the shell's own process id, so the child itself dies by the signal. What it wrote to its
  // error output before that must turn up in the reason.
  const DialogAnswer crashed = runScript("echo broken >&2; kill -SEGV $$");
  EXPECT_EQ(crashed.kind, DialogAnswer::Failed);
  EXPECT_NE(crashed.reason.find("broken"), std::string::npos) << crashed.reason;
  EXPECT_EQ(ProgramDialog::run(ProgramDialog::Zenity, "/nonexistent/zenity", {"zenity"}, nullptr).kind,
            DialogAnswer::Failed);
}

TEST(ProgramDialogTest, TheWaitIsCalledWhileOpenAndAStopEndsTheProgramAsACancel) {
  int calls = 0;
  const auto started = std::chrono::steady_clock::now();
  // exec replaces the shell with sleep, so the process that run started is the sleeper itself and
  // ending it leaves no child behind.
  const DialogAnswer a = runScript("exec sleep 60", [&calls] { return ++calls < 5; });
  EXPECT_EQ(a.kind, DialogAnswer::Cancelled);
  EXPECT_EQ(calls, 5);
  // The sleep lasts 60 seconds, so returning within 30 shows that the program was ended and not
  // waited out.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

// A stand-in zenity on the PATH, for the length of a test.
class StandInZenity {
 public:
  // mkdtemp fills in the X's in place, hence the writable array. The new folder comes first on the
  // PATH so that this zenity is found before an installed one; /usr/bin and /bin follow because
  // the scripts call yes and sleep.
  explicit StandInZenity(const std::string& script) {
    char folder[] = "/tmp/standin-zenity-XXXXXX";
    if (mkdtemp(folder) != nullptr) folder_ = folder;
    const std::string file = folder_ + "/zenity";
    std::ofstream(file) << "#!/bin/sh\n" << script << "\n";
    // A file written through ofstream has no execute permission, and without it the script could
    // not be started as a program.
    chmod(file.c_str(), 0755);
    const char* path = std::getenv("PATH");
    if (path != nullptr) oldPath_ = path;
    setenv("PATH", (folder_ + ":/usr/bin:/bin").c_str(), 1);
  }
  // The PATH is restored before the folder is deleted, and the error_code form of remove_all
  // reports a failure without throwing out of the destructor.
  ~StandInZenity() {
    setenv("PATH", oldPath_.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  StandInZenity(const StandInZenity&) = delete;
  StandInZenity& operator=(const StandInZenity&) = delete;

 private:
  std::string folder_, oldPath_;
};

// A program that prints a path without end: the dialog fails (an answer
// that long is none) well before the hook would ask it to stop, and what is
// kept of the output is bounded.
TEST(ProgramDialogTest, AProgramThatPrintsWithoutEndFailsTheDialog) {
  StandInZenity zenity("exec yes /tmp/flood.csav");
  int calls = 0;
  // The hook would ask to stop on its 1000th call, which would give Cancelled. Failed with fewer
  // calls shows that the length limit ended the dialog.
  const DialogAnswer a = ProgramDialog::show(ProgramDialog::Zenity, saveRequest(), [&calls] { return ++calls < 1000; });
  EXPECT_EQ(a.kind, DialogAnswer::Failed);
  EXPECT_LT(calls, 1000);
  EXPECT_NE(a.reason.find("more than 65536 bytes"), std::string::npos) << a.reason;
  EXPECT_TRUE(a.paths.empty());
  // One byte past the limit is an overlong answer, not a path cut short.
  EXPECT_EQ(ProgramDialog::parseAnswer(ProgramDialog::Zenity, exited(0),
                                       "/" + std::string(ProgramDialog::kMaxAnswerBytes, 'a'))
                .kind,
            DialogAnswer::Failed);
}

// A program that complains without end on its error output: the hook is
// still called at its period (never more often than every 16 ms, however
// fast the program prints), and only the start of the complaints is kept.
TEST(ProgramDialogTest, AFloodOfComplaintsLeavesTheWaitAtItsPeriod) {
  // yes runs in the background for about a second, then the script kills it and exits with 3. Any
  // code other than 0 and 1 would do, as the test needs a failure whose reason quotes the error
  // output.
  StandInZenity zenity("yes complaint >&2 & sleep 1; kill $!; exit 3");
  int calls = 0;
  const auto started = std::chrono::steady_clock::now();
  const DialogAnswer a = ProgramDialog::show(ProgramDialog::Zenity, saveRequest(), [&calls] {
    ++calls;
    return true;
  });
  // Whole 16 ms periods that fit in the run, rounded down. A run of 1000 ms gives 62, so with one
  // extra for a call at the very start at most 63 calls are allowed.
  const auto periods = (std::chrono::steady_clock::now() - started) / std::chrono::milliseconds(16);
  EXPECT_EQ(a.kind, DialogAnswer::Failed);
  EXPECT_GT(calls, 0);
  EXPECT_LE(calls, periods + 1);
  EXPECT_NE(a.reason.find("complaint"), std::string::npos) << a.reason;
  // A second of output from yes is far longer than this, so a short reason shows that the
  // complaints were cut.
  EXPECT_LT(a.reason.size(), 400u);
}

TEST(ProgramDialogTest, ProgramsAreFoundOnAbsoluteFoldersOfThePath) {
  // A found program gives a non-empty path and a missing one an empty string, which callers such
  // as StandInPortal test for.
  EXPECT_EQ(ProgramDialog::find("sh").empty(), false);
  EXPECT_EQ(ProgramDialog::find("no-such-dialog-program"), "");
}

}  // namespace

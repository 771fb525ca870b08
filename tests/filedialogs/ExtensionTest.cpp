// The extension as the program loads it (filedialogs.so through the
// native-extension loader, behind platform::FileDialogs), its dialogs shown
// by a stand-in portal on a private session bus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "filedialogs/StandInPortal.hpp"
#include "platform/FileDialogs.hpp"
#include "platform/FileDialogsExtension.hpp"
#include "platform/ndll/HostValues.hpp"
#include "runtime/Throw.hpp"

namespace {

using filedialogstest::StandInPortal;
using platform::FileDialogs;

// Runs the real dialog calls end to end: each test queues an answer on the portal, calls
// FileDialogs::saveFile or openFile, then checks the returned path, null or exception. SetUp
// points the process's session bus variable at the portal's private bus before installing the
// extension backend, and TearDown puts the earlier backend and bus address back. The tests bind
// the backend first and end by checking that no host value handles remain in use.
class ExtensionTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(portal_.address().empty()) << portal_.error();
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    hadBus_ = old != nullptr;
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    if (hadBus_) oldBus_ = old;
    setenv("DBUS_SESSION_BUS_ADDRESS", portal_.address().c_str(), 1);
    // Clears the backend and keeps the earlier one for TearDown, since the backend is shared by
    // the whole process.
    before_ = FileDialogs::setBackend(nullptr);
    backend_ = platform::FileDialogsExtension::install();
  }
  void TearDown() override {
    FileDialogs::setBackend(before_);
    if (hadBus_)
      setenv("DBUS_SESSION_BUS_ADDRESS", oldBus_.c_str(), 1);
    else
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }

  FileDialogs::Filter filter() const { return {{"Cragmere Save Files (*.csav)"}, {"*.csav"}}; }

  StandInPortal portal_;
  std::shared_ptr<platform::FileDialogsExtension> backend_;
  std::shared_ptr<FileDialogs::Backend> before_;
  // Tells an unset variable from one set to an empty string, so TearDown can unset it rather than
  // leave it empty.
  bool hadBus_ = false;
  std::string oldBus_;
};

TEST_F(ExtensionTest, TheProgramLoadsTheExtensionByNameAndItsDialogsAnswerPathsOrNull) {
  ASSERT_TRUE(backend_->bind());
  // The answer is a response code and a list of URIs. The path comes back without the scheme and
  // percent-decoded: %20 becomes a space and the UTF-8 bytes %C3%A4 become ä.
  portal_.answer({0, {"file:///tmp/x%20y/%C3%A4.csav"}});
  const rt::String saved = FileDialogs::saveFile(rt::String("Export save"), rt::String("Choose a location to save the slot."),
                                                 rt::String("*.csav"), filter());
  EXPECT_EQ(saved.std(), "/tmp/x y/ä.csav");
  portal_.answer({0, {"file:///tmp/in.csav"}});
  EXPECT_EQ(FileDialogs::openFile(rt::String("Import save"), rt::String("Select an exported save file to import."),
                                  rt::String(), filter())
                .std(),
            "/tmp/in.csav");
  // A cancel, and a choice of two files, answer null.
  portal_.answer({1, {}});
  EXPECT_TRUE(FileDialogs::openFile(rt::String("Import save"), rt::String(), rt::String(), filter()).isNull());
  portal_.answer({0, {"file:///tmp/a.csav", "file:///tmp/b.csav"}});
  EXPECT_TRUE(FileDialogs::openFile(rt::String("Import save"), rt::String(), rt::String(), filter()).isNull());
  portal_.answer({1, {}});
  EXPECT_TRUE(FileDialogs::saveFile(rt::String("Export save"), rt::String(), rt::String("*.csav"), filter()).isNull());

  const auto seen = portal_.seen();
  // One request per call above, in order: save, open, open, open, save.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].method, "SaveFile");
  EXPECT_EQ(seen[0].title, "Export save");
  EXPECT_TRUE(seen[0].modal);
  // The filter passes only *.csav; the portal also receives a catch-all pattern after it.
  EXPECT_EQ(seen[0].patterns, (std::vector<std::string>{"*.csav", "*"}));
  EXPECT_EQ(seen[1].method, "OpenFile");
  // Every handle the calls made was given back.
  EXPECT_EQ(platform::ndll::HostValues::handlesInUse(), 0u);
}

// A dialog that broke is told from a cancel: the call throws, so the game
// shows its failure; the next dialog's cancel answers null again.
TEST_F(ExtensionTest, AFailedDialogThrowsWhereACancelAnswersNull) {
  ASSERT_TRUE(backend_->bind());
  for (bool save : {true, false}) {
    portal_.answer({2, {}});
    // Stays empty if nothing is thrown, so the comparison below also fails when the call merely
    // returns null.
    std::string thrown;
    try {
      if (save)
        FileDialogs::saveFile(rt::String("Export save"), rt::String(), rt::String("*.csav"), filter());
      else
        FileDialogs::openFile(rt::String("Import save"), rt::String(), rt::String(), filter());
    } catch (...) {
      thrown = rt::currentExceptionValue().toString().std();
    }
    EXPECT_EQ(thrown, "The file dialog failed: the portal ended the dialog (2)") << save;
    // Response 1 is a cancel, unlike the 2 above, and shows that the failure does not carry over
    // into the next dialog.
    portal_.answer({1, {}});
    EXPECT_TRUE(FileDialogs::openFile(rt::String("Import save"), rt::String(), rt::String(), filter()).isNull());
  }
  EXPECT_EQ(platform::ndll::HostValues::handlesInUse(), 0u);
}

}  // namespace

/*
 * Checks the desktop portal's file dialog from the caller's side and from the portal's. The
 * helpers that turn URIs and names into paths are tested directly; the rest runs
 * PortalDialog::show against a StandInPortal on a private bus. A test starts the portal, points
 * the session bus at it, queues an answer, shows the dialog, then compares the answer with what
 * the portal recorded. The answer has to be queued first, because show blocks until a response
 * comes or the wait hook answers false.
 */
#include "filedialogs/PortalDialog.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "filedialogs/StandInPortal.hpp"

namespace {

using filedialogs::DialogAnswer;
using filedialogs::DialogRequest;
using filedialogs::PortalDialog;
using filedialogstest::StandInPortal;

// Points the session bus at `address` for the test's life.
class SessionBus {
 public:
  // The old value is copied, since setenv may invalidate the pointer getenv gave. had_ tells an
  // unset variable from an empty one, so the destructor can restore either.
  explicit SessionBus(const std::string& address) {
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
      had_ = true;
      old_ = old;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  // The tests declare this after the portal, so it is destroyed first and the old address is back
  // before the private bus goes away.
  ~SessionBus() {
    if (had_)
      setenv("DBUS_SESSION_BUS_ADDRESS", old_.c_str(), 1);
    else
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

DialogRequest request(bool save) {
  DialogRequest r;
  r.save = save;
  r.title = save ? "Export save" : "Import save";
  r.initialName = save ? "*.csav" : "";
  r.filters = {{"Cragmere Save Files (*.csav)", {"*.csav"}}};
  r.startFolder = "/tmp";
  r.parentWindow = "x11:0x3a00007";
  return r;
}

TEST(PortalDialogTest, FileUrisBecomeLocalPaths) {
  // Rows with an empty path are refusals: a foreign host, another scheme, an encoded NUL, a cut or
  // non-hex escape, a query, no path at all. Escapes are decoded once, so "100%25" gives "100%",
  // and raw UTF-8 bytes pass unchanged.
  struct Case {
    const char* uri;
    const char* path;
  } cases[] = {
      {"file:///tmp/x%20y/%C3%A4.csav", "/tmp/x y/ä.csav"},
      {"file://localhost/tmp/a.csav", "/tmp/a.csav"},
      {"file:///tmp/100%25.csav", "/tmp/100%.csav"},
      {"file:///tmp/ä raw.csav", "/tmp/ä raw.csav"},
      {"file://elsewhere/tmp/a.csav", ""},
      {"https://example.org/a.csav", ""},
      {"file:///tmp/a%00.csav", ""},
      {"file:///tmp/a%2", ""},
      {"file:///tmp/a%zz", ""},
      {"file:///tmp/a.csav?x=1", ""},
      {"file://", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PortalDialog::pathOfUri(c.uri), c.path) << c.uri;
  // An object path element may hold only letters, digits and underscores, so ":1.42" loses its
  // colon and its dot becomes an underscore: "1_42".
  EXPECT_EQ(PortalDialog::requestPath(":1.42", "t7"), "/org/freedesktop/portal/desktop/request/1_42/t7");
}

TEST(PortalDialogTest, TheSaveDialogAsksModallyWithTheFilterAndAnswersTheChosenFile) {
  StandInPortal portal;
  ASSERT_FALSE(portal.address().empty()) << portal.error();
  SessionBus bus(portal.address());
  portal.answer({0, {"file:///tmp/x%20y/%C3%A4.csav"}});
  int waits = 0;
  // The count is only a bound: if no response came, the 100000th call would stop the wait and the
  // kind check below would fail instead of hanging.
  const DialogAnswer a = PortalDialog::show(request(true), [&waits] { return ++waits < 100000; });
  ASSERT_EQ(a.kind, DialogAnswer::Chosen) << a.reason;
  EXPECT_EQ(a.paths, std::vector<std::string>{"/tmp/x y/ä.csav"});
  const auto seen = portal.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "SaveFile");
  EXPECT_EQ(seen[0].title, "Export save");
  EXPECT_EQ(seen[0].parent, "x11:0x3a00007");
  EXPECT_TRUE(seen[0].modal);
  // "*.csav" is a pattern, not a name: the dialog starts with none.
  EXPECT_FALSE(seen[0].hasCurrentName);
  // The request holds one filter; the dialog adds "All files" with "*" after it.
  EXPECT_EQ(seen[0].filterNames, (std::vector<std::string>{"Cragmere Save Files (*.csav)", "All files"}));
  EXPECT_EQ(seen[0].patterns, (std::vector<std::string>{"*.csav", "*"}));

  DialogRequest named = request(true);
  named.initialName = "slot 1.csav";
  portal.answer({0, {"file:///tmp/slot%201.csav"}});
  EXPECT_EQ(PortalDialog::show(named, nullptr).paths, std::vector<std::string>{"/tmp/slot 1.csav"});
  ASSERT_EQ(portal.seen().size(), 2u);
  EXPECT_EQ(portal.seen()[1].currentName, "slot 1.csav");
}

TEST(PortalDialogTest, CancelRefusalAndAStoppedWaitAnswerWithoutAFile) {
  StandInPortal portal;
  ASSERT_FALSE(portal.address().empty()) << portal.error();
  SessionBus bus(portal.address());
  // The portal's response code decides the kind: 1 is a cancel, 2 a failure. Code 0 with a URI
  // that is no local file is a failure too.
  portal.answer({1, {}});
  EXPECT_EQ(PortalDialog::show(request(false), nullptr).kind, DialogAnswer::Cancelled);
  EXPECT_EQ(portal.seen().at(0).method, "OpenFile");
  portal.answer({2, {}});
  EXPECT_EQ(PortalDialog::show(request(false), nullptr).kind, DialogAnswer::Failed);
  portal.answer({0, {"https://example.org/a.csav"}});
  EXPECT_EQ(PortalDialog::show(request(false), nullptr).kind, DialogAnswer::Failed);
  // No answer queued: the dialog stays open until the wait asks to stop; then the request is closed.
  int waits = 0;
  // The hook answers true four times and false on the fifth call, which ends the wait as a cancel.
  EXPECT_EQ(PortalDialog::show(request(false), [&waits] { return ++waits < 5; }).kind, DialogAnswer::Cancelled);
  EXPECT_EQ(waits, 5);
  // The portal counts the Close on its own thread, perhaps after show has returned, so this polls
  // for up to 500 times 10 ms, about 5 seconds.
  for (int i = 0; i < 500 && portal.closed() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(portal.closed(), 1);
}

TEST(PortalDialogTest, WithoutABusOrAPortalOnItTheNextWayIsTried) {
  {
    SessionBus bus("disabled:");
    EXPECT_EQ(PortalDialog::show(request(true), nullptr).kind, DialogAnswer::Unavailable);
  }
  // Here the bus works but nobody owns the portal's name. That must also answer Unavailable, which
  // callers can tell from Failed.
  StandInPortal noPortal(false);
  ASSERT_FALSE(noPortal.address().empty()) << noPortal.error();
  SessionBus bus(noPortal.address());
  EXPECT_EQ(PortalDialog::show(request(true), nullptr).kind, DialogAnswer::Unavailable);
}

}  // namespace

// The mod-service session against a library of the test's own: function
// values written into the bridge fields record their calls, keep the
// callbacks they get and answer them inside `process`, as the library does.
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/mods/ModIO.hpp"
#include "mining/mods/ModIOLoginWindow.hpp"
#include "mining/mods/Veskar.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/PromptFixture.hpp"
#include "mining/ui/TextInput.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/EnterFrameHandler.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/File.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"
#include "mining/support/CoreTexts.hpp"

namespace {

using mining::mods::ModIO;
using mining::mods::Veskar;

// The first argument of the answers the tests give to a request's callback: an object with the
// single field `code`, the only thing a refusal or a success differs in here.
rt::Dynamic response(int32_t code) {
  auto r = rt::make<rt::Anon>();
  r->set(rt::Atom("code"), rt::Dynamic(code));
  return rt::Dynamic(r);
}

// The second argument of a successful `getAuthenticatedUser` answer; the session takes its
// displayed name from `username`.
rt::Dynamic user(const char* name) {
  auto u = rt::make<rt::Anon>();
  u->set(rt::Atom("username"), rt::Dynamic(rt::String(name)));
  return rt::Dynamic(u);
}

// Pointers to the static fields themselves, so that SetUp and TearDown can null them in one loop.
// A bridge field missing here would carry a test's function value over into the next test.
std::vector<rt::Dynamic*> allFields() {
  return {&Veskar::init, &Veskar::process, &Veskar::emailRequest, &Veskar::emailExchange, &Veskar::galaxyAuth,
          &Veskar::steamAuthEncoded, &Veskar::isLoggedIn, &Veskar::logout, &Veskar::getAllMods,
          &Veskar::subscribeToMod, &Veskar::unsubscribeFromMod, &Veskar::installDownloadedMods,
          &Veskar::downloadMod, &Veskar::uninstallMod, &Veskar::pauseDownloads, &Veskar::resumeDownloads,
          &Veskar::prioritizeDownload, &Veskar::setDownloadListener, &Veskar::getModDownloadQueue,
          &Veskar::setUploadListener, &Veskar::getModfileUploadQueue, &Veskar::getInstalledMods,
          &Veskar::getModState, &Veskar::addMod, &Veskar::editMod, &Veskar::addModfile,
          &Veskar::getAuthenticatedUser, &Veskar::getUserSubscriptions, &Veskar::setEventListener};
}

// Wires the session to the fake library: requests leave their callback in `pending`, `later`
// queues an answer for it, and the next frame's `process` delivers it. The order of calls is read
// from `log`, which the fake, the reload hook and some of the tests write to together.
class ModIOTest : public prompttest::PromptFixture {
 protected:
  void SetUp() override {
    PromptFixture::SetUp();
    playertest::loadCoreTexts("modio_session.xml");
    Veskar::bind();
    // Nulled after `bind`, so a test starts without a library whatever `bind` left in the fields;
    // `installLibrary` then fills in the ones the tests need.
    for (rt::Dynamic* f : allFields()) *f = rt::Dynamic();
    // A session made while `instance` is still set throws ONE_INSTANCE, so one left by an earlier
    // test must go first.
    ModIO::instance = nullptr;
    ModIO::username = rt::make<orvex::common::mutables::Mutable>();
    ModIO::reloadPending = false;
    // Stands in for the real reload and notes whether it ran within the library's callback. The
    // tests compare with the plain "reload", so one made too early fails them.
    ModIO::reload = rt::nativeFunction([this](rt::Args) {
      log.push_back(std::string("reload") + (insideProcess ? " inside process" : ""));
      return rt::Dynamic();
    });
    mining::ui::DialogueBox::open = rt::make<rt::Array<rt::Ref<mining::ui::DialogueBox>>>();
    mining::ui::TextInput::opened = rt::make<rt::Array<rt::Ref<mining::ui::TextInput>>>();
  }
  void TearDown() override {
    // The function values capture this fixture while the fields are static, so they must be
    // dropped before the fixture is destroyed.
    for (rt::Dynamic* f : allFields()) *f = rt::Dynamic();
    ModIO::instance = nullptr;
    ModIO::reload = nullptr;
    answers.clear();
    downloadListener = rt::Dynamic();
    mining::ui::DialogueBox::open = nullptr;
    mining::ui::TextInput::opened = nullptr;
    PromptFixture::TearDown();
  }

  rt::Dynamic op(std::function<rt::Dynamic(rt::Args)> body) { return rt::Dynamic(rt::nativeFunction(std::move(body))); }

  // Answers `callback` with `args` at the next `process`.
  void later(const rt::Dynamic& callback, std::vector<rt::Dynamic> args) {
    // Callback and arguments are captured by copy, as they run long after the caller's temporaries
    // are gone. The copy also lets `pending` be overwritten in the middle of an answer: the reply
    // to `emailExchange` makes the session send `getAuthenticatedUser`, which stores its own
    // callback there.
    answers.push_back([callback, args] { rt::callFunction(callback, rt::Args(args.data(), args.size())); });
  }

  // The library: every call logged; requests keep their callbacks in
  // `pending`, which the test answers through `later`.
  void installLibrary() {
    Veskar::init = op([this](rt::Args a) {
      log.push_back("init " + a[0].toString().std() + " " + a[1].toString().std() + " " + a[2].toString().std() +
                    " " + a[3].toString().std());
      return rt::Dynamic();
    });
    Veskar::process = op([this](rt::Args) {
      ++processed;
      insideProcess = true;
      // The queue is moved out before it runs, so an answer queued by a callback waits for the
      // next `process` and cannot disturb the loop. The `clear` puts the moved-from vector into a
      // known empty state.
      auto due = std::move(answers);
      answers.clear();
      for (auto& answer : due) answer();
      insideProcess = false;
      return rt::Dynamic();
    });
    Veskar::emailRequest = op([this](rt::Args a) {
      log.push_back("emailRequest " + a[0].toString().std());
      // Just the latest request's callback is kept, so a test has to queue its answer before it
      // provokes another request.
      pending = a[1];
      return rt::Dynamic();
    });
    Veskar::emailExchange = op([this](rt::Args a) {
      log.push_back("emailExchange " + a[0].toString().std());
      pending = a[1];
      return rt::Dynamic();
    });
    // Reads the flag at each call. A successful exchange does not set it; a test sets `signedIn`
    // itself before answering, while `logout` below clears it.
    Veskar::isLoggedIn = op([this](rt::Args) { return rt::Dynamic(signedIn); });
    Veskar::logout = op([this](rt::Args) {
      log.push_back("logout");
      signedIn = false;
      return rt::Dynamic();
    });
    Veskar::getAuthenticatedUser = op([this](rt::Args a) {
      log.push_back("getAuthenticatedUser");
      pending = a[0];
      return rt::Dynamic();
    });
    Veskar::installDownloadedMods = op([this](rt::Args) {
      log.push_back(std::string("installDownloadedMods") + (insideProcess ? " inside process" : ""));
      return rt::Dynamic();
    });
    Veskar::setDownloadListener = op([this](rt::Args a) {
      log.push_back("setDownloadListener");
      // Kept apart from `pending` because it is no one-time reply: the session registers it once
      // at start-up and a test may notify it as often as it likes.
      downloadListener = a[0];
      return rt::Dynamic();
    });
  }

  // A running session over the test's library, its start-up calls cleared.
  rt::Ref<ModIO> session() {
    // The library has to be in place before the session is made; without it the constructor leaves
    // `instance` null. Clearing the log afterwards drops "init" and "setDownloadListener", so
    // tests see only what they cause.
    installLibrary();
    auto s = rt::make<ModIO>();
    log.clear();
    return s;
  }

  static rt::Dynamic name() { return ModIO::username->get(); }
  // The markup of the box opened last, or an empty string when none is open, so that a missing box
  // shows up as a failed comparison.
  static std::string lastDialogue() {
    auto& open = mining::ui::DialogueBox::open;
    return open && open->length() > 0 ? open->get(open->length() - 1)->markup.std() : std::string();
  }
  static std::string text(const char* key) {
    return orvex::common::Lang::getText(rt::String("modio"), rt::String(key))->get().toString().std();
  }
  // The sign-in windows on layer 2 of the application's container.
  static std::vector<rt::Ref<mining::mods::_ModIO::LoginWindow>> loginWindows() {
    std::vector<rt::Ref<mining::mods::_ModIO::LoginWindow>> found;
    // Layer 2 exists only once the container has more than two children, and the cast gives null
    // if that child is no container; either way the result is an empty list.
    auto c = mining::Main::getContainer();
    auto layer = c->get_numChildren() > 2 ? rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(2)) : nullptr;
    for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
      if (auto w = rt::as<mining::mods::_ModIO::LoginWindow>(layer->getChildAt(i))) found.push_back(w);
    return found;
  }

  std::vector<std::string> log;
  // Filled by `later` and emptied by the fake `process`, in the order of queueing.
  std::vector<std::function<void()>> answers;
  rt::Dynamic pending;
  rt::Dynamic downloadListener;
  bool signedIn = false;
  bool insideProcess = false;
  int processed = 0;
};

TEST_F(ModIOTest, WithoutTheLibraryThereIsNoSession) {
  auto stage = platform::Lib::stage();
  // Counted before the session is made, since the stage may already have frame listeners of its
  // own; the test looks at the difference.
  const int32_t listeners = stage->listenerCount(rt::Event::ENTER_FRAME);
  const int32_t made = ModIO::created;
  rt::make<ModIO>();
  EXPECT_EQ(ModIO::created, made + 1);
  EXPECT_FALSE(ModIO::instance);
  EXPECT_EQ(stage->listenerCount(rt::Event::ENTER_FRAME), listeners) << "no frame listener";
  EXPECT_FALSE(ModIO::isLoggedIn());
  // The inner handler checks the message while the exception is still current, then rethrows it so
  // that EXPECT_THROW sees it too.
  EXPECT_THROW(
      {
        try {
          ModIO::login();
        } catch (...) {
          EXPECT_EQ(rt::currentExceptionValue().toString().std(), ModIO::NOT_INITIALIZED);
          throw;
        }
      },
      std::exception);
  // Signing out without a session must pass quietly, unlike `login`, which throws.
  ModIO::logout();
  EXPECT_TRUE(name().isNull());
  // A library bound afterwards is never pumped by the session without instance.
  installLibrary();
  frame(3);
  EXPECT_EQ(processed, 0);
}

TEST(ModIOSettingsTest, TheApiKeyComesOnlyFromItsSettingAndMustBeThirtyTwoHexDigits) {
  const struct {
    const char* value;  // null: not set
    const char* key;
  } cases[] = {{nullptr, ""},
               {"0123456789abcdef0123456789abcdef", "0123456789abcdef0123456789abcdef"},
               {"0123456789ABCDEF0123456789ABCDEF", ""},
               {"0123456789abcdef", ""},
               {"0123456789abcdef0123456789abcdefg", ""}};
  // An unset variable, capitals, 16 digits and 33 characters all give an empty key; only 32
  // lowercase hex digits come through unchanged.
  for (const auto& c : cases) {
    if (c.value) setenv("CRAGMERE_MODIO_API_KEY", c.value, 1);
    else unsetenv("CRAGMERE_MODIO_API_KEY");
    EXPECT_EQ(ModIO::apiKey().std(), c.key) << (c.value ? c.value : "(not set)");
  }
  unsetenv("CRAGMERE_MODIO_API_KEY");
}

TEST_F(ModIOTest, StartUpInitialisesTheLiveServiceAndListensForDownloads) {
  installLibrary();
  // A name left over from before: that it is null afterwards shows that starting a session resets
  // it.
  ModIO::username->set(rt::Dynamic(rt::String("stale")));
  const std::string key = "0123456789abcdef0123456789abcdef";
  // Set just for the construction, which is when the key is read and handed to `init`.
  setenv("CRAGMERE_MODIO_API_KEY", key.c_str(), 1);
  auto s = rt::make<ModIO>();
  unsetenv("CRAGMERE_MODIO_API_KEY");
  const std::string storage =
      platform::System::dataDirectory() + "/" + platform::SharedObject::kDefaultPath + "/";
  EXPECT_EQ(log, (std::vector<std::string>{"init 0 " + std::to_string(ModIO::gameId()) + " " + key + " " + storage,
                                            "setDownloadListener"}));
  EXPECT_EQ(ModIO::instance.get(), s.get());
  EXPECT_TRUE(name().isNull());
  EXPECT_FALSE(downloadListener.isNull());
  try {
    rt::make<ModIO>();
    // Reached only if the second construction did not throw. ADD_FAILURE records the failure
    // without throwing, so the handler below is not entered by it.
    ADD_FAILURE() << "a second session";
  } catch (...) {
    EXPECT_EQ(rt::currentExceptionValue().toString().std(), ModIO::ONE_INSTANCE);
  }
  EXPECT_EQ(ModIO::instance.get(), s.get());
}

// A world listener of the frame hub, noting its frames in the test's log.
class HubListener : public rt::Object, public orvexfl::EnterFrameHandler {
 public:
  explicit HubListener(std::vector<std::string>* log) : log_(log) {}
  void enter_frame(double) override { log_->push_back("hub"); }

 private:
  // Borrowed from the fixture, not owned; the listener has to leave the hub before the fixture
  // goes.
  std::vector<std::string>* log_;
};

TEST_F(ModIOTest, ThePumpRunsEveryFrameAfterTheHubAlsoWhileWindowsPauseTheWorld) {
  auto s = session();
  auto hub = rt::make<HubListener>(&log);
  orvexfl::OrvexFL::addEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(hub.get()));
  // The fake is kept and called from the wrapper, so the log gains an entry per pump while queued
  // answers would still be delivered.
  auto process = Veskar::process;
  Veskar::process = op([this, process](rt::Args) {
    log.push_back("process");
    return rt::callFunction(process, {});
  });
  frame(2);
  EXPECT_EQ(log, (std::vector<std::string>{"hub", "process", "hub", "process"}));
  log.clear();
  // An open window is imitated by its share in the static count. The same share is taken off again
  // right after the frames, or the world would stay paused for later tests.
  orvexfl::WindowCount::window_ct += orvexfl::WindowCount::SHARE;
  frame(2);
  orvexfl::WindowCount::window_ct -= orvexfl::WindowCount::SHARE;
  EXPECT_EQ(log, (std::vector<std::string>{"process", "process"})) << "the world paused, the service not";
  orvexfl::OrvexFL::removeEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(hub.get()));
}

TEST_F(ModIOTest, ASignInRestoredFromAnEarlierRunIsNamedOnTheFirstFrame) {
  // Set before the session exists, as if the library had remembered the user; no login window or
  // code is involved.
  signedIn = true;
  auto s = session();
  frame();
  EXPECT_EQ(log, std::vector<std::string>{"getAuthenticatedUser"});
  EXPECT_EQ(name().toString().std(), ModIO::UNKNOWN);
  frame(2);
  EXPECT_EQ(log.size(), 1u) << "no second query while the name is fetched";
  // Until this answer arrives the name reads UNKNOWN, which also keeps the session from asking
  // again.
  later(pending, {response(200), user("ann")});
  frame();
  EXPECT_EQ(name().toString().std(), "ann");
}

TEST_F(ModIOTest, SignInByEmailCode) {
  auto s = session();
  std::vector<std::string> seen;
  auto follow = rt::nativeFunction([&](rt::Args) {
    seen.push_back(name().isNull() ? "null" : name().toString().std());
    return rt::Dynamic();
  });
  // Notes the name at every update, so the test checks the whole sequence of values and not just
  // the last one.
  ModIO::username->addEventListener(orvex::common::mutables::Mutable::UPDATED, follow);
  ModIO::login();
  frame(12);
  auto windows = loginWindows();
  ASSERT_EQ(windows.size(), 1u);
  windows[0]->text->insert(rt::String("ann@example.org"));
  windows[0]->confirm();
  EXPECT_EQ(log, std::vector<std::string>{"emailRequest ann@example.org"});
  // No code prompt yet: it opens on the library's positive answer, not when the address is sent.
  ASSERT_EQ(mining::ui::TextInput::opened->length(), 0);
  later(pending, {response(200)});
  frame(12);
  ASSERT_EQ(mining::ui::TextInput::opened->length(), 1) << "the code prompt";
  auto prompt = mining::ui::TextInput::opened->get(0);
  // Seven characters typed, five kept: "1234567" becomes "12345", and that is what the exchange
  // receives.
  prompt->text->insert(rt::String("1234567"));
  EXPECT_EQ(prompt->value().std(), "12345") << "at most five characters";
  prompt->confirm();
  EXPECT_EQ(log.back(), "emailExchange 12345");
  // Must precede the answer, because the session and `isLoggedIn` ask the library, whose fake does
  // not sign in by itself.
  signedIn = true;
  later(pending, {response(200)});
  frame();
  EXPECT_EQ(lastDialogue(), text("logged_in"));
  EXPECT_EQ(log.back(), "getAuthenticatedUser");
  EXPECT_EQ(name().toString().std(), ModIO::UNKNOWN);
  EXPECT_TRUE(ModIO::isLoggedIn());
  later(pending, {response(200), user("ann")});
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"<Unknown>", "ann"}));
  // Signing out clears the name at once.
  ModIO::logout();
  EXPECT_EQ(log.back(), "logout");
  EXPECT_TRUE(name().isNull());
  EXPECT_FALSE(ModIO::isLoggedIn());
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"<Unknown>", "ann", "null"}));
  // `follow` refers to the local `seen`, so it is removed before that vector goes out of scope.
  ModIO::username->removeEventListener(orvex::common::mutables::Mutable::UPDATED, follow);
  mining::ui::DialogueBox::open->get(0)->close();
  frame(12);
}

TEST_F(ModIOTest, RefusalsShowTheirBoxAndSignNobodyIn) {
  struct Case {
    int32_t emailCode, exchangeCode;
    const char* box;
  } cases[] = {{403, 0, "bad_email_error"}, {200, 401, "code_error"}};
  // An exchange code of 0 ends the case at the address: 403 is refused there, while 200 goes on to
  // the code, which 401 then refuses.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    log.clear();
    // Each round starts its own session, and the previous round's would make the constructor
    // throw.
    ModIO::instance = nullptr;
    auto s = session();
    // Called directly, as is `checkCode` below, to pass over the two windows that the sign-in test
    // covers.
    s->_login(rt::String("ann@example.org"));
    later(pending, {response(c.emailCode)});
    frame();
    if (c.exchangeCode) {
      ModIO::checkCode(rt::String("12345"));
      later(pending, {response(c.exchangeCode)});
      frame();
    }
    EXPECT_EQ(lastDialogue(), text(c.box));
    EXPECT_TRUE(name().isNull());
    EXPECT_EQ(std::count(log.begin(), log.end(), "getAuthenticatedUser"), 0);
    mining::ui::DialogueBox::open->get(mining::ui::DialogueBox::open->length() - 1)->close();
    for (int32_t i = 0; i < mining::ui::TextInput::opened->length(); ++i) mining::ui::TextInput::opened->get(i)->close();
    frame(12);
  }
}

TEST_F(ModIOTest, AFailedUserQueryKeepsTheNameUnknown) {
  signedIn = true;
  auto s = session();
  frame();
  later(pending, {response(500), rt::Dynamic()});
  // Three frames, so that a repeated query after the failure would show in the count below.
  frame(3);
  EXPECT_EQ(name().toString().std(), ModIO::UNKNOWN);
  EXPECT_EQ(std::count(log.begin(), log.end(), "getAuthenticatedUser"), 1);
}

// A finished download is installed at once and the data reloaded at the
// next frame that shows the title screen: never inside the library's
// callback, never under a running game.
TEST_F(ModIOTest, ADownloadIsInstalledAtOnceAndReloadedOnTheTitleScreen) {
  auto s = session();
  later(downloadListener, {rt::Dynamic(404), rt::Dynamic(7)});
  frame(2);
  EXPECT_TRUE(log.empty()) << "404 is ignored";
  // Guards the premise: on the title screen the reload would come within the five frames below and
  // the test would prove nothing about a running game.
  ASSERT_FALSE(mining::Main::isTitleScreen());  // a game's screens, not the title
  later(downloadListener, {rt::Dynamic(204), rt::Dynamic(7)});
  frame(5);
  EXPECT_EQ(log, std::vector<std::string>{"installDownloadedMods inside process"});
  mining::Main::titleScreen();
  ASSERT_TRUE(mining::Main::isTitleScreen());
  frame(3);
  EXPECT_EQ(log, (std::vector<std::string>{"installDownloadedMods inside process", "reload"}));
  // The pending mark is gone after the reload, which is why three frames on the title screen
  // logged it only once.
  EXPECT_FALSE(ModIO::reloadPending);
  // On the title screen a download is reloaded on the frame after its notice.
  log.clear();
  later(downloadListener, {rt::Dynamic(200), rt::Dynamic(8)});
  // The notice arrives inside this frame's `process`: the install runs there, and the reload is
  // left to the next frame even though the title screen is already showing.
  frame();
  EXPECT_EQ(log, std::vector<std::string>{"installDownloadedMods inside process"});
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"installDownloadedMods inside process", "reload"}));
}

TEST_F(ModIOTest, TheStaticsAreReachableByName) {
  auto s = session();
  auto info = rt::ClassInfo::byName("com.tamsinvoll.mining.mods.ModIO");
  ASSERT_TRUE(info);
  auto cls = rt::Dynamic(rt::make<rt::ClassValue>(info));
  // Reading and writing by name must reach the C++ statics themselves, not copies, so the test
  // reads one field and writes two, checking the writes from the C++ side.
  EXPECT_EQ(rt::Reflect::field(cls, rt::Atom("instance")).object(), s.get());
  auto replacement = rt::make<orvex::common::mutables::Mutable>();
  rt::Reflect::setField(cls, rt::Atom("username"), rt::Dynamic(replacement));
  EXPECT_EQ(ModIO::username.get(), replacement.get());
  rt::Reflect::setField(cls, rt::Atom("instance"), rt::Dynamic());
  EXPECT_FALSE(ModIO::instance);
}

}  // namespace

// The cloud-save sign-in window: the length rules and what each failure
// shows, one call of onLogin on success, Enter moving from the name to the
// password and confirming there, the create-account page, the grid without
// wrap-around.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/network/LoginWindow.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/PromptFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "platform/File.hpp"
#include "platform/System.hpp"
#include "runtime/Event.hpp"
#include "runtime/Xml.hpp"
#include "mining/support/CoreTexts.hpp"

namespace {

using mining::network::LoginWindow;

// Function-local static, so the URL opener set in SetUp, a lambda that captures nothing, can reach
// it without the fixture. It outlives each test, which is why SetUp clears it.
std::vector<std::string>& opened() {
  static std::vector<std::string> urls;
  return urls;
}

class LoginWindowTest : public prompttest::PromptFixture {
 protected:
  // The base fixture comes up first. The window texts are loaded before a window is made, because
  // the tests compare dialogues with the same texts through text().
  void SetUp() override {
    PromptFixture::SetUp();
    playertest::loadCoreTexts("cloud_login.xml");
    // dialogue() reads the last entry of this array, so each test starts with an empty one.
    mining::ui::DialogueBox::open = rt::make<rt::Array<rt::Ref<mining::ui::DialogueBox>>>();
    opened().clear();
    // Records the address instead of opening a browser, and returns true as if the page had
    // opened. The opener it replaces is kept for TearDown, since the setting is global.
    previousOpener_ = platform::System::setUrlOpener([](const char* url) {
      opened().push_back(url);
      return true;
    });
  }
  // Undoes SetUp in reverse: the global opener and the dialogue list are put back before the base
  // fixture goes down.
  void TearDown() override {
    platform::System::setUrlOpener(previousOpener_);
    mining::ui::DialogueBox::open = nullptr;
    PromptFixture::TearDown();
  }
  // Shows a window whose onLogin appends one string to calls, such as "abc/abc/remember", so a
  // test can check the arguments and the number of calls together. The callback holds this
  // fixture, so it must not run after the test ends.
  rt::Ref<LoginWindow> make() {
    auto w = show(rt::make<LoginWindow>(box(), rt::String("Sign in"), rt::nativeFunction([this](rt::Args a) {
                                          calls.push_back(a[0].toString().std() + "/" + a[1].toString().std() + "/" +
                                                          (a[2].toBool() ? "remember" : "forget"));
                                          return rt::Dynamic();
                                        })));
    return w;
  }
  // The markup of the dialogue opened last; an empty string stands for no dialogue, also when the
  // list itself is null.
  static std::string dialogue() {
    auto& open = mining::ui::DialogueBox::open;
    return open && open->length() > 0 ? open->get(open->length() - 1)->markup.std() : std::string();
  }
  static std::string text(const char* key) {
    return orvex::common::Lang::getText(rt::String("cloud"), rt::String(key))->get().toString().std();
  }
  platform::System::UrlOpener previousOpener_ = nullptr;
};

// The rows sit on both sides of each limit: two characters are refused and three accepted for name
// and password alike, and 24 and 40 still pass. An empty name is no error: the window closes
// without a dialogue or a call.
TEST_F(LoginWindowTest, TheLengthRulesDecideWhatConfirmDoes) {
  const std::string n24(24, 'n'), p40(40, 'p');
  struct Case {
    std::string user, pass;
    bool untick;
    const char* error;  // null: no dialogue
    bool open;          // the window stays
    std::vector<std::string> calls;
  } cases[] = {
      {"", "secret", false, nullptr, false, {}},
      {"ab", "secret", false, "user_error", true, {}},
      {"ab", "x", false, "user_error", true, {}},  // the name is reported first
      {"abc", "ab", false, "pass_error", true, {}},
      {"abc", "abc", false, nullptr, false, {"abc/abc/remember"}},
      {n24, p40, true, nullptr, false, {n24 + "/" + p40 + "/forget"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user + " " + c.pass);
    calls.clear();
    // A fresh list for each row; otherwise a row expecting no dialogue would read the one left by
    // the row before.
    mining::ui::DialogueBox::open = rt::make<rt::Array<rt::Ref<mining::ui::DialogueBox>>>();
    auto w = make();
    w->text->insert(rt::String(c.user));
    w->pass->insert(rt::String(c.pass));
    // The box starts ticked, so one click makes the recorded call end in "forget".
    if (c.untick) w->remember->onClick();
    w->confirm();
    EXPECT_EQ(dialogue(), c.error ? text(c.error) : std::string());
    EXPECT_EQ(calls, c.calls);
    // A closing window keeps its parent until its slide has run, so the parent is checked only
    // after these frames.
    slideOut();
    EXPECT_EQ(static_cast<bool>(w->get_parent()), c.open);
    if (c.open) {
      EXPECT_EQ(w->text->mutable_->get().toString().std(), c.user) << "the typed texts stay";
      EXPECT_EQ(w->pass->mutable_->get().toString().std(), c.pass);
      w->close();
      slideOut();
    }
    w->confirm();  // once closed, nothing more is called
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(LoginWindowTest, TheFieldsStopAtTheirLimits) {
  auto w = make();
  // A single insert that is too long is cut, not refused: 30 characters leave 24, and 50 leave 40.
  w->text->insert(rt::String(std::string(30, 'a')));
  w->pass->insert(rt::String(std::string(50, 'b')));
  EXPECT_EQ(w->text->mutable_->get().toString().length(), 24);
  EXPECT_EQ(w->pass->mutable_->get().toString().length(), 40);
  w->close();
  slideOut();
}

TEST_F(LoginWindowTest, EnterMovesToThePasswordAndConfirmsThere) {
  auto w = make();
  EXPECT_EQ(orvexfl::Application::focus.get(), w->text.get()) << "opened with the focus in the name";
  w->text->insert(rt::String("ann"));
  w->pass->insert(rt::String("old"));
  w->text->dispatchEvent(rt::make<rt::Event>(orvexfl::ui::TextField::ACTION));
  EXPECT_EQ(orvexfl::Application::focus.get(), w->pass.get());
  EXPECT_EQ(w->pass->cursor, 0);
  EXPECT_EQ(w->pass->cursor_end, 3) << "its text selected";
  // The selection from 0 to 3 covers "old", so this insert replaces it; without the selection the
  // call below would not carry plain "secret".
  w->pass->insert(rt::String("secret"));
  w->pass->dispatchEvent(rt::make<rt::Event>(orvexfl::ui::TextField::ACTION));
  EXPECT_EQ(calls, std::vector<std::string>{"ann/secret/remember"});
  slideOut();
  EXPECT_FALSE(w->get_parent());
}

TEST_F(LoginWindowTest, CreateOpensThePageAndTheGridDoesNotWrap) {
  auto w = make();
  w->createButton->press();
  EXPECT_EQ(opened(), std::vector<std::string>{LoginWindow::createAccountPage().std()});
  EXPECT_TRUE(w->get_parent()) << "the window stays";
  auto& grid = w->clickables;
  // Nothing need be selected yet; this first move gives the walk its starting item.
  grid->moveSelection(1, 0);
  const rt::Object* first = grid->selected.get();
  ASSERT_TRUE(first);
  std::vector<const rt::Object*> seen = {first};
  // Six moves are more than the row needs. A move that changes nothing adds no entry, so the last
  // entry is where the selection stuck; wrapping around would add the first item again.
  for (int i = 0; i < 6; ++i) {
    grid->moveSelection(1, 0);
    if (grid->selected.get() != seen.back()) seen.push_back(grid->selected.get());
  }
  EXPECT_EQ(seen.back(), w->cancelButton.get()) << "stops at the last";
  // Goes back up and left, with moves to spare, to reach the corner from which the next two moves
  // must change nothing.
  grid->moveSelection(0, -1);
  grid->moveSelection(0, -1);
  grid->moveSelection(-1, 0);
  grid->moveSelection(-1, 0);
  grid->moveSelection(-1, 0);
  grid->moveSelection(-1, 0);
  const rt::Object* top = grid->selected.get();
  grid->moveSelection(0, -1);
  grid->moveSelection(-1, 0);
  EXPECT_EQ(grid->selected.get(), top) << "stops at the first";
  w->close();
  slideOut();
}

// The save lists' sign-in button: the window on layer 2 of the UI layer, or,
// while a sign-in is under way, only a popup (no second window or request).
TEST_F(LoginWindowTest, SignInOpensTheWindowUnlessASignInRuns) {
  // The sign-in windows on layer 2 of the UI layer.
  auto windows = []() -> std::vector<rt::Ref<LoginWindow>> {
    std::vector<rt::Ref<LoginWindow>> found;
    auto c = mining::Main::getContainer();
    // The layer is looked up only when a child with index 2 exists; otherwise it is null and the
    // loop finds no windows.
    auto layer = c->get_numChildren() > 2 ? rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(2)) : nullptr;
    for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
      if (auto w = rt::as<LoginWindow>(layer->getChildAt(i))) found.push_back(w);
    return found;
  };
  mining::network::CloudSaves::ensure();
  // Set by hand to stand for a running sign-in, so no request is needed. It is static and must be
  // cleared before the second login().
  mining::network::CloudSaves::is_logging_in = true;
  mining::network::CloudSaves::login();
  frame(12);
  EXPECT_TRUE(windows().empty()) << "a sign-in is under way";
  mining::network::CloudSaves::is_logging_in = false;
  mining::network::CloudSaves::login();
  frame(12);
  const auto shown = windows();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(orvexfl::Application::focus.get(), shown[0]->text.get());
  EXPECT_EQ(shown[0]->onLogin != nullptr, true);
  shown[0]->close();
  slideOut();
}

// Plain http is taken only for this machine, with or without a port. "127.0.0.1.example" merely
// begins like the loopback address and is another host, so a prefix match would not do. Https
// still needs a host name, and ftp is refused even to loopback.
TEST(CloudAddressTest, OnlyHttpsOrThisMachine) {
  struct Case {
    const char* address;
    bool taken;
  } cases[] = {{"https://cloud.example/Cragmere/", true}, {"http://127.0.0.1:8090/Cragmere/", true},
               {"http://localhost/c/", true},         {"http://cloud.example/Cragmere/", false},
               {"http://127.0.0.1.example/", false},   {"ftp://127.0.0.1/", false},
               {"https:///nohost", false}};
  for (const Case& c : cases)
    EXPECT_EQ(mining::network::CloudSaves::isSafeAddress(rt::String(c.address)), c.taken) << c.address;
}

}  // namespace

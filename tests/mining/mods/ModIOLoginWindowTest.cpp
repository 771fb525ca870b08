// The mod.io sign-in window: the address rule, what confirming does with an
// empty, refused or accepted text, Enter in the field, a single hand-over,
// the field's limit and the grid without wrap-around.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/mods/ModIOLoginWindow.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/PromptFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "platform/File.hpp"
#include "runtime/Event.hpp"
#include "runtime/Xml.hpp"
#include "mining/support/CoreTexts.hpp"

namespace {

using mining::mods::_ModIO::LoginWindow;

TEST(ModIOEmailRuleTest, TheAddressTable) {
  struct Case {
    const char* address;
    bool accepted;
  } cases[] = {
      {"a@bc.de", true},                 // the shortest: one, the at sign, two, a dot, two letters
      {"A@BC.DE", true},                 // capitals
      {"ann.lee@mail.example.org", true},
      {"a@b@c.de", true},                // an at sign later belongs to the host
      {"a@bc.defghi", true},             // six letters
      {"@bc.de", false},                 // nothing before the at sign
      {"a@b.de", false},                 // one character before the last dot
      {"a@bc.d", false},                 // one letter after the last dot
      {"a@bc.defghij", false},           // seven letters
      {"abc.de", false},                 // no at sign
      {"a@bc.d1", false},                // a digit in the ending
      {"a@b\nc.de", false},              // a line break in the host
      {"a@\xC3\xA9.de", false},          // one (two-byte) character in the host
      {"a@\xC3\xA9\xC3\xA9.de", true},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LoginWindow::looksLikeEmail(rt::String(c.address)), c.accepted) << c.address;
}

class ModIOLoginWindowTest : public prompttest::PromptFixture {
 protected:
  void SetUp() override {
    PromptFixture::SetUp();
    playertest::loadCoreTexts("modio_session.xml");
    mining::ui::DialogueBox::open = rt::make<rt::Array<rt::Ref<mining::ui::DialogueBox>>>();
  }
  void TearDown() override {
    mining::ui::DialogueBox::open = nullptr;
    PromptFixture::TearDown();
  }
  rt::Ref<LoginWindow> make() { return show(rt::make<LoginWindow>(box(), rt::String("Sign in"), record("sent"))); }
  static int32_t boxes() { return mining::ui::DialogueBox::open ? mining::ui::DialogueBox::open->length() : 0; }
};

TEST_F(ModIOLoginWindowTest, ConfirmHandsOnAValidAddressOnce) {
  struct Case {
    const char* typed;
    bool errorBox;
    bool stays;
    std::vector<std::string> calls;
  } cases[] = {
      {"", false, false, {}},
      {"ann@b.de", true, true, {}},
      {"ann@example.org", false, false, {"sent:ann@example.org"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    calls.clear();
    mining::ui::DialogueBox::open = rt::make<rt::Array<rt::Ref<mining::ui::DialogueBox>>>();
    auto w = make();
    EXPECT_EQ(orvexfl::Application::focus.get(), w->text.get()) << "opened with the focus in the field";
    w->text->insert(rt::String(c.typed));
    w->confirm();
    w->confirm();  // a second confirmation while closing sends nothing more
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(boxes() > 0, c.errorBox);
    if (c.errorBox) {
      EXPECT_EQ(mining::ui::DialogueBox::open->get(0)->markup.std(),
                orvex::common::Lang::getText(rt::String("modio"), rt::String("email_error"))->get().toString().std());
      for (int32_t i = 0; i < boxes(); ++i) mining::ui::DialogueBox::open->get(i)->close();
    }
    slideOut();
    EXPECT_EQ(static_cast<bool>(w->get_parent()), c.stays);
    if (c.stays) {
      EXPECT_EQ(w->text->mutable_->get().toString().std(), c.typed) << "the text stays";
      w->close();
      slideOut();
    }
  }
}

TEST_F(ModIOLoginWindowTest, EnterInTheFieldConfirmsAndCancelSendsNothing) {
  auto w = make();
  w->text->insert(rt::String("ann@example.org"));
  w->text->dispatchEvent(rt::make<rt::Event>(orvexfl::ui::TextField::ACTION));
  EXPECT_EQ(calls, std::vector<std::string>{"sent:ann@example.org"});
  slideOut();
  EXPECT_FALSE(w->get_parent());
  calls.clear();
  auto other = make();
  other->text->insert(rt::String("ann@example.org"));
  other->cancelButton->press();
  slideOut();
  EXPECT_FALSE(other->get_parent());
  EXPECT_TRUE(calls.empty());
}

TEST_F(ModIOLoginWindowTest, TheFieldStopsAtItsLimitAndTheGridDoesNotWrap) {
  auto w = make();
  w->text->insert(rt::String(std::string(120, 'a')));
  EXPECT_EQ(w->text->mutable_->get().toString().length(), LoginWindow::MAX_EMAIL);
  auto& grid = w->clickables;
  grid->moveSelection(1, 0);
  grid->moveSelection(1, 0);
  grid->moveSelection(1, 0);
  EXPECT_EQ(grid->selected.get(), w->cancelButton.get()) << "stops at the last";
  grid->moveSelection(-1, 0);
  grid->moveSelection(-1, 0);
  grid->moveSelection(-1, 0);
  EXPECT_EQ(grid->selected.get(), w->ok.get()) << "stops at the first";
  w->close();
  slideOut();
}

}  // namespace

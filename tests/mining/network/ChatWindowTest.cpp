// The chat window: the backlog it takes over, sliding in and out, opening
// with a prefilled line, typed lines (replacements, commands, the two-slash
// escape, the length bound, the prefix and suffix), received lines cut to the
// bound, and what leaving a game clears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/MessageEvent.hpp"
#include "mining/network/support/ChatLines.hpp"
#include "mining/network/support/ChatProbe.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"

namespace {

using mining::network::ChatWindow;
using mining::network::Server;
using Lines = std::vector<std::string>;

// The window, its backlog, the replacement table and the server are all static, so they are
// cleared on both sides of each test; otherwise lines or a half-finished slide would carry over.
class ChatWindowTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    ChatWindow::reset();
    // An empty table means that only the replacements a test adds itself can change a typed line.
    ChatWindow::replace = rt::make<rt::StringMap<rt::String>>();
  }
  void TearDown() override {
    ChatWindow::reset();
    ChatWindow::replace = nullptr;
    Server::instance = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // The window, built and slid in.
  static rt::Ref<ChatWindow> shown() {
    // A hidden window keeps its instance, so the parent tells whether it is on show. Toggling a
    // window already shown would slide it out.
    if (!ChatWindow::instance || !ChatWindow::instance->get_parent()) ChatWindow::toggle();
    // Twelve frames let the slide finish; until then another toggle would be ignored.
    frame(12);
    return ChatWindow::instance;
  }
  // Read through the language lookup, so that the tests do not depend on the wording of the
  // prompt.
  static std::string help() { return ChatWindow::langText("multiplayer_help", "help_prompt").std(); }
};

TEST_F(ChatWindowTest, TheBacklogKeepsTheNewest32AndTheWindowTakesItOver) {
  for (int i = 0; i < 33; ++i) ChatWindow::receiveMessage(rt::String(), rt::String("line " + std::to_string(i)));
  Lines waiting = nettest::chatLines();
  ASSERT_EQ(waiting.size(), 32u);
  EXPECT_EQ(waiting.front(), "line 1");
  auto w = shown();
  // The backlog is null once a window has taken it over; from then on received lines go straight
  // to the window's list.
  EXPECT_FALSE(ChatWindow::items);
  Lines want;
  for (int i = 3; i < 33; ++i) want.push_back("line " + std::to_string(i));
  want.push_back(help());
  EXPECT_EQ(nettest::shownLines(w), want) << "31 rows at most: the newest 30 and the prompt";
  // The list is scrolled to its newest line.
  EXPECT_EQ(w->list->scrollPosition(), w->list->maxScroll());
}

TEST_F(ChatWindowTest, ToggleSlidesInAndOutAndIgnoresASecondToggleMidSlide) {
  ChatWindow::toggle();
  auto w = ChatWindow::instance;
  ASSERT_TRUE(w);
  // The slide starts one window height above the top edge and ends at 0.
  EXPECT_EQ(w->get_y(), -w->getHeight());
  frame(3);
  // Had this toggle counted, the window would be on its way out and would have no parent after the
  // next twelve frames.
  ChatWindow::toggle();  // still sliding in: ignored
  frame(12);
  EXPECT_TRUE(w->get_parent());
  EXPECT_EQ(w->get_y(), 0);
  EXPECT_EQ(w->get_x(), 0);
  EXPECT_EQ(orvexfl::Application::focus.get(), static_cast<rt::Object*>(w->text.get())) << "typing goes to the field";
  ChatWindow::toggle();
  frame(12);
  EXPECT_FALSE(w->get_parent());
  EXPECT_EQ(ChatWindow::instance.get(), w.get()) << "kept for the run";
  // A line received while hidden goes to its list.
  ChatWindow::receiveMessage(rt::String(), rt::String("while away"));
  EXPECT_FALSE(ChatWindow::items);
  EXPECT_EQ(nettest::shownLines(w).back(), "while away");
  // The toolkit's cancel slides a shown window out.
  shown();
  w->onCancel();
  frame(12);
  EXPECT_FALSE(w->get_parent());
}

TEST_F(ChatWindowTest, OpenShowsItsTextAfterTheSlideOrAtOnce) {
  ChatWindow::open(rt::String("/to bob"));
  auto w = ChatWindow::instance;
  ASSERT_TRUE(w);
  EXPECT_EQ(w->inputText().std(), "");
  // While the window is still sliding in, the text waits in nextText; the end of the slide moves
  // it to the field and empties nextText.
  EXPECT_EQ(w->nextText.std(), "/to bob");
  frame(12);
  EXPECT_EQ(w->inputText().std(), "/to bob");
  EXPECT_EQ(w->nextText.std(), "");
  // Both ends of the selection sit at 7, the length of "/to bob", so nothing is selected and
  // typing carries on after the text.
  EXPECT_EQ(w->text->cursor, 7);
  EXPECT_EQ(w->text->cursor_end, 7);
  ChatWindow::open(rt::String("/whisper cid "));
  EXPECT_EQ(w->inputText().std(), "/whisper cid ") << "shown: replaced at once";
}

TEST_F(ChatWindowTest, TypedLinesAreSentRunOrRefused) {
  // One table serves plain words and command names alike: "/hlp" runs as "/help" through this
  // entry.
  ChatWindow::replace->set(rt::String("hlp"), rt::String("help"));
  ChatWindow::replace->set(rt::String(":)"), rt::String("[color=ffff00]:)[/color]"));
  const std::string noCommand = ChatWindow::langText("multiplayer", "no_command", "{command}", rt::String("")).std();
  // The first five characters are enough to recognise the command list without repeating it here.
  const std::string commands = ChatWindow::langText("multiplayer_help", "commands").std().substr(0, 5);
  const std::string tooLong = ChatWindow::langText("multiplayer", "max_length", "{len}", rt::String("256")).std();
  struct Case {
    std::string typed;
    Lines lines;             // the lines added (a command list checked by its start)
    std::string fieldAfter;  // what the field holds afterwards
    int sent;                // messages the host forwarded
  } cases[] = {
      {"hello :)", {"Localhost: hello :)"}, "", 1},
      {"   ", {}, "   ", 0},
      {"//help", {"Localhost: /help"}, "", 1},
      {"/", {noCommand, commands}, "", 0},
      {"/ help", {noCommand, commands}, "", 0},
      {"/hlp", {commands}, "", 0},
      {std::string(256, 'a'), {"Localhost: " + std::string(256, 'a')}, "", 1},
      {std::string(257, 'a'), {tooLong}, std::string(257, 'a'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.substr(0, 20));
    // A new window and a new recording server for each case keep the forwarded count to that
    // case's own messages. The window has to be fetched after the reset, which drops the previous
    // one.
    ChatWindow::reset();
    Server::instance = nettest::recordingServer();
    auto w = shown();
    // The prompt line is already in the list, so only rows past this count belong to the typed
    // line.
    const size_t before = nettest::shownLines(w).size();
    nettest::typeLine(w, c.typed);
    Lines got = nettest::linesAfter(w, before);
    ASSERT_EQ(got.size(), c.lines.size());
    // Each row is cut to the length of the expected text, which lets the five-character start
    // stand for the whole command list.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].substr(0, c.lines[i].size()), c.lines[i]);
    // A sent line or a command empties the field. A blank line or one over the bound stays there:
    // 257 characters are refused but can still be shortened.
    EXPECT_EQ(w->inputText().std(), c.fieldAfter);
    EXPECT_EQ(Server::instance->forwarded->length(), c.sent);
  }
  // The smiley travels as its markup.
  ChatWindow::reset();
  Server::instance = nettest::recordingServer();
  nettest::typeLine(shown(), ":)");
  auto sent = Server::instance->forwarded->get(0).as<mining::network::event::MessageEvent>();
  ASSERT_TRUE(sent);
  // The player's own row shows a plain ":)", while the forwarded message carries the colour tags.
  EXPECT_EQ(sent->message.std(), "[color=ffff00]:)[/color]");
  EXPECT_EQ(sent->user.std(), "Localhost");
}

TEST_F(ChatWindowTest, PrefixAndSuffixAreStoredAndCountTowardsTheBound) {
  auto w = shown();
  nettest::typeLine(w, "/pre   [color=ff0000] ");
  nettest::typeLine(w, "/post [/color]");
  // The spaces around the typed value are trimmed before it is kept.
  EXPECT_EQ(w->pre.std(), "[color=ff0000]");
  EXPECT_EQ(w->post.std(), "[/color]");
  auto& settings = orvexfl::adv::AdvApp::settings;
  ASSERT_TRUE(settings && settings->data);
  EXPECT_EQ(settings->data->get(rt::Atom("chat_pre")).toString().std(), "[color=ff0000]");
  EXPECT_EQ(settings->data->get(rt::Atom("chat_post")).toString().std(), "[/color]");
  // Installed after the two commands, so the forwarded list starts empty and "red" is its first
  // message.
  Server::instance = nettest::recordingServer();
  nettest::typeLine(w, "red");
  ASSERT_EQ(Server::instance->forwarded->length(), 1);
  EXPECT_EQ(Server::instance->forwarded->get(0).as<mining::network::event::MessageEvent>()->message.std(),
            "[color=ff0000]red[/color]");
  // 256 with the prefix and suffix is the bound.
  nettest::typeLine(w, std::string(256 - 22, 'b'));
  // The prefix has 14 characters and the suffix 8, together 22. With 234 letters the message is
  // exactly 256 long and is sent; with 235 it is 257 and is refused, so the count only rises from
  // 1 to 2.
  nettest::typeLine(w, std::string(256 - 21, 'b'));
  EXPECT_EQ(Server::instance->forwarded->length(), 2);
  // A later window reads them back; "/pre" alone clears and still announces.
  ChatWindow::reset();
  auto again = shown();
  EXPECT_EQ(again->pre.std(), "[color=ff0000]");
  const size_t before = nettest::shownLines(again).size();
  nettest::typeLine(again, "/pre");
  EXPECT_EQ(again->pre.std(), "");
  EXPECT_EQ(nettest::linesAfter(again, before), Lines{ChatWindow::langText("multiplayer", "pre").std()});
}

TEST_F(ChatWindowTest, ReceivedTextIsCutToTheBoundAndLeavingClearsTheChat) {
  ChatWindow::receiveMessage(rt::String("bob"), rt::String(std::string(5000, 'x')));
  ASSERT_EQ(nettest::chatLines().size(), 1u);
  // The bound applies to the text alone: 256 characters remain after "bob: ", which is not
  // counted.
  EXPECT_EQ(nettest::chatLines()[0], "bob: " + std::string(256, 'x'));
  mining::Main::stopServer();
  EXPECT_FALSE(ChatWindow::items);
  auto w = shown();
  ChatWindow::receiveMessage(rt::String(), rt::String("one"));
  mining::Main::stopServer();
  // Leaving a game empties the list of an existing window, prompt included, but the same window
  // goes on taking lines.
  EXPECT_TRUE(nettest::shownLines(w).empty());
  ChatWindow::receiveMessage(rt::String(), rt::String("after"));
  EXPECT_EQ(nettest::shownLines(w), Lines{"after"});
}

TEST_F(ChatWindowTest, TheCoreSmileysAreReplacedInTypedLines) {
  auto loaders = rt::make<rt::DynStringMap>();
  mining::Main::addActionEntries(loaders);
  // Fills the table that SetUp left empty with the entries of chat.xml, using the loaders
  // registered just before.
  minetest::loadCoreDefs(loaders, "chat.xml");
  ASSERT_TRUE(ChatWindow::replace->exists(rt::String(":)")));
  Server::instance = nettest::recordingServer();
  nettest::typeLine(shown(), "(gg) all :) :(");
  ASSERT_EQ(Server::instance->forwarded->length(), 1);
  // Replacement works on each word of the line: "(gg)" turns into coloured words, and "all" has no
  // entry and passes unchanged.
  EXPECT_EQ(Server::instance->forwarded->get(0).as<mining::network::event::MessageEvent>()->message.std(),
            "[color=22FF22]good game[/color] all [color=FFFF22]:)[/color] [color=4488FF]:([/color]");
  const size_t before = nettest::shownLines(ChatWindow::instance).size();
  nettest::typeLine(ChatWindow::instance, "/smileys");
  const Lines listed = nettest::linesAfter(ChatWindow::instance, before);
  ASSERT_EQ(listed.size(), 1u);
  // The listing is a single row pairing each typed form with its result; the colour tags do not
  // show, so ":)" appears on both sides.
  EXPECT_NE(listed[0].find(":) -- :)"), std::string::npos);
}

}  // namespace

// A chat line's markup (the sender's picture tag by its place in the
// session's names, its colour, the whisper mark), the palette, wrapping and
// the row renderer; markup that cannot be laid out never raises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/network/ChatItem.hpp"
#include "mining/network/ChatItemRenderer.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/Server.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "platform/display/Sprite.hpp"

namespace {

using mining::network::ChatItemRenderer;
using mining::network::ChatWindow;
using mining::network::Server;
using mining::network::_ChatWindow::ChatItem;

// The session lives in static members of Server, so each test starts by keeping the current name
// list and ends by putting it back, with no server instance left behind.
class ChatItemTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // This keeps a reference, not a copy. It stays intact because session() installs a new array
    // instead of pushing into the old one.
    saved = Server::playerNames;
  }
  void TearDown() override {
    Server::instance = nullptr;
    Server::playerNames = saved;
    LocalPlayerFixture::TearDown();
  }
  // A hosting session whose player names are `names`.
  void session(const std::vector<std::string>& names) {
    Server::instance = rt::make<Server>();
    Server::playerNames = rt::make<rt::Array<rt::String>>();
    for (const std::string& n : names) Server::playerNames->push(rt::String(n));
  }
  rt::Ref<rt::Array<rt::String>> saved;
};

TEST_F(ChatItemTest, TheMarkupNamesPictureColourAndWhisper) {
  // Eleven names reach place 10, the first with two digits. The place picks both the tag and the
  // colour: "bob" at 1 gives [player=1] and 4444FF. A name not in the list, such as "gone", gets
  // the first colour and no picture tag, while "Localhost" gets -2 without being listed.
  session({"ann", "bob", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "eleventh"});
  struct Case {
    const char* from;
    const char* text;
    bool whisper;
    const char* markup;
  } cases[] = {
      {"bob", "hi", false, "[player=1][color=4444FF]bob[/color]: hi"},
      {"ann", "[color=ff0000]red[/color]", false, "[player=0][color=FF2222]ann[/color]: [color=ff0000]red[/color]"},
      {"gone", "still here", false, "[color=FF2222]gone[/color]: still here"},
      {"eleventh", "x", false, "[player=10][color=AAAAAA]eleventh[/color]: x"},
      {"Localhost", "me", false, "[player=-2][color=FF2222]Localhost[/color]: me"},
      {"bob", "psst", true, "*[player=1][color=4444FF]bob[/color] whispers: psst"},
      {nullptr, "a notice", true, "a notice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    // A null sender stands for a notice: the text is shown alone, and the whisper flag then adds
    // nothing.
    auto line = rt::make<ChatItem>(c.from ? rt::String(c.from) : rt::String(), rt::String(c.text), 0xCCCCCC, c.whisper);
    EXPECT_EQ(line->innerText.std(), c.markup);
    auto shown = rt::as<mining::ui::MyFormattedText>(line->text);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->markup.std(), c.markup) << "laid out once, as composed";
    EXPECT_EQ(shown->get_scaleX(), 0.5);
    EXPECT_EQ(shown->default_color, 0xCCCCCC);
  }
  EXPECT_EQ(ChatWindow::getColor(rt::String("p9")), 0xFF22FF);
  // The names stay in place here, so the missing instance alone turns bob's colour from 4444FF to
  // FF2222.
  Server::instance = nullptr;
  EXPECT_EQ(ChatWindow::getColor(rt::String("bob")), 0xFF2222) << "no session: the first colour";
}

TEST_F(ChatItemTest, LongTextWrapsAndTheRowGrowsWithIt) {
  auto one = rt::make<ChatItem>(rt::String(), rt::String("short"));
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word ";
  auto many = rt::make<ChatItem>(rt::String(), rt::String(words));
  const double L = ChatItemRenderer::lineHeight();
  ASSERT_GT(L, 0);
  // The text is displayed at half scale, so the row takes half the measured height plus 1.
  EXPECT_EQ(one->height, rt::as<mining::ui::MyFormattedText>(one->text)->textHeight() * 0.5 + 1);
  EXPECT_GE(many->height, one->height + L * 0.5) << "at least one more row";
  ChatItemRenderer r;
  EXPECT_EQ(r.getWidth(), 128);
  EXPECT_EQ(r.getHeight(rt::Dynamic(many)), many->height);
  EXPECT_EQ(r.getHeight(rt::Dynamic()), L * 0.5) << "an empty row still takes space";
  // The row holds the line's own display, placed where asked.
  auto row = rt::as<platform::display::Sprite>(r.create(rt::Dynamic(many), 3, 7));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->get_x(), 3);
  EXPECT_EQ(row->get_y(), 7);
  ASSERT_EQ(row->get_numChildren(), 1);
  // Comparing pointers shows that the renderer puts the item's own display into the row rather
  // than building a second one.
  EXPECT_EQ(row->getChildAt(0).get(), many->text.get());
}

TEST_F(ChatItemTest, MarkupThatCannotBeLaidOutIsShownPlain) {
  for (const char* text :
       {"[font=nosuch]boom", "[color=", "[[", "]]][", "[icon=]", "[player=99]", "[size=x]a[/size]"}) {
    SCOPED_TRACE(text);
    // Declared outside the macro so that the line built inside it can still be checked afterwards.
    rt::Ref<ChatItem> line;
    EXPECT_NO_THROW(line = rt::make<ChatItem>(rt::String("bob"), rt::String(text)));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->text);
    EXPECT_GE(line->height, 1);
  }
  // Complete tags are dropped, "[[" becomes a single "[", and the unclosed "[c" is kept as typed.
  EXPECT_EQ(ChatItem::plain(rt::String("[color=FF2222]bob[/color]: a [[b] [c")).std(), "bob: a [b] [c");
}

}  // namespace

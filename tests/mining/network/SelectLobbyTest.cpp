// The lobby list: its rows ("other" first, then the lobbies in order), the
// names the lobby service fills in later, the "sticky" icon of a flagged
// lobby, what choosing a row starts after the close, and choosing once.

#include "mining/network/SelectLobby.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "gog/ILobbies.hpp"
#include "gog/Lobby.hpp"
#include "mining/MainFixture.hpp"
#include "mining/network/SelectLobbyLobbyButton.hpp"
#include "mining/network/SelectLobbyLobbyRenderer.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "runtime/Function.hpp"
#include "support/LiveCensus.hpp"

namespace mining::network {
namespace {

using Mutable = orvex::common::mutables::Mutable;

// A lobby service of its own: names by lobby id (null: none given), and
// the joins asked of it.
class Lobbies : public rt::Object, public ::gog::ILobbies {
 public:
  std::map<std::string, rt::Ref<Mutable>> names;
  std::vector<std::string> joins;
  rt::Ref<Mutable> lobbyName(const rt::String& lobby) override {
    auto it = names.find(lobby.std());
    return it == names.end() ? nullptr : it->second;
  }
  void connectLobby(const rt::String& name, const rt::String& lobby) override {
    joins.push_back(name.std() + " " + lobby.std());
  }
};

class SelectLobbyTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    looks_.emplace();
    service = rt::make<Lobbies>();
  }
  void TearDown() override {
    looks_.reset();
    service = nullptr;
    MainFixture::TearDown();
  }
  rt::Ref<Mutable> named(const char* id, const char* name) {
    auto m = rt::make<Mutable>();
    m->set(rt::Dynamic(rt::String(name)));
    service->names[id] = m;
    return m;
  }
  rt::Ref<::gog::Lobby> lobby(const char* id, std::vector<const char*> flagged = {}) {
    auto list = rt::make<rt::Array<rt::String>>();
    for (const char* f : flagged) list->push(rt::String(f));
    return rt::make<::gog::Lobby>(rt::Ref<rt::Object>(service), rt::String(id), list);
  }
  rt::Ref<SelectLobby> open(std::vector<rt::Ref<::gog::Lobby>> lobbies, const char* name = "Wren") {
    auto a = rt::make<rt::Array<rt::Ref<::gog::Lobby>>>();
    for (auto& l : lobbies) a->push(l);
    auto w = rt::make<SelectLobby>(rt::Ref<rt::Object>(Main::getContainer()), rt::String(name), a,
                                   rt::fn([this] { ++others; }));
    Main::getContainer()->addDisplay(w, 2);
    frame(12);
    return w;
  }
  static std::vector<rt::Ref<_SelectLobby::LobbyButton>> rows(const rt::Ref<SelectLobby>& w) {
    std::vector<rt::Ref<_SelectLobby::LobbyButton>> out;
    auto grid = w->list->list;
    for (int32_t i = 0; i < grid->get_numChildren(); ++i)
      if (auto b = rt::as<_SelectLobby::LobbyButton>(grid->getChildAt(i))) out.push_back(b);
    return out;
  }
  static std::string shown(const rt::Ref<_SelectLobby::LobbyButton>& row) {
    return row->label->text->get().toString().std();
  }

  rt::Ref<Lobbies> service;
  int others = 0;

 private:
  std::optional<model_test::PlainButtonLooks> looks_;
};

// "other" is the first row, then each lobby in the order found, one line
// high; a name the service fills in later shows without a rebuild; a lobby
// the service names nothing for shows "other".
TEST_F(SelectLobbyTest, OtherComesFirstThenTheLobbiesByTheirNames) {
  rt::Ref<Mutable> late = named("11", "Game 11");
  auto w = open({lobby("11"), lobby("12"), lobby("13")});
  named("12", "Hollow");
  auto r = rows(w);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_FALSE(r[0]->info);
  EXPECT_EQ(r[1]->info->lobby.std(), "11");
  EXPECT_EQ(r[3]->info->lobby.std(), "13");
  const double h = ui::Prompt::lineHeight();
  EXPECT_EQ(SelectLobby::rowHeight(), h);
  EXPECT_EQ(r[1]->get_y() - r[0]->get_y(), h);
  EXPECT_EQ(_SelectLobby::LobbyRenderer(nullptr).getWidth(), 180);
  // floor(100 / row height) rows visible: eight at the core font's 12.
  EXPECT_EQ(h, 12);
  EXPECT_EQ(w->list->viewportHeight, 8 * h);
  const std::string other = shown(r[0]);
  EXPECT_FALSE(other.empty());
  EXPECT_EQ(shown(r[1]), "Game 11");
  EXPECT_EQ(shown(r[3]), other) << "no name given";
  late->set(rt::Dynamic(rt::String("Deep Mine")));
  frame();
  EXPECT_EQ(shown(r[1]), "Deep Mine");
  EXPECT_EQ(rows(w)[1].get(), r[1].get()) << "the same row";
  EXPECT_EQ(r[1]->label->get_x(), 10);
  EXPECT_EQ(r[1]->label->get_y(), std::floor((h - h) * 0.5 + 0.5));
}

// The flagged ones (their id in the lobby's flagged list) carry the sticky
// icon at x 1; an empty list, as the GOG service gives, flags none.
TEST_F(SelectLobbyTest, FlaggedLobbiesShowTheStickyIcon) {
  auto w = open({lobby("21", {"21", "99"}), lobby("22", {"99"}), lobby("23")});
  auto r = rows(w);
  ASSERT_EQ(r.size(), 4u);
  const bool expected[] = {false, true, false, false};
  for (size_t i = 0; i < r.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<bool>(r[i]->icon), expected[i]);
  }
  EXPECT_EQ(r[1]->icon->get_x(), 1);
}

// A lobby row joins that lobby under the dialog's name once the window has
// closed; "other" runs the typed-address step. A choice acts once; the
// close button alone starts nothing.
TEST_F(SelectLobbyTest, ChoosingARowActsOnceAfterTheClose) {
  struct Case {
    int row;
    std::vector<std::string> joins;
    int others;
  };
  const Case cases[] = {{1, {"Wren 31"}, 0}, {2, {"Wren 32"}, 0}, {0, {}, 1}, {-1, {}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    service->joins.clear();
    others = 0;
    auto w = open({lobby("31"), lobby("32")});
    if (c.row < 0) {
      w->onCancel();
    } else {
      auto r = rows(w);
      r[static_cast<size_t>(c.row)]->onClick();
      r[0]->onClick();  // a second choice while it closes
      EXPECT_TRUE(service->joins.empty()) << "nothing before the close";
    }
    frame(12);
    EXPECT_FALSE(w->get_parent());
    EXPECT_EQ(service->joins, c.joins);
    EXPECT_EQ(others, c.others);
  }
}

TEST_F(SelectLobbyTest, ClosingLeavesNothingAlive) {
  testsupport::expectNoLiveGrowth(
      [&] {
        auto w = open({lobby("41")});
        w->onCancel();
        frame(12);
      },
      3, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
}  // namespace mining::network

// The game's command line as a pure function, and its application to the
// statics it sets.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/network/Server.hpp"
#include "runtime/ClassInfo.hpp"

using mining::Main;

namespace {

// Runs the command line parser over a table of argument lists, then applies one list to the game's
// statics. Each row pairs the words of a command line with the whole expected result, so it also
// checks that options it does not name keep their defaults: pScale 2, port 16124, 4 players,
// multiplayer allowed, no connect. The second test goes through applyCommandLine and resets the
// statics before and after, since they outlive a test.
struct Case {
  std::vector<const char*> args;
  int32_t pScale, port, maxPlayers;
  bool mp;
  const char* connect;  // nullptr: none
  std::vector<std::string> logged;  // parts of the expected log lines, in order
};

TEST(MainCommandLineTest, Table) {
  // An option takes the next word as its value even if that word is an option: in "-pScale -port
  // 9" the text "-port" is refused as a number and port stays 16124. "-PSCALE" matches no option
  // and logs nothing. When options repeat or contradict each other, the last one wins.
  const std::vector<Case> cases = {
      {{}, 2, 16124, 4, true, nullptr, {}},
      {{"-port", "7000", "-mp", "-nomp"}, 2, 7000, 4, false, nullptr, {}},
      {{"-pScale", "3", "-port", "0x1F40", "-max_players", "8"}, 3, 8000, 8, true, nullptr, {}},
      {{"-pScale", "4x"}, 4, 16124, 4, true, nullptr, {}},  // the number at the start of the text
      {{"-pScale", "big"}, 2, 16124, 4, true, nullptr, {"-pScale: not a number: big; kept 2"}},
      {{"-pScale"}, 2, 16124, 4, true, nullptr, {"-pScale: value missing; kept 2"}},
      {{"-pScale", "0"}, 2, 16124, 4, true, nullptr, {"-pScale: 0 is out of range (1..8); kept 2"}},
      {{"-pScale", "9"}, 2, 16124, 4, true, nullptr, {"out of range (1..8)"}},
      {{"-pScale", "8", "-pScale", "1"}, 1, 16124, 4, true, nullptr, {}},
      {{"-port", "65535"}, 2, 16124, 4, true, nullptr, {"-port: 65535 is out of range (1..65534)"}},
      {{"-port", "-1"}, 2, 16124, 4, true, nullptr, {"-port: -1 is out of range"}},
      {{"-port", "65534"}, 2, 65534, 4, true, nullptr, {}},
      {{"-max_players", "0"}, 2, 16124, 4, true, nullptr, {"-max_players: 0 is out of range"}},
      {{"-max_players"}, 2, 16124, 4, true, nullptr, {"-max_players: value missing"}},
      {{"-connect", "123"}, 2, 16124, 4, true, "g*123", {}},
      {{"+connect_lobby", "42"}, 2, 16124, 4, true, "l*42", {}},
      {{"+connect", "host:1"}, 2, 16124, 4, true, "host:1", {}},
      {{"-connect"}, 2, 16124, 4, true, nullptr, {"-connect: value missing; ignored"}},
      {{"+connect"}, 2, 16124, 4, true, nullptr, {"+connect: value missing"}},
      {{"-connect", "1", "+connect_lobby", "2"}, 2, 16124, 4, true, "l*2", {}},
      {{"-PSCALE", "5", "some/file.csav", "-port"}, 2, 16124, 4, true, nullptr, {"-port: value missing"}},
      {{"-pScale", "-port", "9"}, 2, 16124, 4, true, nullptr, {"-pScale: not a number: -port"}},  // "9" skipped
  };
  for (const Case& c : cases) {
    std::vector<rt::String> args;
    std::string label;
    for (const char* a : c.args) {
      args.emplace_back(a);
      label += std::string(a) + " ";
    }
    SCOPED_TRACE(label);
    std::vector<std::string> log;
    // Each row starts from a fresh CommandLine, so nothing carries over from the row before.
    Main::CommandLine r = Main::readCommandLine(args, Main::CommandLine{}, &log);
    EXPECT_EQ(r.pScale, c.pScale);
    EXPECT_EQ(r.port, c.port);
    EXPECT_EQ(r.maxPlayers, c.maxPlayers);
    EXPECT_EQ(r.allowMultiplayer, c.mp);
    if (c.connect) {
      EXPECT_EQ(r.connect, rt::String(c.connect));
    } else {
      EXPECT_TRUE(r.connect.isNull()) << r.connect.std();
    }
    // The counts must agree before the loop uses positions in log to index c.logged. A mismatch
    // ends the whole test, so later rows do not run.
    ASSERT_EQ(log.size(), c.logged.size());
    for (size_t i = 0; i < log.size(); ++i) EXPECT_NE(log[i].find(c.logged[i]), std::string::npos) << log[i];
  }
}

TEST(MainCommandLineTest, AppliedToTheStatics) {
  rt::ClassInfo::resetAllStatics();
  // 70000 is above the port limit of 65534. The options placed after it show that a refused value
  // does not stop the rest of the list.
  Main::applyCommandLine({rt::String("-pScale"), rt::String("3"), rt::String("-nomp"), rt::String("-port"),
                          rt::String("70000"), rt::String("-max_players"), rt::String("6"), rt::String("-connect"),
                          rt::String("77")});
  EXPECT_EQ(Main::PSCALE, 3);
  EXPECT_FALSE(Main::allowMultiplayer);
  EXPECT_EQ(mining::network::Server::PORT, 16124);  // refused, kept
  EXPECT_EQ(mining::network::Server::MAX_PLAYERS, 6);
  EXPECT_EQ(Main::__connect, rt::String("g*77"));
  rt::ClassInfo::resetAllStatics();
  EXPECT_EQ(Main::PSCALE, 2);
  EXPECT_TRUE(Main::allowMultiplayer);
  EXPECT_TRUE(Main::__connect.isNull());
}

}  // namespace

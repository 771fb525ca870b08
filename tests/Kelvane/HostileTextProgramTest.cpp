// What a hostile player's game sends a real host to read as text or as
// bodies it must not hold, with real programs on this machine (127.0.0.1): a
// raw peer logged in as "Rook" while the host is "Wren". Names that read as
// the session's (other case, other scripts' letters, fullwidth forms, spaces
// at the ends or of other kinds, stacked marks, markup and placeholders) are
// refused at once with "exists", while a new name is still asked about and
// Rook plays on; a chat line of 30,000 combining marks, a quest notice whose
// id holds terminal controls, and bombs of the codes only the host sends
// (12 each of ReceiveArea and ReceiveInterior at 64 MiB - 16 inflated, and
// of ConnectEvent at 16 MiB - 16) cost the host no frame over 100 ms of
// processor time and a few log lines, with the wire's text escaped.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Kelvane/LoggedInPeer.hpp"
#include "Kelvane/MultiplayerPrograms.hpp"
#include "runtime/io/Zlib.hpp"

namespace {

using namespace multiplayer_programs;
using testsupport::Frame;
using testsupport::str;
using testsupport::cat;


// A stream message of `code` whose deflated body inflates to `size` zeros.
Frame bomb(uint8_t code, size_t size) {
  const std::vector<uint8_t> zeros(size, 0);
  const std::vector<uint8_t> packed = rt::io::Zlib::deflate(zeros.data(), zeros.size(), rt::io::Zlib::Format::Zlib, 9);
  Frame m{code};
  m.insert(m.end(), packed.begin(), packed.end());
  return m;
}

// A figure of the frame-times report ("max_us 1234"), -1 without it.
double figure(const std::string& report, const std::string& name) {
  std::istringstream in(report);
  std::string key;
  double value = 0;
  while (in >> key >> value)
    if (key == name) return value;
  return -1;
}

constexpr uint8_t kConnect = 1, kReceiveArea = 14, kAddQuest = 27, kReceiveInterior = 80, kMessage = 127;
constexpr size_t kMiB = size_t(1) << 20;

class HostileTextProgramTest : public MultiplayerProgramFixture {};

// Rook connects as soon as the host listens and is let in at the host's
// frame 1500. The host's digest at its frame 1650 marks the start of the
// measured frames (from 1652); the test then sends the look-alike logins,
// the chat line, the quest notice and the bombs. The host ends at 2700.
TEST_F(HostileTextProgramTest, LookAlikeNamesChatFloodsAndHostOnlyBombsCostTheHostNothing) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  const std::string times = dir_ / "host.times", digest = dir_ / "host.digest";
  Started* hosting = startHost("hostile_text_host", "", 2700, port,
                               {"--frame-times", times, "--frame-times-from", "1652", "--digest-at", "1650",
                                "--digest-file", digest});
  ASSERT_TRUE(hosting);
  Started& host = *hosting;

  LoggedInPeer rook(port);
  ASSERT_TRUE(rook.logIn("Rook", std::chrono::seconds(150))) << "the raw peer logs in as a stranger\n" << tail(log());
  const auto measuredLimit = Clock::now() + std::chrono::minutes(3);
  while (Clock::now() < measuredLimit && running(host) && log().find("Digest at frame 1650") == std::string::npos)
    rook.drain(std::chrono::milliseconds(200));
  ASSERT_NE(log().find("Digest at frame 1650"), std::string::npos) << tail(log());

  // Names that read as Rook's or the host's: "exists" (index 1 of the
  // session's reasons) at once, no prompt.
  const std::vector<std::string> lookAlikes = {
      "rook",
      "ROOK",
      "R\xD0\xBE" "ok",                      // a Cyrillic o
      "\xEF\xBC\xB2ook",                     // a fullwidth R
      "Wr\xD0\xB5n",                         // the host's name with a Cyrillic e
      "Rook ",                               // a trailing space
      "Rook\xC2\xA0",                        // a no-break space
      "Rook\xCC\x81\xCC\x82\xCC\x83\xCC\x84",  // stacked combining marks
      "R\xC3\xB3ok",                         // an accent
      "%s%n{name}",                          // placeholders
  };
  for (const std::string& name : lookAlikes) {
    SCOPED_TRACE(name);
    LoggedInPeer named(port);
    ASSERT_TRUE(named.introduce(name));
    const std::optional<Frame> answer = named.next(std::chrono::seconds(10));
    ASSERT_TRUE(answer) << "an answer to a name that reads as another";
    EXPECT_EQ(*answer, Frame{1});
  }
  // A name of its own is still asked about (the host never answers here).
  {
    LoggedInPeer marten(port);
    ASSERT_TRUE(marten.introduce("Marten"));
    EXPECT_FALSE(marten.next(std::chrono::seconds(3))) << "a new name is asked about, not refused";
    EXPECT_FALSE(marten.closed());
  }
  EXPECT_TRUE(rook.open()) << "the real player is not put out";

  // The chat line of 30,000 combining acute accents (Rook is index 1 of the
  // session's list), a quest notice whose id holds a terminal escape and a
  // forged line, then the bombs.
  std::string marks;
  for (int i = 0; i < 30000; ++i) marks += "\xCC\x81";
  ASSERT_TRUE(rook.send(cat({{kMessage, 1}, str(marks)})));
  ASSERT_TRUE(rook.send(cat({{kAddQuest}, str("\x1b[31mq\nForged: line"), str("Rook")})));
  const Frame area = bomb(kReceiveArea, 64 * kMiB - 16), interior = bomb(kReceiveInterior, 64 * kMiB - 16),
              connect = bomb(kConnect, 16 * kMiB - 16);
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(rook.send(area));
    ASSERT_TRUE(rook.send(interior));
    ASSERT_TRUE(rook.send(connect));
  }
  rook.drain(std::chrono::seconds(5));
  EXPECT_TRUE(rook.open()) << "fewer refusals than end a peer";

  EXPECT_EQ(finish(host, std::chrono::minutes(4)), 0);
  const std::string hostLog = log();
  for (const char* refusal : {"ReceiveArea from Rook: code 14 is sent by the host alone",
                              "ReceiveInterior from Rook: code 80 is sent by the host alone",
                              "ConnectEvent from Rook: code 1 is sent by the host alone"})
    EXPECT_NE(hostLog.find(refusal), std::string::npos) << refusal << "\n" << tail(hostLog, 8000);
  // The first refusal of each code, its count at 10 (folded).
  EXPECT_LE(count(hostLog, "Message Error"), 8u) << tail(hostLog, 8000);
  // The missing glyph: once, and its tenfold counts.
  EXPECT_GE(count(hostLog, "Character not found: 769"), 1u);
  EXPECT_LE(count(hostLog, "Character not found"), 6u) << tail(hostLog, 8000);
  // The quest id is escaped: no control byte of the wire reaches the log.
  EXPECT_NE(hostLog.find("No Quest found: \\x1B[31mq\\nForged: line"), std::string::npos) << tail(hostLog, 8000);
  EXPECT_EQ(hostLog.find('\x1b'), std::string::npos);
  EXPECT_EQ(hostLog.find("\nForged: line"), std::string::npos);

  const std::string report = readFile(times);
  ASSERT_GT(figure(report, "frames"), 0) << report;
  EXPECT_LT(figure(report, "max_us"), 100000) << "no frame over 100 ms\n" << report;
}

}  // namespace

// The network trace: nothing is gathered while it is off; once open, each
// event gives its lines (a tile batch one per cell, a structure or object
// event its id, any other its code) stamped with the monotonic clock, and
// closing writes them, in order, to the file.
#include "mining/network/NetTrace.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "mining/network/TilePos.hpp"
#include "mining/network/event/RemoveObject.hpp"
#include "mining/network/event/RemoveStructure.hpp"
#include "mining/network/event/SetTimeEvent.hpp"
#include "mining/network/event/TileBatchEvent.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"

namespace {

using mining::network::NetTrace;
namespace event = mining::network::event;

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lines with their time stamps cut off; the stamps themselves, in order.
std::vector<std::string> withoutTimes(const std::string& text, std::vector<long long>* times = nullptr) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    if (times && line[0] != '#') times->push_back(std::stoll(line.substr(0, space)));
    out.push_back(line.substr(space + 1));
  }
  return out;
}

class NetTraceTest : public testing::Test {
 protected:
  void TearDown() override {
    NetTrace::close();
    std::remove(path_.c_str());
  }
  // One file per test process: ctest runs this suite's tests side by side,
  // and each test's TearDown removes its own file.
  std::string path_ = testing::TempDir() + "net_trace_test_" + std::to_string(::getpid()) + ".txt";
};

TEST_F(NetTraceTest, GathersNothingWhileOff) {
  ASSERT_FALSE(NetTrace::on());
  NetTrace::sent(event::SetTimeEvent(1.5, 3, true));
  NetTrace::changed(1, 2, 3, 0, -1);
  EXPECT_TRUE(NetTrace::text().empty());
  EXPECT_TRUE(NetTrace::close());
}

TEST_F(NetTraceTest, WritesOneLinePerEventOrCellWithTheMonotonicClock) {
  ASSERT_TRUE(NetTrace::open(path_));
  EXPECT_EQ(readFile(path_), "") << "made at once";
  const long long before = NetTrace::nowMicros();
  event::TileBatchEvent batch;
  batch.tiles->push(rt::make<mining::network::TilePos>(4, 7, 0, -1));
  batch.tiles->push(rt::make<mining::network::TilePos>(5, 7, 2, 3));
  event::RemoveStructure structure;
  structure.__id = 812;
  event::RemoveObject object;
  object.__id = 99;
  NetTrace::changed(3, 4, 7, 0, -1);
  NetTrace::sent(batch);
  NetTrace::applied(structure);
  NetTrace::applied(object);
  NetTrace::sent(event::SetTimeEvent(1.5, 3, true));
  const long long after = NetTrace::nowMicros();
  ASSERT_TRUE(NetTrace::close());
  EXPECT_FALSE(NetTrace::on());
  EXPECT_TRUE(NetTrace::text().empty());

  std::vector<long long> times;
  const std::vector<std::string> lines = withoutTimes(readFile(path_), &times);
  const std::vector<std::string> expected = {
      "change 25 tile 3 4 7 0 -1", "send 25 tile -1 4 7 0 -1", "send 25 tile -1 5 7 2 3",
      "apply 47 structure 812",    "apply 66 object 99",       "send 105",
  };
  EXPECT_EQ(lines, expected);
  ASSERT_EQ(times.size(), expected.size());
  for (size_t i = 0; i < times.size(); ++i) {
    EXPECT_GE(times[i], before);
    EXPECT_LE(times[i], after);
    if (i > 0) {
      EXPECT_GE(times[i], times[i - 1]);
    }
  }
}

TEST_F(NetTraceTest, AFileThatCannotBeMadeIsRefused) {
  EXPECT_FALSE(NetTrace::open(testing::TempDir() + "no_such_folder/trace.txt"));
  EXPECT_FALSE(NetTrace::on());
}

}  // namespace

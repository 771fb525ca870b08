// Joins every test program: before the first test, enters the source folder
// (support/SourceFolder.cpp says why only then), builds every registered
// binding table. That checks the tables (a broken one stops the program with
// its message) and records each static field's start-up value, which
// rt::ClassInfo::resetAllStatics puts back between tests. It also sends
// OpenAL Soft to its null output (unless the environment names another), so
// tests that play sound need no sound card, and binds the game's sockets to
// 127.0.0.1 alone (CRAGMERE_BIND_ADDRESS), so no test opens a port beyond
// this machine. Every test starts outside play:
// a test that ran frames has switched the script budget to its in-play
// figure (ember::PlayBudget), which the next test must not inherit.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ember/PlayBudget.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/Paths.hpp"

namespace {

class TestStart : public ::testing::Environment {
 public:
  void SetUp() override {
    cragmere_test::enterSourceFolder();
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("CRAGMERE_BIND_ADDRESS", "127.0.0.1", 1);
    rt::ClassInfo::buildAll();
    if (exact()) rt::CycleCollector::setScrub(true);
  }
  // CRAGMERE_EXACT_LEAKS=1: the collector scrubs its buffers and collects
  // once the last test has run, so that a cycle it cannot free (one closed by
  // a reference it cannot see) shows in the sanitizer build's exit-time leak
  // check, also for a suite run alone.
  void TearDown() override {
    if (exact()) rt::collectCycles();
  }
  static bool exact() {
    const char* v = std::getenv("CRAGMERE_EXACT_LEAKS");
    return v && v[0] == '1';
  }
};

const auto* const kTestStart = ::testing::AddGlobalTestEnvironment(new TestStart);

class OutsidePlay : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    ember::PlayBudget::end();
    ember::PlayBudget::clear();
  }
};

const bool kOutsidePlay = (::testing::UnitTest::GetInstance()->listeners().Append(new OutsidePlay), true);

}  // namespace

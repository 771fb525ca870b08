// Joins every test program: before the first test, builds every registered
// binding table. That checks the tables (a broken one stops the program with
// its message) and records each static field's start-up value, which
// rt::ClassInfo::resetAllStatics puts back between tests. It also sends
// OpenAL Soft to its null output (unless the environment names another), so
// tests that play sound need no sound card. Every test starts outside play:
// a test that ran frames has switched the script budget to its in-play
// figure (ember::PlayBudget), which the next test must not inherit.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ember/PlayBudget.hpp"
#include "runtime/ClassInfo.hpp"

namespace {

class TestStart : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 0);
    rt::ClassInfo::buildAll();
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

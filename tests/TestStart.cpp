// Joins every test program: before the first test, builds every registered
// binding table. That checks the tables (a broken one stops the program with
// its message) and records each static field's start-up value, which
// rt::ClassInfo::resetAllStatics puts back between tests. It also sends
// OpenAL Soft to its null output (unless the environment names another), so
// tests that play sound need no sound card.
#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace

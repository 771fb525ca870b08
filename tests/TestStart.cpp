// Joins every test program: before the first test, builds every registered
// binding table. That checks the tables (a broken one stops the program with
// its message) and records each static field's start-up value, which
// rt::ClassInfo::resetAllStatics puts back between tests.
#include <gtest/gtest.h>

#include "runtime/ClassInfo.hpp"

namespace {

class TestStart : public ::testing::Environment {
 public:
  void SetUp() override { rt::ClassInfo::buildAll(); }
};

const auto* const kTestStart = ::testing::AddGlobalTestEnvironment(new TestStart);

}  // namespace

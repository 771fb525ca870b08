// The float fields events read from the wire (enemy and NPC speeds, seek
// offsets and data, circle radii, arm angles, float-up offsets): a value
// that is not a finite number within the limit refuses the event when read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "mining/network/event/WireFloat.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::network::event::WireFloat;

TEST(WireFloatTest, OnlyAFiniteNumberWithinTheLimitIsRead) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double sent;
    bool taken;
  } cases[] = {{0, true},     {-3.5, true},   {1.0e6, true},  {std::nan(""), false},
               {inf, false},  {-inf, false},  {1.0e8, false}, {-1.0e8, false}};
  for (const auto& c : cases) {
    auto out = rt::make<rt::io::BytesOutput>();
    out->writeFloat(c.sent);
    auto in = rt::make<rt::io::BytesInput>(out->getBytes());
    if (c.taken) {
      EXPECT_EQ(WireFloat::read(in, "SetEnemyPos", "speed"), static_cast<float>(c.sent)) << c.sent;
    } else {
      try {
        WireFloat::read(in, "SetEnemyPos", "speed");
        ADD_FAILURE() << c.sent << " was read";
      } catch (const rt::Throw& t) {
        EXPECT_EQ(t.value().toString().std().rfind("SetEnemyPos: speed ", 0), 0u) << t.value().toString().std();
        EXPECT_NE(t.value().toString().std().find(" is out of range"), std::string::npos);
      }
    }
  }
}

}  // namespace

#pragma once
// Shared pieces of the application-frame tests: a fixture that gives every
// test a fresh stage, a manual clock and the frame hub's initial statics, and
// a hub listener that records its calls.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "orvexfl/EnterFrameHandler.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "runtime/Object.hpp"

namespace orvexfl::test {

// A hub listener that appends "name:delta" to a shared log and then runs an
// optional action (which may change the hub's registrations).
class Probe : public rt::Object, public EnterFrameHandler {
 public:
  Probe(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
  void enter_frame(double delta) override {
    deltas.push_back(delta);
    if (log) log->push_back(name);
    if (action) {
      auto run = action;  // the action may clear itself
      run(*this);
    }
  }
  std::string name;
  std::vector<std::string>* log;
  std::vector<double> deltas;
  std::function<void(Probe&)> action;
  // Lets the hub pass this listener by (true) or call it again (false).
  void rest(bool resting) { setFrameResting(resting); }
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Lib::reset();
    platform::Lib::useManualTime(1000);
    rt::ClassInfo::resetAllStatics();
  }
  void TearDown() override {
    rt::ClassInfo::resetAllStatics();
    platform::Lib::useSystemTime();
    platform::Lib::reset();
  }

  // One hub frame `ms` milliseconds after the previous clock reading.
  static void frame(double ms = 20) {
    platform::Lib::advanceTime(ms);
    OrvexFL::enter_frame(nullptr);
  }
  // One stage frame (the stage's own listeners, the hub among them when hooked).
  static void stageFrame(double ms = 20) {
    platform::Lib::advanceTime(ms);
    platform::Lib::stage()->broadcastEnterFrame();
  }
  // The hub's listeners by probe name, in call order.
  static std::vector<std::string> names() {
    std::vector<std::string> out;
    if (!OrvexFL::listeners) return out;
    for (const FrameListener& l : OrvexFL::listeners->items()) {
      auto* p = dynamic_cast<Probe*>(l.object.get());
      out.push_back(p ? p->name : std::string("?"));
    }
    return out;
  }
};

}  // namespace orvexfl::test

#pragma once
// A running game application for the shell tests: fresh statics, a manual
// clock and stage, stores under a temporary data home, the process without
// arguments, and a Main made as the program makes it and put on the stage.
// `note` records the calls of the script function of that name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace minetest {

class MainFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the application and puts it on the stage. Unless `frontEnd` is
  // set, the screens of the start are then taken away as loading a game
  // does (the splash ended, the container cleared), so that the tests of
  // play get an unpaused world and the controller's actions.
  rt::Ref<mining::Main> start(bool frontEnd = false);
  // One stage frame of 20 ms (the frame hub's delta is 1).
  static void frame(int n = 1);
  // A variable map with "note" recording its argument into `notes`.
  rt::Ref<rt::DynStringMap> noteVars();
  rt::Ref<rt::Function> noteFn(const std::string& text);

  rt::Ref<mining::Main> app;
  std::vector<std::string> notes;
  std::filesystem::path home;
};

}  // namespace minetest

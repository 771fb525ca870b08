#pragma once
// A local player over a fresh recipe table and the core data's definitions
// from the named files of data/core/defs/. A fixture calls `loadCore` from
// its SetUp with the files it needs; TearDown lets the player go and clears
// the recipes again.

#include <initializer_list>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "runtime/StringMap.hpp"

namespace playertest {

class CoreDataPlayerFixture : public LocalPlayerFixture {
 protected:
  void loadCore(std::initializer_list<const char*> files) {
    LocalPlayerFixture::SetUp();
    mining::item::Recipe::reset();
    loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    for (const char* f : files) minetest::loadCoreDefs(loaders, f);
    player = local();
  }
  void TearDown() override {
    player = nullptr;
    mining::item::Recipe::reset();
    LocalPlayerFixture::TearDown();
  }

  rt::Ref<rt::DynStringMap> loaders;
  rt::Ref<mining::Player> player;
};

}  // namespace playertest

#pragma once
// A running game whose local player is a walker holding a fresh registry of
// live areas, with the area statics of the area fixture reset around it.

#include "mining/MainFixture.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/support/AreaFixture.hpp"

namespace areatest {

class LocalGameFixture : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    AreaFixture::begin();
    start();
    local = rt::make<Walker>();
    areas = rt::make<mining::world::Areas>();
    local->areas = rt::Dynamic(areas);
    app->player = local;
  }
  void TearDown() override {
    AreaFixture::end();
    MainFixture::TearDown();
  }

  rt::Ref<Walker> local;
  rt::Ref<mining::world::Areas> areas;
};

}  // namespace areatest

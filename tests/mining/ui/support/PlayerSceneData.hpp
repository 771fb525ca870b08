#pragma once
// The local-player game fixture as the data of a HUD scene test
// (`hudtest::HudSceneTest<PlayerSceneData>`): the scene drives its SetUp and
// TearDown, and the test reaches the player, frames and typing through it.

#include "mining/support/LocalPlayerFixture.hpp"

namespace hudtest {

struct PlayerSceneData : playertest::LocalPlayerFixture {
  void TestBody() override {}
  using playertest::LocalPlayerFixture::frame;
  using playertest::LocalPlayerFixture::local;
  using playertest::LocalPlayerFixture::SetUp;
  using playertest::LocalPlayerFixture::TearDown;
  using playertest::LocalPlayerFixture::type;
};

}  // namespace hudtest

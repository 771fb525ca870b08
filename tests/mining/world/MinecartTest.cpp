// Minecarts: the rail test, pushes along a rail (stopping on its last cell,
// at other carts, at another kind of rail, at cells closed to the player),
// the grid snap across the push, the wheels, the layer and the boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mining/item/support/PlacementFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/PlacedObjects.hpp"
#include "mining/world/Minecart.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace {

using mining::world::Minecart;

class MinecartTest : public placementtest::PlacementFixture {
 protected:
  void SetUp() override {
    PlacementFixture::SetUp();
    mining::world::Area::setOre(model_test::view("<ore id='rail' rail='wood'/>"));
    mining::world::Area::setOre(model_test::view("<ore id='rail_iron' rail='iron'/>"));
    mining::world::Area::setOre(model_test::view("<ore id='rail_plain'/>"));
    mining::world::Area::setOre(model_test::view("<ore id='copper'/>"));
    tiles::TileAnimation::setAnimation(rt::String("single"), model_test::element("<animation count='4' length='8'/>"));
    ascii_area::ensureTile("cart_tile");
    cartInfo = placed_objects::definition("<item id='cart' rail='wood' icon='cart_tile'/>", "minecart");
  }
  // Rails: 'r' wood, 'i' iron, 'p' a rail of no kind, 'c' an ore that is no
  // rail, 'b' a wood rail closed to the player; '#' ground.
  rt::Ref<mining::world::Area> rails(std::vector<std::string> rows) {
    auto a = picture(std::move(rows));
    a.with('r', {nullptr, nullptr, 0, "rail"});
    a.with('i', {nullptr, nullptr, 0, "rail_iron"});
    a.with('p', {nullptr, nullptr, 0, "rail_plain"});
    a.with('c', {nullptr, nullptr, 0, "copper"});
    a.with('b', {nullptr, nullptr, mining::world::Area::FLAG_BLOCK_PLAYER, "rail"});
    return enter(a);
  }
  rt::Ref<Minecart> cart(int32_t x, int32_t y = 0, const rt::Ref<mining::world::ItemObjectInfo>& info = nullptr) {
    auto c = placed_objects::make<Minecart>(info ? info : cartInfo, x, y);
    area->addObject(c);
    return c;
  }
  // A step of the player ending at (x, y) after moving (dx, dy).
  void step(const rt::Ref<Minecart>& c, int32_t x, int32_t y, int32_t dx, int32_t dy, double delta = 1) {
    player->setPosition(x, y);
    c->onPlayerMove(rt::Dynamic(player), rt::Dynamic(dx), rt::Dynamic(dy), rt::Dynamic(delta));
  }

  rt::Ref<mining::world::ItemObjectInfo> cartInfo;
};

TEST_F(MinecartTest, OnlyARailOfTheCartsKindCanBeEntered) {
  rails({"rip c ", "######"});
  auto c = cart(0);
  struct Case {
    int tx, ty;
    bool enters;
  };
  const Case cases[] = {{0, 0, true}, {1, 0, false}, {2, 0, false}, {3, 0, false}, {4, 0, false},
                        {0, 1, false}, {0, 40, false} /* no chunk */};
  for (const Case& k : cases) EXPECT_EQ(c->canEnterTile(k.tx, k.ty), k.enters) << k.tx << "," << k.ty;
  // A cart of no kind runs on rails of no kind.
  auto plain = placed_objects::make<Minecart>(placed_objects::definition("<item id='trolley'/>", "minecart"), 0, 0);
  area->addObject(plain);
  EXPECT_TRUE(plain->canEnterTile(2, 0));
  EXPECT_FALSE(plain->canEnterTile(0, 0));
  // Out of any area nothing is a rail.
  area->objects->destroyObject(plain, nullptr, nullptr);
  EXPECT_FALSE(plain->canEnterTile(2, 0));
}

TEST_F(MinecartTest, APushFromTheLeftMovesTheCartByTheOverlapUntilTheRailEnds) {
  rails({" rrrr  ", "#######"});
  auto c = cart(32);
  const int32_t half = static_cast<int32_t>(player->getBounds()->width / 2);
  // The player's centre, after its step of 2, is 4 pixels into the cart.
  step(c, 32 + 4 - 2 - half, 0, 2, 0);
  EXPECT_EQ(c->xPos, 36);
  EXPECT_EQ(c->yTile, 0);
  // Pushed on past the last rail cell (4), it rests exactly on it.
  step(c, 36 + 12 - 2 - half, 0, 2, 0);
  EXPECT_EQ(c->xPos, 48);
  step(c, 48 + 12 - 2 - half, 0, 2, 0);
  EXPECT_EQ(c->xPos, 60);
  step(c, 60 + 10 - 2 - half, 0, 2, 0);
  EXPECT_EQ(c->xPos, 64);
  step(c, 64 + 10 - 2 - half, 0, 2, 0);
  EXPECT_EQ(c->xPos, 64);
  // From the right it rolls back left.
  step(c, 64 + 16 - 6 + 2 - half, 0, -2, 0);
  EXPECT_EQ(c->xPos, 58);
}

TEST_F(MinecartTest, WhatStopsAPush) {
  struct Case {
    const char* rail;
    bool otherCart;
    bool otherObject;
    int32_t expected;
  };
  const Case cases[] = {
      {" rrrr ", true, false, 32},   // another minecart in the way
      {" rrrr ", false, true, 36},   // any other object does not stop it
      {" rrir ", false, false, 32},  // the next cell is a rail of another kind
      {" rrbr ", false, false, 32},  // the next cell is closed to the player
      {" rrcr ", false, false, 32},  // an ore that is no rail
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rail);
    rails({k.rail, "######"});
    auto c = cart(32);
    if (k.otherCart) cart(50);
    if (k.otherObject) {
      auto box = placed_objects::make<mining::world::StorehouseObject>(
          placed_objects::definition("<item id='crate'/>", "storehouse"), 50, 0);
      area->addObject(box);
    }
    const int32_t half = static_cast<int32_t>(player->getBounds()->width / 2);
    step(c, 32 + 4 - 2 - half, 0, 2, 0);
    EXPECT_EQ(c->xPos, k.expected);
  }
}

TEST_F(MinecartTest, APushSnapsTheOtherAxisToTheGrid) {
  rails({" r ", " r ", " r ", " r ", "###"});
  auto c = cart(19, 16);  // off the grid by 3 pixels
  auto pb = player->getBounds();
  const int32_t halfW = static_cast<int32_t>(pb->width / 2), halfH = static_cast<int32_t>(pb->height / 2);
  const int32_t top = 16 + 16 - c->_height;  // the cart's top edge
  // From above: the player's centre ends 5 pixels below the cart's top.
  const int32_t playerTop = top + 5 - 2 - halfH;
  step(c, 19 - halfW + 8, playerTop + static_cast<int32_t>(pb->height) - 16, 0, 2);
  EXPECT_EQ(c->xPos, 16);
  EXPECT_EQ(c->yTile, 21);
}

TEST_F(MinecartTest, PushesAreNoLocalChangeAndTurnTheWheels) {
  rails({" rrrr ", "######"});
  auto c = cart(32);
  auto wheels = rt::as<tiles::render::TileAnimationRenderer>(c->getRenderer());
  ASSERT_TRUE(wheels);
  EXPECT_EQ(wheels->animation.std(), "single");
  bool seenFlag = true;
  c->addEventListener(mining::world::BaseObject::POSITION_CHANGED, rt::nativeFunction([&](rt::Args) {
                        seenFlag = orvexfl::TouchAdapter::__is_action_key;
                        return rt::Dynamic();
                      }));
  orvexfl::TouchAdapter::__is_action_key = true;
  const int32_t half = static_cast<int32_t>(player->getBounds()->width / 2);
  step(c, 32 + 4 - 2 - half, 0, 2, 0, 3);
  EXPECT_EQ(c->xPos, 36);
  EXPECT_FALSE(seenFlag);
  EXPECT_TRUE(orvexfl::TouchAdapter::__is_action_key);  // restored
  orvexfl::TouchAdapter::__is_action_key = false;
  EXPECT_DOUBLE_EQ(wheels->frame, 3);
  step(c, 36 + 4 - 2 - half, 0, 2, 0, 100000);
  // Wrapped round the animation's length, not held at its end.
  ASSERT_TRUE(wheels->anim);
  const double length = wheels->anim->totalLength() / wheels->deltaFrame;
  EXPECT_NEAR(wheels->frame, std::fmod(3 + 100000, length), 1e-9);
  EXPECT_LT(wheels->frame, length);
  // A remote player's step pushes too, and is not taken over.
  player->setPosition(40 + 4 - 2 - half, 0);
  EXPECT_FALSE(c->moveRemotePlayer(rt::Dynamic(player), rt::Dynamic(2), rt::Dynamic(0)));
  EXPECT_EQ(c->xPos, 44);
  // The storehouse look does nothing on a cart; a completion still runs.
  int done = 0;
  c->playAnimation(rt::String("open"), rt::nativeFunction([&](rt::Args) {
                     ++done;
                     return rt::Dynamic();
                   }),
                   false);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(wheels->animation.std(), "single");
}

TEST_F(MinecartTest, LayerPriorityAndBoxes) {
  rails({" rr ", "####"});
  auto info = placed_objects::definition("<item id='wagon' layer='trap'/>", "minecart");
  info->layer = 5;
  auto c = cart(16, 0, info);
  EXPECT_EQ(c->getLayer(), 3);
  EXPECT_FALSE(c->hasPriority(player, true));
  EXPECT_TRUE(c->hasPriority(player, false));  // it offers "open"
  auto hb = c->getHitbox();
  EXPECT_DOUBLE_EQ(hb->y, -8);
  EXPECT_DOUBLE_EQ(hb->height, 32);
  // Half a tile above: met; further up: not.
  EXPECT_TRUE(c->intersects(rt::make<platform::geom::Rectangle>(16, -6, 16, 4), 0));
  EXPECT_FALSE(c->intersects(rt::make<platform::geom::Rectangle>(16, -20, 16, 4), 0));
  // With a ratio the overlap must cover that share of the smaller sizes.
  EXPECT_TRUE(c->intersects(rt::make<platform::geom::Rectangle>(16, 0, 16, 16), 0.9));
  EXPECT_FALSE(c->intersects(rt::make<platform::geom::Rectangle>(24, 0, 16, 16), 0.9));
}

}  // namespace

// The attack key in the local controller's frame, with the core miner and a
// sword: holding it starts a swing and skips movement in that frame, and
// during the swing movement is taken again only once the held item's use
// animation has played more than 60 % of its length.

#include <gtest/gtest.h>

#include "mining/renderer/EquipmentRenderer.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/renderer/PlayerRendererBasePlayerSprite.hpp"
#include "platform/Lib.hpp"
#include "platform/events/KeyboardEvent.hpp"

namespace {

using ascii_area::AsciiArea;

constexpr int32_t KEY_ATTACK = 'C', KEY_RIGHT = 39;

class PlayerRendererInputTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    def("<item id='ctl_sword' type='weapon' slot='weapon' attack='5' durability='100' melee_range='1'/>");
    enter(AsciiArea{{"        ", "########"}}, 3, 0);
    me->paused->set(rt::Dynamic(false));
    me->moveRenderer(me->xPos, me->yTile);
    face(-1);
  }
  void TearDown() override {
    key(platform::events::KeyboardEvent::KEY_UP, KEY_ATTACK);
    key(platform::events::KeyboardEvent::KEY_UP, KEY_RIGHT);
    PlayerControlFixture::TearDown();
  }
  static void key(rt::Atom type, int32_t code) {
    platform::Lib::stage()->dispatchEvent(rt::make<platform::events::KeyboardEvent>(type, true, false, 0, code));
  }
};

TEST_F(PlayerRendererInputTest, AttackWinsOverWalkingAndASwingLetsWalkingBackInAfterSixtyPercent) {
  equip("ctl_sword");
  key(platform::events::KeyboardEvent::KEY_DOWN, KEY_ATTACK);
  key(platform::events::KeyboardEvent::KEY_DOWN, KEY_RIGHT);
  const int32_t x0 = me->xPos;
  sprite->enter_frame(1);
  EXPECT_EQ(sprite->attack_ct, 1);
  EXPECT_TRUE(sprite->equipComplete);
  EXPECT_EQ(me->xPos, x0);
  key(platform::events::KeyboardEvent::KEY_UP, KEY_ATTACK);
  int moved = -1;
  for (int f = 0; f < 400 && moved < 0; ++f) {
    const bool pending = static_cast<bool>(sprite->equipComplete);
    auto held = sprite->sprite->active;
    const double progress = held && held->getMaxFrame() > 0 ? held->frame / held->getMaxFrame() : 1;
    sprite->enter_frame(1);
    if (me->xPos != x0) {
      moved = f;
      EXPECT_TRUE(!pending || progress > 0.6) << "progress " << progress;
    }
  }
  EXPECT_GT(moved, 0);  // the swing held walking back for a while
  EXPECT_EQ(sprite->attack_ct, 1);  // released: no second attack
}

}  // namespace

// One entry of the HUD's modifier row on a running game with the core data:
// the remaining time, the exact gold and red tints of its icon, and the
// 10-frame fades with the row laid out around them.
#include <gtest/gtest.h>

#include <array>

#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/ui/Mod.hpp"
#include "mining/ui/Mods.hpp"
#include "mining/ui/support/HudGear.hpp"

namespace {

using mining::ui::Mod;
using mining::ui::Mods;

class ModTest : public hudtest::HudGear {
 protected:
  void SetUp() override {
    HudGear::SetUp();
    player = local(type("<stat id='health'/><stat id='stamina'/>"));
    row = onStage(rt::create<Mods>(rt::Ref<rt::Object>(player), nullptr));
    ASSERT_EQ(row->mods->length(), 2);
  }
  void TearDown() override {
    row = nullptr;
    HudGear::TearDown();
  }
  rt::Ref<mining::Stat> stat(const char* id) { return player->stats->get(rt::String(id)); }
  rt::Ref<Mod> entry(int32_t i) { return row->mods->get(i); }
  // The icon's colour multipliers.
  static std::array<double, 3> tint(const rt::Ref<Mod>& m) {
    const auto& t = m->icon->colorTint();
    return {t.rm, t.gm, t.bm};
  }
  rt::Ref<Mods> row;
};

TEST_F(ModTest, TheIconIsGoldForABuffAndRedForADebuffExactly) {
  // The gold multipliers' literals, to the last bit (the green one is not
  // the quotient 307/242, which is one bit higher).
  const std::array<double, 3> gold = {1.4338842975206612, 1.268595041322314, 0.6322314049586777};
  ASSERT_NE(gold[1], 307.0 / 242);
  const std::array<double, 3> red = {1, 0.2, 0.2};
  rt::Ref<Mod> health = entry(0);
  EXPECT_EQ(tint(health), gold);  // as the row gave it
  struct Step {
    int32_t amount;
    std::array<double, 3> tint;
  };
  const Step steps[] = {{3, gold}, {-2, red}, {-1, red}, {4, gold}};
  stat("health")->tempBuff(steps[0].amount, 50);
  frames(10);
  for (const Step& s : steps) {
    stat("health")->temp_buff = s.amount;  // the buff turns while shown
    stat("health")->handleSecond();
    EXPECT_EQ(tint(health), s.tint) << s.amount;
    EXPECT_EQ(health->red, s.amount < 0);
    EXPECT_EQ(health->get_alpha(), 1);  // no fade while shown
  }
}

TEST_F(ModTest, TheTimeCountsDownAndTheEntryFadesInAndOutOfTheRow) {
  rt::Ref<Mod> health = entry(0), stamina = entry(1);
  stat("stamina")->tempBuff(1, 3000);
  EXPECT_TRUE(stamina->get_visible());
  EXPECT_EQ(stamina->get_x(), 48);  // the first visible entry
  EXPECT_EQ(stamina->text(), rt::String("3K"));
  EXPECT_EQ(stamina->get_alpha(), 0);
  frames(5);
  // An update during the fade-in changes the text only.
  stat("stamina")->handleSecond();
  EXPECT_EQ(stamina->text(), rt::String("2999"));
  EXPECT_GT(stamina->get_alpha(), 0);
  EXPECT_LT(stamina->get_alpha(), 1);
  frames(5);
  EXPECT_EQ(stamina->get_alpha(), 1);
  stat("health")->tempBuff(2, 3);
  EXPECT_EQ(health->get_x(), 48);
  EXPECT_EQ(stamina->get_x(), 78);
  // Health runs out: a time of exactly 0 is no buff; it fades, then leaves the row.
  for (int i = 0; i < 3; ++i) stat("health")->handleSecond();
  EXPECT_EQ(stat("health")->temp_buff_time, 0);
  EXPECT_TRUE(health->get_visible());
  EXPECT_EQ(stamina->get_x(), 78);
  frames(11);
  EXPECT_FALSE(health->get_visible());
  EXPECT_EQ(stamina->get_x(), 48);
}

TEST_F(ModTest, AModifierStartedAgainDuringTheFadeOutStaysShown) {
  rt::Ref<Mod> health = entry(0), stamina = entry(1);
  stat("health")->tempBuff(2, 1);
  frames(10);
  stat("health")->handleSecond();  // runs out: the fade-out starts
  frames(4);
  ASSERT_LT(health->get_alpha(), 1);
  stat("health")->tempBuff(3, 20);  // and starts again before it ends
  EXPECT_EQ(health->text(), rt::String("20"));
  frames(11);
  EXPECT_TRUE(health->get_visible());
  EXPECT_EQ(health->get_alpha(), 1);
  EXPECT_EQ(health->get_x(), 48);  // it keeps its place in the row
  // The next run-out fades and hides it as usual.
  stat("health")->clearTempBuff();
  frames(11);
  EXPECT_FALSE(health->get_visible());
  EXPECT_FALSE(stamina->get_visible());
}

}  // namespace

// The Wander job: its span, post facing, flight settings read from the job
// element; the enemy filter.
#include <gtest/gtest.h>

#include <string>

#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/Wander.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::npc::NPC;
using mining::npc::Wander;

rt::Ref<orvexfl::XmlPath> element(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

class WanderSettingsTest : public areatest::AreaFixture {
 protected:
  rt::Ref<NPC> npcOf(const std::string& definition) {
    auto info = rt::make<mining::npc::NPCInfo>(rt::Ref<orvexfl::IXml>(element(definition)));
    return rt::as<NPC>(info->create(rt::Dynamic(0), rt::Dynamic(0)));
  }
};

struct SettingsCase {
  const char* name;
  const char* job;  // the job element, or null for none
  int left;
  int right;
  int facing;
  bool flee;
  int range;
};

class WanderSettingsTable : public WanderSettingsTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(WanderSettingsTable, ReadsTheJobElement) {
  const SettingsCase& c = GetParam();
  rt::Ref<NPC> npc = npcOf("<npc id='walker'/>");
  auto job = rt::make<Wander>(npc, c.job ? element(c.job) : nullptr);
  EXPECT_EQ(job->left, c.left);
  EXPECT_EQ(job->right, c.right);
  EXPECT_EQ(job->facing, c.facing);
  EXPECT_EQ(job->flee, c.flee);
  EXPECT_EQ(job->range, c.range);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, WanderSettingsTable,
    ::testing::Values(
        SettingsCase{"no_element", nullptr, -1000000, 1000000, 1, false, 112},
        SettingsCase{"empty_element", "<idle/>", -1000000, 1000000, 1, false, 112},
        SettingsCase{"span", "<idle fromX='3' toX='9'/>", 3, 9, 1, false, 112},
        SettingsCase{"one_column_post", "<idle fromX='10' toX='10' facing='right'/>", 10, 11, -1, false, 112},
        SettingsCase{"texts_that_are_no_numbers", "<idle fromX='west' toX='4east'/>", 0, 4, 1, false, 112},
        SettingsCase{"facing_other_than_right", "<idle facing='left'/>", -1000000, 1000000, 1, false, 112},
        SettingsCase{"flees", "<idle flee='true'/>", -1000000, 1000000, 1, true, 112},
        SettingsCase{"flee_only_for_true", "<idle flee='yes'/>", -1000000, 1000000, 1, false, 112},
        SettingsCase{"fractional_range", "<idle flee='true' range='2.5'/>", -1000000, 1000000, 1, true, 40},
        SettingsCase{"range_rounding_to_nothing", "<idle range='0.03'/>", -1000000, 1000000, 1, false, 0},
        SettingsCase{"range_that_is_no_number", "<idle range='far'/>", -1000000, 1000000, 1, false, 0}),
    [](const ::testing::TestParamInfo<SettingsCase>& i) { return std::string(i.param.name); });

TEST_F(WanderSettingsTest, IsMadeByNameFromTheDefinitionsIdleAttribute) {
  rt::Ref<NPC> npc = npcOf("<npc id='walker'><idle class='wander' fromX='2' toX='6' flee='true'/></npc>");
  rt::Ref<Wander> job = rt::as<Wander>(npc->idle);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->getNPC().get(), npc.get());
  EXPECT_EQ(job->left, 2);
  EXPECT_EQ(job->right, 6);
  EXPECT_TRUE(job->flee);
}

TEST_F(WanderSettingsTest, TheEnemyFilterAcceptsEnemiesOnly) {
  EXPECT_FALSE(Wander::isEnemy(rt::Dynamic()));
  EXPECT_FALSE(Wander::isEnemy(rt::Dynamic(rt::Ref<rt::Object>(npcOf("<npc id='other'/>")))));
  const rt::ClassInfo* enemy = rt::ClassInfo::byName("com.tamsinvoll.mining.enemy.Enemy");
  ASSERT_TRUE(enemy);
  EXPECT_TRUE(Wander::isEnemy(rt::Dynamic(enemy->createEmpty())));
}

}  // namespace

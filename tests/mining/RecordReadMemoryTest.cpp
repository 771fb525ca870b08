// Reading records and definitions keeps nothing: each kind is read a few
// thousand times in one process, the statics reset before every read (as
// the data reload and the save check read the same records again), and
// neither the live objects nor resident memory grow. Nothing collects
// cycles meanwhile, as nothing does while records are read outside the
// frame loop: what a read makes must die by reference counting alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/LootIterator.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Object.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Function.hpp"
#include "runtime/Object.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::structure::Structure;
using mining::structure::StructureInfo;
using model_test::view;

// Resident memory in KiB, from /proc/self/statm.
int64_t residentKb() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * 4;
}

// The address sanitizer holds freed memory back (its quarantine), so resident
// memory there grows without a leak; the live census still checks.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMeansMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentMeansMemory = false;
#else
constexpr bool kResidentMeansMemory = true;
#endif
#else
constexpr bool kResidentMeansMemory = true;
#endif

void defineStructures(std::initializer_list<const char*> texts) {
  for (const char* text : texts) {
    auto info = rt::make<StructureInfo>(view(text));
    StructureInfo::set(info->id, info);
  }
}

struct ReadCase {
  const char* name;
  // Registers the definitions the record names (after the reset).
  std::function<void()> define;
  // The definition of the structure whose record is read (empty: `read` does the whole read).
  const char* structure;
  // A read of its own, for the kinds that are no structure record.
  std::function<void()> read;
  // The read makes a world object, whose script variables name it ("this"):
  // a cycle the frame loop's collections free, so the round collects too.
  bool makesObject = false;
};
// Cases print as their names.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

std::vector<uint8_t> recordOf(const char* id) {
  rt::Ref<Structure> s = StructureInfo::getStructure(rt::String(id))->create(32, 48);
  auto out = rt::make<rt::io::BytesOutput>();
  Structure::save(s, out);
  return out->data();
}

void readRecord(const std::vector<uint8_t>& bytes) {
  std::vector<rt::Ref<Structure>> made;
  auto onLoaded = rt::fn([&](rt::Ref<Structure> s) { made.push_back(s); });
  auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(bytes));
  ASSERT_TRUE(Structure::load(in, 81, rt::Dynamic(onLoaded)));
  ASSERT_EQ(made.size(), 1u);
}

class RecordReadMemory : public model_test::ModelFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(RecordReadMemory, ReadingAgainAndAgainKeepsNothing) {
  const ReadCase& c = GetParam();
  std::vector<uint8_t> record;
  if (c.structure) {
    c.define();
    record = recordOf(c.structure);
    ASSERT_FALSE(record.empty());
  }
  auto once = [&] {
    rt::ClassInfo::resetAllStatics();
    c.define();
    if (c.structure)
      readRecord(record);
    else
      c.read();
    model_test::traces().clear();
    if (c.makesObject) rt::collectCycles();
  };
  for (int i = 0; i < 20; ++i) once();
  const int64_t liveStart = rt::Object::liveCount();
  const int64_t kbStart = residentKb();
  for (int i = 0; i < 100; ++i) once();
  const int64_t firstHundred = residentKb() - kbStart;
  const int64_t liveAfterHundred = rt::Object::liveCount();
  for (int i = 0; i < 2900; ++i) once();
  const int64_t rest = residentKb() - kbStart - firstHundred;
  EXPECT_LE(liveAfterHundred, liveStart) << "objects kept by 100 reads";
  EXPECT_LE(rt::Object::liveCount(), liveStart) << "objects kept by 3,000 reads";
  // A read that keeps n KiB grows the last 2,900 reads by 29 times what the
  // first hundred grew; a read that keeps nothing settles within them.
  if (kResidentMeansMemory) {
    EXPECT_LE(rest, std::max<int64_t>(firstHundred, 1024)) << "KiB grown after the first hundred reads";
  }
}

void stationDefinitions() {
  defineStructures({R"(<structure id="e" type="enchant" width="32" height="32" slots="2"><item id="stone"/></structure>)",
                    R"(<structure id="m" type="modify" width="32" height="32"/>)"});
  mining::item::ItemInfo::loadItem(view(R"(<item id="stone" durability="10"/>)"));
}

void processingDefinitions() {
  defineStructures({R"(<structure id="s" type="smelter" width="32" height="32"/>)",
                    R"(<structure id="k" type="kitchen" animation="k" openable="true" width="32" height="32"/>)"});
  mining::item::ItemInfo::loadItem(view(R"(<item id="o"/>)"));
  mining::item::ItemInfo::loadItem(view(R"(<item id="p"/>)"));
  mining::item::Recipe::addRecipe(
      rt::make<mining::item::Recipe>(rt::Ref<orvexfl::IXml>(view(R"(<recipe id="a" creates="p"><item id="o" count="2"/></recipe>)"))));
}

void penDefinitions() {
  defineStructures({R"(<structure id="p" type="pen" width="48" height="32" animals="3"/>)"});
  for (const char* text : {R"(<item id="chick" durability="100"/>)", R"(<item id="hen" durability="1"/>)", R"(<item id="egg"/>)"})
    mining::item::ItemInfo::loadItem(view(text));
  mining::item::CropInfo::loadCrop(view(R"(<animal id="chick"><grow to="hen" time="1"/><farmable item="egg" time="2"/></animal>)"), true);
}

void farmDefinitions() {
  defineStructures({R"(<structure id="f" type="farm" width="32" height="32"/>)"});
  mining::item::ItemInfo::loadItem(view(R"(<item id="wheat"/>)"));
  mining::item::CropInfo::loadCrop(view(R"(<crop id="wheat"><farmable item="wheat" time="327"/></crop>)"), false);
}

void plainDefinitions() {
  defineStructures({R"(<structure id="a" width="16" height="16" animation="'a' + 1" nightAnimation="this.id"/>)",
                    R"(<structure id="i" width="32" height="16" includeInventory="true" includeName="true"/>)"});
}

void enemyDefinitions() {
  for (const char* xml : {R"(<item id="pelt"/>)", R"(<item id="fang"/>)"}) mining::item::ItemInfo::loadItem(view(xml));
  mining::world::Element::loadElement(rt::make<mining::world::Element>(rt::String("fire")));
}

void readEnemy() {
  auto def = rt::make<mining::enemy::EnemyInfo>(rt::Ref<orvexfl::IXml>(view(
      R"(<enemy id="wolf" health="12" type="enemy" trapped="pelt" element="fire"><capture trapped="fang" minCapture="5"/>)"
      R"(<loot id="fang" count="2"/><lootSet><loot id="pelt"/></lootSet><object name="tail" layer="item"/></enemy>)")));
  rt::Ref<mining::world::Object> made = def->create(rt::Dynamic(32), rt::Dynamic(48));
  EXPECT_TRUE(made);
  (void)def->getCapture(3.0, nullptr);
  rt::Ref<mining::enemy::LootIterator> loot = def->getLoot(nullptr);
  for (int i = 0; i < 8 && loot->hasNext(); ++i) (void)loot->next();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordReadMemory,
    ::testing::Values(ReadCase{"a_plain_structure", &plainDefinitions, "i", {}},
                      ReadCase{"a_scripted_structure", &plainDefinitions, "a", {}},
                      ReadCase{"a_station", &stationDefinitions, "e", {}},
                      ReadCase{"a_modifying_station", &stationDefinitions, "m", {}},
                      ReadCase{"a_smelter", &processingDefinitions, "s", {}},
                      ReadCase{"a_kitchen", &processingDefinitions, "k", {}},
                      ReadCase{"a_pen", &penDefinitions, "p", {}},
                      ReadCase{"a_farm_and_its_growth_slots", &farmDefinitions, "f", {}},
                      ReadCase{"an_enemy_definition_and_its_enemy", &enemyDefinitions, nullptr, &readEnemy, true}),
    [](const ::testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

}  // namespace

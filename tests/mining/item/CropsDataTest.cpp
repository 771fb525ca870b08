// The core data's crops and farm animals: they load cleanly, every crop has
// its seed and every product and grow target is an item, the chick grows
// into a chicken, the wyrm and its cocoon turn into each other over time,
// and the texts exist in English and German alike.

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "mining/Iteration.hpp"
#include "mining/item/Animal.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/support/CoreDefs.hpp"
#include "support/Paths.hpp"
#include "runtime/Xml.hpp"

using mining::item::Animal;
using mining::item::CropInfo;
using mining::item::Item;
using mining::item::ItemInfo;

namespace {

class CropsDataTest : public minetest::CoreDefsTest {
 protected:
  void SetUp() override {
    CoreDefsTest::SetUp();
    loadFile("items.xml");
    loadFile("crops.xml");
  }
  static rt::Ref<Item> of(const char* id, int32_t value) {
    return rt::make<Item>(ItemInfo::_get(rt::String(id)), value, rt::String());
  }
};

TEST_F(CropsDataTest, CropsAndAnimalsLoadCleanlyWithTheirSeedsAndProducts) {
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("Overwrite"), std::string::npos) << l;
    EXPECT_EQ(l.find("Skipped"), std::string::npos) << l;
    EXPECT_EQ(l.find("Warning"), std::string::npos) << l;
    EXPECT_EQ(l.find("No Item found"), std::string::npos) << l;
  }
  ASSERT_TRUE(CropInfo::info);
  int crops = 0, animals = 0;
  for (const auto& e : *CropInfo::info) {
    const rt::Ref<CropInfo>& c = e.value;
    SCOPED_TRACE(c->id.std());
    for (int32_t i = 0; i < c->farmables->length(); ++i) EXPECT_TRUE(def(c->farmables->get(i)->item.std().c_str()));
    if (c->animal) {
      ++animals;
      EXPECT_TRUE(def(c->id.std().c_str()));  // the animal's own item
    } else {
      ++crops;
      rt::Ref<ItemInfo> seed = def((c->id.std() + "_seed").c_str());
      ASSERT_TRUE(seed);
      EXPECT_TRUE(seed->hasActionId(rt::String("plant")));
      EXPECT_EQ(mining::structure::StructureInfo::_get(c->id).get(), static_cast<rt::Object*>(c.get()));
    }
  }
  EXPECT_EQ(crops, 3);
  EXPECT_EQ(animals, 5);
  EXPECT_TRUE(CropInfo::_get(rt::String("moonbloom"))->farmables->get(0)->night);
  EXPECT_FALSE(CropInfo::_get(rt::String("chicken"))->farmables->get(1)->night);

  // A bag of compost fills a quarter of an empty slot's stock.
  auto slot = rt::make<mining::item::CropSlot>(nullptr);
  EXPECT_EQ(slot->getMaxFertilizer(rt::make<mining::item::ItemCt>(def("compost"), 10)), 4);
}

TEST_F(CropsDataTest, AChickGrowsIntoAChickenAndTheWyrmAndCocoonTakeTurns) {
  auto pen = rt::make<Animal>(nullptr, rt::Dynamic());
  pen->setItem(of("chick", 3000));
  EXPECT_EQ(pen->time, 1);
  pen->tick(2999);
  EXPECT_EQ(pen->info->id.std(), "chick");
  pen->tick(1);
  EXPECT_EQ(pen->info->id.std(), "chicken");
  EXPECT_EQ(pen->percent, 100);
  pen->tick(100000);  // a chicken grows into nothing
  EXPECT_EQ(pen->info->id.std(), "chicken");

  pen->setItem(of("wyrm", 4000));
  const char* seen[] = {"cocoon", "wyrm", "cocoon"};
  for (const char* next : seen) {
    const int32_t left = pen->getMaxPercent() - pen->percent;
    pen->tick(left / pen->time);
    EXPECT_EQ(pen->info->id.std(), next);
    EXPECT_EQ(pen->percent, 0);
  }
}

// Every text of one language exists in the other.
TEST_F(CropsDataTest, TheTextsExistInEnglishAndGerman) {
  std::ifstream in(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/lang/crops.xml", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  rt::Ref<rt::Xml> root = rt::Xml::parseElement(rt::String(text.str()));
  std::set<std::string> keys[2];
  std::string ids[2];
  int n = 0;
  auto each = [](const rt::Ref<rt::Xml>& x, auto&& f) {
    mining::Iteration::forEach(rt::Dynamic(x->elements()), [&](const rt::Dynamic& e) { f(e.as<rt::Xml>()); });
  };
  each(root, [&](const rt::Ref<rt::Xml>& lang) {
    ASSERT_LT(n, 2);
    ids[n] = lang->get(rt::String("id")).std();
    each(lang, [&](const rt::Ref<rt::Xml>& section) {
      each(section, [&](const rt::Ref<rt::Xml>& t) {
        keys[n].insert(section->get(rt::String("id")).std() + "." + t->get(rt::String("id")).std());
      });
    });
    ++n;
  });
  EXPECT_EQ(ids[0], "en");
  EXPECT_EQ(ids[1], "de");
  EXPECT_EQ(keys[0], keys[1]);
  EXPECT_TRUE(keys[0].count("item.names.wheat_seed"));
  EXPECT_TRUE(keys[0].count("structure.produces"));
}

}  // namespace

// A player's life in small: made from its type, it wears a tool until the
// tool breaks into its broken form, eats to survive a blow, levels up, and
// its record reads back equal now and from every older save version.
#include "mining/Player.hpp"

#include <algorithm>

#include "mining/item/ItemData.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/support/PlayerRecordFixture.hpp"

using namespace precord_test;
using mining::Player;

namespace {

class PlayerEndToEndTest : public PlayerRecordFixture {
 protected:
  static void sortSeen(const rt::Ref<Player>& p) {
    std::vector<rt::String> ids = p->seen_items->keys();
    std::sort(ids.begin(), ids.end(), [](const rt::String& a, const rt::String& b) { return a.std() < b.std(); });
    p->seen_items = rt::make<rt::StringMap<bool>>();
    for (const rt::String& id : ids) p->seen_items->set(id, true);
  }
  void SetUp() override {
    PlayerRecordFixture::SetUp();
    for (const char* xml : {R"(<item id="drill" slot="weapon" attack="1" durability="10" broken="drill_broken"><action id="equip"/></item>)",
                            R"(<item id="drill_broken" slot="weapon" attack="1" durability="4"/>)",
                            R"(<item id="berries" type="food" health="10"/>)"})
      mining::item::ItemInfo::loadItem(model_test::view(xml));
  }
};

TEST_F(PlayerEndToEndTest, WearEatLevelAndReadBackFromEveryVersion) {
  rt::Ref<Player> p = rt::cast<Player>(type->create(rt::Dynamic(48), rt::Dynamic(64)));
  ASSERT_TRUE(p);
  if (!p->equipment->get(rt::String("weapon"))) {
    rt::Ref<Player> laid = make(48, 64);
    p->equipment = laid->equipment;
    p->vanity = laid->vanity;
  }
  app->player = p;

  // Wear: the drill breaks into its broken form, worn at that form's durability.
  p->inventory->addItems(def("drill"), 1);
  rt::Ref<mining::item::Item> drill = p->inventory->selectItem(def("drill"), 0, rt::String());
  ASSERT_TRUE(p->inventory->addItems(def("drill"), -1));
  p->equipment->_equip(rt::Dynamic(p), rt::String("weapon"), drill);
  ASSERT_TRUE(p->equipment->getItem(rt::String("weapon")));
  for (int i = 0; i < 10 && p->equipment->getItem(rt::String("weapon"))->info == def("drill"); ++i)
    p->equipment->increaseValue(rt::Dynamic(p), rt::String("weapon"), 1);
  rt::Ref<mining::item::Item> broken = p->equipment->getItem(rt::String("weapon"));
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->info, def("drill_broken"));
  EXPECT_EQ(broken->value, 4);

  // Eat, then survive a blow that the health before eating would not have.
  p->paused->set(rt::Dynamic(false));  // a paused player takes no damage
  p->health = 5;
  p->inventory->addItems(def("berries"), 2);
  EXPECT_TRUE(p->eat(rt::make<mining::item::ItemValueCt>(def("berries"), 1, 0, rt::String(), false)));
  EXPECT_EQ(p->health, 15);
  p->loseHealth(12);
  EXPECT_EQ(p->health, 3);
  EXPECT_EQ(p->inventory->getItemCount(def("berries")), 1);

  // Level up.
  const int32_t before = p->getLevel();
  p->addExp(Player::experienceToNextLevel(before) - p->experience);
  EXPECT_EQ(p->getLevel(), before + 1);

  // The record now, and the same player as every older version held it.
  // A record read marks what the player holds as seen; seen ids come back
  // as the same set, in the map's own order.
  for (const char* id : {"berries", "drill_broken"}) p->seen_items->set(rt::String(id), true);
  sortSeen(p);
  const std::vector<uint8_t> bytes = record(p);
  rt::Ref<Player> back = make(48, 64);
  back->read(PlayerRecordWriter::input(bytes), 81);
  sortSeen(back);
  EXPECT_EQ(record(back), bytes);

  PlayerShape s;
  s.health = p->health;
  if (p->difficulty->id.isNull())
    s.difficulty.reset();
  else
    s.difficulty = p->difficulty->id.std();
  s.stamina = p->stamina;
  s.oxygen = p->oxygen;
  s.inventory = {{"berries", 1, {}, {}}};
  s.weapon = "drill_broken";
  s.equipment = {{"weapon", std::string("drill_broken"), 4, std::nullopt, 0},
                 {"back", std::nullopt, 0, std::nullopt, 0},
                 {"head", std::nullopt, 0, std::nullopt, 0}};
  s.vanity = {{"vanity_head", std::nullopt, 0, std::nullopt, 0}};
  s.experience = p->experience;
  for (int32_t v : PlayerRecordWriter::gates()) {
    SCOPED_TRACE(v);
    PlayerShape at = s;
    if (v < 29) at.inventory.push_back({"drill_broken", 1, {}, {}});  // the weapon id is taken from the inventory
    if (v < 37) at.health *= 10, at.stamina *= 10;
    rt::Ref<Player> old = make(48, 64);
    auto in = PlayerRecordWriter::input(PlayerRecordWriter::write(at, v));
    old->read(in, v);
    EXPECT_EQ(in->bytesAvailable(), 0);
    EXPECT_EQ(old->health, p->health);
    EXPECT_EQ(old->stamina, p->stamina);
    EXPECT_EQ(old->experience, p->experience);
    EXPECT_EQ(old->getLevel(), p->getLevel());
    EXPECT_EQ(old->inventory->getItemCount(def("berries")), 1);
    rt::Ref<mining::item::Item> weapon = old->equipment->getItem(rt::String("weapon"));
    if (v >= 13) {
      ASSERT_TRUE(weapon);
      EXPECT_EQ(weapon->info, def("drill_broken"));
      EXPECT_EQ(weapon->value, v >= 29 ? 4 : 0);  // the weapon id carried no wear
    } else {
      EXPECT_FALSE(weapon);
    }
  }
}

}  // namespace

// Enemy definitions as the data gives them: the kind class by "type", the
// capture table, the loot tables, the sub-object definitions, the targets,
// and the capture hook.

#include "mining/enemy/EnemyInfo.hpp"

#include <string>

#include "mining/State.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/LootIterator.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "mining/world/Element.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"

namespace {

using mining::enemy::Enemy;
using mining::enemy::EnemyInfo;

// Shared ground for the definition tests: five registered items, a trace function that stores its
// lines, and helpers that build a definition from inline XML. Both the trace function and the item
// registry are global, so SetUp runs the base fixture first and TearDown undoes things in the
// opposite order.
class EnemyInfoTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    for (const char* id : {"A", "B", "C", "gem", "ore"}) playertest::defineItem(std::string("<item id='") + id + "'/>");
    // traced() searches the whole stored list, so a line left by an earlier test could satisfy it
    // by accident.
    model_test::traces().clear();
    previousTrace_ = rt::Trace::setFunction(&model_test::captureTrace);
  }
  void TearDown() override {
    rt::Trace::setFunction(previousTrace_);
    mining::LootHandler::random = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // Attributes are spliced in after id and health, so a caller must not pass those two again: a
  // repeated attribute is not well-formed XML.
  static rt::Ref<EnemyInfo> def(const std::string& attrs, const std::string& inner = "") {
    return rt::make<EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        model_test::element("<enemy id='beast' health='10' " + attrs + ">" + inner + "</enemy>"),
        rt::String("data/core/"))));
  }
  // A null result becomes "-", which lets the tables compare plain strings for both outcomes.
  static std::string captured(const rt::Ref<EnemyInfo>& d, double power, const rt::Ref<mining::world::Element>& e) {
    rt::Ref<mining::item::ItemInfo> got = d->getCapture(power, e);
    return got ? got->id.std() : "-";
  }
  static bool traced(const std::string& text) {
    for (const std::string& l : model_test::traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  rt::TraceFn previousTrace_ = nullptr;
};

TEST_F(EnemyInfoTest, TheCaptureTableTriesTheStrongestEntriesFirst) {
  auto fire = rt::make<mining::world::Element>(rt::String("fire"));
  mining::world::Element::loadElement(fire);
  // This gives two entries: B from 5 and A from 1, the smallest power of an entry made by the
  // trapped attribute. Power 3 reaches only A and 7 reaches B first. For an own-element trap 2
  // counts as 8 and gives B, while 0.2 counts as 0.8 and reaches nothing. A power of -3 catches
  // like 3.
  rt::Ref<EnemyInfo> d = def("trapped='A' element='fire'", "<capture trapped='B' minCapture='5'/>");
  ASSERT_EQ(d->capture->length(), 2);
  EXPECT_EQ(d->capture->get(0)->first.toString().std(), "B");  // sorted: highest smallest power first
  struct Case {
    double power;
    bool ownElement;
    const char* want;
  };
  const Case cases[] = {
      {3, false, "A"}, {-3, false, "A"}, {7, false, "B"}, {0.5, false, "-"},
      {2, true, "B"},  // a trap of the enemy's own element counts four times
      {0.5, true, "A"},  // 0.5 x 4 reaches the entry of power 1
      {0.2, true, "-"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(captured(d, c.power, c.ownElement ? fire : nullptr), c.want) << c.power << " " << c.ownElement;

  // Entries added later are tried after the sorted ones.
  d->addCapture(rt::String("C"), 10);
  // Power 12 satisfies both B (5) and C (10). B wins because addCapture appends without sorting
  // again, so C stays at index 2.
  EXPECT_EQ(captured(d, 12, nullptr), "B");
  // The comparison is the second entry's power minus the first's: 5 - 10 = -5. A negative result
  // puts the first argument ahead, which sorts larger powers to the front.
  EXPECT_EQ(EnemyInfo::sortValue(d->capture->get(2), d->capture->get(0)), -5);

  // A smallest power that is no number is 0: any power matches.
  EXPECT_EQ(captured(def("", "<capture trapped='A' minCapture='many'/>"), 0.01, nullptr), "A");
  // An item that is not registered is passed over (and logged).
  EXPECT_EQ(captured(def("trapped='A'", "<capture trapped='nosuch' minCapture='3'/>"), 5, nullptr), "A");
  EXPECT_TRUE(traced("No Item found: nosuch"));
  // No capture at all.
  rt::Ref<EnemyInfo> none = def("");
  // Without captures the table is null, not an empty array, so code reading it directly has to
  // check first; getCapture copes with the null itself.
  EXPECT_FALSE(none->capture);
  EXPECT_EQ(captured(none, 100, nullptr), "-");
}

TEST_F(EnemyInfoTest, TheTypeNamesTheKindClassAndAnUnknownTypeMakesPlainEnemies) {
  struct Case {
    const char* type;
    bool found;
    bool makesEnemy;
  };
  const Case cases[] = {
      {"enemy", true, true},           // com.tamsinvoll.mining.enemy.Enemy
      {"nosuchKind", false, true},     // traced, plain enemies
      {"lootIterator", true, false},   // a class that makes no world object
      {"enemyRenderer", true, false},  // a class built from other arguments
      {"attackRenderer", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    model_test::traces().clear();
    rt::Ref<EnemyInfo> d = def(std::string("type='") + c.type + "'");
    EXPECT_EQ(d->type != nullptr, c.found);
    EXPECT_EQ(traced(std::string("No enemy type found: ") + c.type), !c.found);
    // The two arguments arrive as pixel positions, 32 and 48. For a class that makes no enemy the
    // result may be null, which is why the position checks below are guarded.
    rt::Ref<mining::world::Object> made = d->create(rt::Dynamic(32), rt::Dynamic(48));
    EXPECT_EQ(rt::as<Enemy>(made) != nullptr, c.makesEnemy);
    if (made) {
      EXPECT_EQ(made->xPos, 32);
      EXPECT_EQ(made->yTile, 48);
      // The object points at the very definition that made it, not at a copy.
      EXPECT_EQ(made->info.get(), d.get());
    }
  }
  // A missing type is a different case from an unknown one: the class stays null while getType
  // still answers "enemy".
  EXPECT_FALSE(def("")->type);
  EXPECT_EQ(def("")->getType().std(), "enemy");
}

TEST_F(EnemyInfoTest, SubObjectsTargetsAndLootTablesComeFromTheChildren) {
  // The id 'tail' has to be in the registry for the reference in the XML to resolve. 'nosuch' is
  // left out of it, so three object children yield two entries.
  mining::world::ObjectInfo::loadInfo(rt::make<mining::world::ObjectInfo>(rt::String("tail"), 5, nullptr));
  rt::Ref<EnemyInfo> d = def("",
                             "<object id='tail'/><object id='nosuch'/><object name='horn'/>"
                             "<target id='deer'/><target id='sheep'/>"
                             "<lootSet><loot id='nosuch_item'/></lootSet>"
                             "<lootSet><loot id='ore' count='3'/></lootSet>");
  ASSERT_TRUE(d->subobjects);
  ASSERT_EQ(d->subobjects->length(), 2);
  EXPECT_EQ(d->subobjects->get(0)->id.std(), "tail");
  EXPECT_TRUE(rt::as<mining::world::BasicObjectInfo>(d->subobjects->get(1)));  // inline definition
  EXPECT_TRUE(traced("No Object found: nosuch"));
  ASSERT_TRUE(d->attack_ids);
  EXPECT_TRUE(d->attack_ids->exists(rt::String("deer")));
  EXPECT_TRUE(d->attack_ids->exists(rt::String("sheep")));
  EXPECT_FALSE(d->attack_ids->exists(rt::String("wolf")));
  ASSERT_EQ(d->loot->length(), 2);
  // The first loot set names an unregistered item and contributes nothing, so the iterator moves
  // on to the second set and ends after its single stack.
  rt::Ref<mining::enemy::LootIterator> it = d->getLoot(nullptr);
  ASSERT_TRUE(it->hasNext());
  rt::Ref<mining::item::ItemXmlCt> got = it->next();
  EXPECT_EQ(got->item->id.std(), "ore");
  EXPECT_EQ(got->count, 3);
  EXPECT_FALSE(it->hasNext());
  // Each stack handed out is the taker's own: spending it leaves the table whole.
  got->count = 0;
  EXPECT_EQ(d->getLoot(nullptr)->next()->count, 3);

  rt::Ref<EnemyInfo> bare = def("");
  // Absent children leave subobjects and attack_ids null, but loot is an empty array and getLoot
  // still returns an iterator that can be asked.
  EXPECT_FALSE(bare->subobjects);
  EXPECT_FALSE(bare->attack_ids);
  EXPECT_EQ(bare->loot->length(), 0);
  EXPECT_FALSE(bare->getLoot(nullptr)->hasNext());
}

TEST_F(EnemyInfoTest, ACaptureFlagsTheCaptureNameForThisGamesPlayer) {
  struct Case {
    const char* attrs;
    const char* flag;
  };
  const Case cases[] = {{"trapped='A'", "capture.beast"}, {"trapped='A' captureId='wild_beast'", "capture.wild_beast"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    rt::Ref<mining::Player> me = local();
    // The script prints this.id, so the trace reads "captured beast" in both cases, even where
    // captureId changes the name of the flag.
    rt::Ref<EnemyInfo> d = def(c.attrs, "<onCapture><action>trace(\"captured \" + this.id)</action></onCapture>");
    model_test::traces().clear();
    // Power 2 reaches the trapped entry of power 1. Besides returning the item, this call sets the
    // player's flag and runs the script.
    rt::Ref<mining::item::ItemInfo> got = d->onCapture(2, nullptr);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->id.std(), "A");
    EXPECT_TRUE(me->getFlag(rt::String(c.flag)));
    EXPECT_TRUE(traced("captured beast"));
  }
}

}  // namespace

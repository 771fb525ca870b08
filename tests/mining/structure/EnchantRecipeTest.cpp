// Recipe stones: the announcement text, learning into the list "addTo"
// names (after the dialogue, once), the recipe from the placement, the
// record and upgrades with their "update_recipe" events, and the event
// scripts' "learnRecipe".

#include "mining/structure/EnchantRecipe.hpp"

#include <initializer_list>
#include <utility>

#include "mining/State.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "mining/structure/support/SlotRecords.hpp"

using namespace model_test;
using mining::item::ItemInfo;
using mining::structure::EnchantRecipe;
using mining::item::Recipe;
using mining::structure::Structure;
using mining::ui::DialogueBox;
using objects_test::structureInfo;

namespace {

class EnchantRecipeTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    Structure::resetIds();
    for (const char* text : {"<item id='gem'/>", "<item id='iron'/>", "<item id='sword'/>"})
      ItemInfo::add(rt::make<ItemInfo>(view(text)));
    orvex::common::Lang::loadLanguage(
        *element("<lang id='en'><section id='item.names'><text id='gem'>Gem</text><text id='sword'>Sword</text>"
                 "</section><section id='stone'><text id='learn'>Make {creates} from {enchant}: {items}</text>"
                 "</section></lang>"),
        rt::String("data/"));
    orvex::common::Lang::setLang(rt::String("en"));
    player = local();
    app->state = player->state;
    field->addObject(player);
    DialogueBox::open = nullptr;
    sword = recipe("sword_recipe", "sword", {{"gem", 1}, {"iron", 3}});
  }
  void TearDown() override {
    player = nullptr;
    sword = nullptr;
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<ItemInfo> item(const char* id) { return ItemInfo::_get(rt::String(id)); }
  static rt::Ref<Recipe> recipe(const char* id, const char* creates,
                                std::initializer_list<std::pair<const char*, int>> needs) {
    auto r = rt::make<Recipe>(rt::String(id));
    for (const auto& [need, count] : needs) r->requires_->push(mining::npc::Requirement::createItem(item(need), count));
    if (creates) r->creates = rt::make<mining::item::ItemValueCt>(item(creates), 1, 0, rt::String(), true);
    Recipe::addRecipe(r);
    return r;
  }
  rt::Ref<EnchantRecipe> stone(const std::string& attrs = "message='stone.learn' addTo='\"altar\"'",
                               const std::string& inner = "") {
    auto s = rt::cast<EnchantRecipe>(
        structureInfo("<structure id='stone' type='enchantRecipe' width='32' height='32' " + attrs + ">" + inner +
                      "</structure>")
            ->create(0, 0));
    s->addEventListener(EnchantRecipe::UPDATE_RECIPE, rt::fn([this](rt::Ref<rt::Event>) { ++recipeEvents; }));
    return s;
  }
  bool learned(const char* list, const rt::Ref<Recipe>& r) { return player->state->hasRecipe(rt::String(list), r); }
  static size_t boxes() { return DialogueBox::open ? static_cast<size_t>(DialogueBox::open->length()) : 0; }

  rt::Ref<mining::Player> player;
  rt::Ref<Recipe> sword;
  int recipeEvents = 0;
};

TEST_F(EnchantRecipeTest, TheAnnouncementShowsTheEnchantTheResultAndAnIconPerUnit) {
  const rt::String text = EnchantRecipe::announcement(rt::String("Make {creates} from {enchant}: {items}"), sword);
  EXPECT_EQ(text.std(), "Make [color=770000][icon=sword] Sword[/color] from [color=770000][icon=gem] Gem[/color]: "
                            "[icon=gem][icon=iron][icon=iron][icon=iron]");
  // Missing parts stay empty.
  rt::Ref<Recipe> bare = recipe("bare", nullptr, {});
  EXPECT_EQ(EnchantRecipe::announcement(rt::String("<{enchant}|{creates}|{items}>"), bare), rt::String("<||>"));
}

TEST_F(EnchantRecipeTest, OperatingLearnsAfterTheDialogueOnce) {
  rt::Ref<EnchantRecipe> s = stone("message='stone.learn' addTo='\"altar\"'",
                                   "<addRecipe><action>trace(\"learned\")</action></addRecipe>");
  s->set_recipe(sword);
  s->onOperate(player);
  ASSERT_EQ(boxes(), 1u);
  EXPECT_FALSE(learned("altar", sword));
  frame(11);  // the box slides in (a framed box ignores closing meanwhile)
  DialogueBox::open->get(0)->close();
  frame(12);  // it slides out, then its callback runs
  EXPECT_TRUE(learned("altar", sword));
  EXPECT_EQ(areatest::AreaFixture::loggedCount("learned"), 1u);

  // Again: the dialogue shows, the list already holds it, the event does not run.
  s->onOperate(player);
  ASSERT_EQ(boxes(), 1u);  // the first one closed
  frame(11);  // the box slides in (a framed box ignores closing meanwhile)
  DialogueBox::open->get(0)->close();
  frame(12);  // it slides out, then its callback runs
  EXPECT_EQ(areatest::AreaFixture::loggedCount("learned"), 1u);
}

TEST_F(EnchantRecipeTest, WithoutMessageTheRecipeIsLearnedAtOnceAndWithoutAddToNever) {
  struct Case {
    const char* attrs;
    const char* list;
    bool learns;
  } cases[] = {
      {"addTo='\"forge\"'", "forge", true},               // no message: at once, no dialogue
      {"message='stone.nothing' addTo='\"kiln\"'", "kiln", true},  // a message naming no text: the same
      {"message='stone.learn'", "altar", false},          // no addTo: nothing learned
      {"addTo='null'", "null", false},                    // addTo giving null: nothing
  };
  for (const Case& c : cases) {
    DialogueBox::open = nullptr;
    rt::Ref<EnchantRecipe> s = stone(c.attrs);
    s->set_recipe(sword);
    s->onOperate(player);
    if (boxes()) DialogueBox::open->get(0)->close();
    EXPECT_EQ(learned(c.list, sword), c.learns) << c.attrs;
  }
  // A player in no area or a stone without recipe: nothing at all.
  rt::Ref<EnchantRecipe> s = stone();
  DialogueBox::open = nullptr;
  s->onOperate(player);
  EXPECT_EQ(boxes(), 0u);
  auto add = rt::fn([](rt::Ref<rt::Object>) { ADD_FAILURE() << "nothing should be learned"; });
  EXPECT_EQ(EnchantRecipe::_addRecipe(remote(), sword, add, rt::String()), EnchantRecipe::NOTHING);
  EXPECT_EQ(EnchantRecipe::_addRecipe(player, nullptr, add, rt::String()), EnchantRecipe::NOTHING);
  EXPECT_EQ(boxes(), 0u);
}

TEST_F(EnchantRecipeTest, ThePlacementNamesTheRecipe) {
  rt::Ref<EnchantRecipe> plain = stone();
  plain->loadXML(view("<structure recipe='sword_recipe'/>"), nullptr);
  EXPECT_EQ(plain->recipe.get(), sword.get());
  EXPECT_EQ(recipeEvents, 1);

  auto vars = orvexfl::events::EventHandler::createVariables();
  vars->set(rt::String("which"), rt::Dynamic(rt::String("sword_recipe")));
  rt::Ref<EnchantRecipe> scripted = stone();
  scripted->loadXML(view("<structure recipe='which'/>"), vars);
  EXPECT_EQ(scripted->recipe.get(), sword.get());

  rt::Ref<EnchantRecipe> missing = stone();
  missing->loadXML(view("<structure recipe='lost_recipe'/>"), nullptr);
  EXPECT_FALSE(missing->recipe);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("No Recipe found: lost_recipe"));
}

TEST_F(EnchantRecipeTest, TheRecordAndUpgradesCarryTheRecipe) {
  rt::Ref<EnchantRecipe> s = stone();
  RecordWriter none;
  none.u16(0xFFFF);
  EXPECT_EQ(structuretest::save(s), structuretest::framed("stone", none).bytes);

  s->set_recipe(sword);
  RecordWriter some;
  some.name("sword_recipe");
  EXPECT_EQ(structuretest::save(s), structuretest::framed("stone", some).bytes);

  RecordWriter w = structuretest::framed("stone", some);
  w.end();
  auto got = structuretest::load(w, 80);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(rt::as<EnchantRecipe>(got[0])->recipe.get(), sword.get());

  // An id no longer registered: no recipe, reported; operating then does nothing.
  RecordWriter gone;
  gone.name("lost_recipe");
  RecordWriter g = structuretest::framed("stone", gone);
  g.end();
  auto lost = structuretest::load(g, 80);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_FALSE(rt::as<EnchantRecipe>(lost[0])->recipe);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("No Recipe found: lost_recipe"));
  lost[0]->onOperate(player);
  EXPECT_EQ(boxes(), 0u);

  // Upgrades take the recipe over; the event only when it differs.
  rt::Ref<EnchantRecipe> next = stone();
  recipeEvents = 0;
  next->upgradeFrom(s);
  EXPECT_EQ(next->recipe.get(), sword.get());
  EXPECT_EQ(recipeEvents, 1);
  next->upgradeFrom(s);
  EXPECT_EQ(recipeEvents, 1);
}

TEST_F(EnchantRecipeTest, TheScriptFunctionLearnsForTheLocalPlayer) {
  auto vars = orvexfl::events::EventHandler::createVariables();
  ASSERT_TRUE(vars->exists(rt::String("learnRecipe")));
  vars->set(rt::String("done"), rt::Dynamic(rt::fn([this]() { notes.push_back("done"); })));
  vars->set(rt::String("r"), rt::Dynamic(sword));
  orvexfl::events::EventHandler::_execute(rt::String("learnRecipe(r, 'scroll', 'stone.learn', done)"), vars);
  ASSERT_EQ(boxes(), 1u);
  EXPECT_FALSE(learned("scroll", sword));
  frame(11);  // the box slides in (a framed box ignores closing meanwhile)
  DialogueBox::open->get(0)->close();
  frame(12);  // it slides out, then its callback runs
  EXPECT_TRUE(learned("scroll", sword));
  EXPECT_EQ(notes, (std::vector<std::string>{"done"}));

  // By id, without a text: at once.
  rt::Dynamic r = orvexfl::events::EventHandler::_execute(rt::String("learnRecipe('sword_recipe', 'tome', null, null)"), vars);
  EXPECT_EQ(r.toInt(), EnchantRecipe::SHOWN);
  EXPECT_TRUE(learned("tome", sword));
}

}  // namespace

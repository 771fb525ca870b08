// The player's face to scripts: fields listed in order, writes converted to
// the field's type, unknown names refused, the statics and creation by name.
#include "mining/Player.hpp"
#include "mining/support/ModelFixture.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using namespace model_test;
using mining::Player;
using mining::PlayerInfo;

namespace {

// Each test gets a fresh player built from a definition that carries just an id and a stamina of
// 5. The player is made without a state or coordinates, then read and written by name through
// self(), or through the class object that cls() returns.
class PlayerNamesTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    type = rt::make<PlayerInfo>(view(R"(<player id="hero" stamina="5"/>)"));
    player = rt::make<Player>(nullptr, type, rt::Dynamic(), rt::Dynamic());
  }
  rt::Dynamic self() const { return rt::Dynamic(player); }
  static const rt::ClassInfo& cls() { return Player::__staticClass(); }
  rt::Ref<PlayerInfo> type;
  rt::Ref<Player> player;
};

// The order is part of the contract, so a field added to Player needs its name at the same place
// in this table and a new total below.
TEST_F(PlayerNamesTest, FieldsListInDeclarationOrderThenTheBases) {
  const std::vector<rt::String> names = rt::Reflect::fields(self());
  const char* own[] = {"areas", "location", "vehicle", "prevLocation", "prevX", "prevY", "familiar", "slideX",
                       "slideY", "_offsetY", "entry", "__flags", "__x", "__y", "__familiar_flags", "__familiar_x",
                       "__familiar_y", "stamina", "stats", "capacity", "eq_oxygen", "experience", "skills", "oxygen",
                       "inventory", "equipment", "shield", "stickyItems", "storehouseInventory", "storage", "flight",
                       "identify", "vanity", "hidden", "viewHidden", "viewHiddenEq", "seen_items", "max_depth",
                       "colors", "offsets", "showHair", "difficulty", "state", "locateNPC", "__ban_data",
                       "currencyIcon", "currencyValue", "modal", "__adjust_max", "firingQuestComplete", "_flight",
                       "_pump", "staminaWarning", "oxygenWarning", "currentStorehouse", "gui", "hotkeys", "abilities",
                       "warning", "structure", "object", "overObjects", "overStructure", "mutex", "addMultipleItems",
                       "paused", "channel", "__location_id"};
  // Catches a slip in the table itself: a missing comma joins two neighbouring literals, which
  // would give 67 names.
  ASSERT_EQ(std::size(own), 68u);
  // Stops the test here if the list is too short, since the loop below indexes names up to the
  // table's size.
  ASSERT_GT(names.size(), std::size(own));
  for (size_t i = 0; i < std::size(own); ++i) EXPECT_EQ(names[i].std(), own[i]) << i;
  // Then the world object bases' own names.
  const std::vector<rt::String> base = rt::Reflect::fields(rt::Dynamic(rt::make<mining::world::TooltipObject>()));
  // The bases' names come from a bare TooltipObject, so a field added to a base needs no change
  // here. The exact sum also rules out extra or repeated names.
  ASSERT_EQ(names.size(), std::size(own) + base.size());
  for (size_t i = 0; i < base.size(); ++i) EXPECT_EQ(names[std::size(own) + i], base[i]);
}

TEST_F(PlayerNamesTest, WritesConvertToTheFieldsType) {
  // The cases run in order on one player, so each write starts from what the last one left.
  // Stamina is -12 when the string "30" arrives, so reading 0 afterwards shows that the string was
  // stored as 0 and not ignored. Numbers drop their fraction toward zero, text is not parsed, and
  // an object of another class is stored as null.
  struct Case {
    const char* field;
    rt::Dynamic value;
    rt::Dynamic stored;
  } cases[] = {
      {"stamina", rt::Dynamic(12.7), rt::Dynamic(12)},
      {"stamina", rt::Dynamic(-12.7), rt::Dynamic(-12)},
      {"stamina", rt::Dynamic(rt::String("30")), rt::Dynamic(0)},
      {"experience", rt::Dynamic(true), rt::Dynamic(1)},
      {"__location_id", rt::Dynamic(), rt::Dynamic(0)},
      {"staminaWarning", rt::Dynamic(rt::String("yes")), rt::Dynamic(false)},
      {"__adjust_max", rt::Dynamic(2.5), rt::Dynamic(true)},
      {"location", rt::Dynamic(3), rt::Dynamic(rt::String("3"))},
      {"currencyIcon", rt::Dynamic(), rt::Dynamic()},
      {"skills", rt::Dynamic(rt::make<mining::Stats>()), rt::Dynamic()},
      {"addMultipleItems", rt::Dynamic(7), rt::Dynamic(7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    rt::Reflect::setField(self(), rt::Atom(c.field), c.value);
    // Compared as Dynamic values read back by name, so the getter is tested together with the
    // setter.
    EXPECT_EQ(rt::Reflect::field(self(), rt::Atom(c.field)), c.stored);
  }
  // Lists and maps: a list of other values becomes strings; a map of the
  // wrong key kind or a non-object is refused.
  auto list = rt::make<rt::DynArray>();
  // The number becomes the text "1", while the null beside it stays a null string and does not
  // turn into text.
  list->push(rt::Dynamic(1));
  list->push(rt::Dynamic());
  rt::Reflect::setField(self(), rt::Atom("hotkeys"), rt::Dynamic(list));
  ASSERT_TRUE(player->hotkeys);
  EXPECT_EQ(player->hotkeys->get(0).std(), "1");
  EXPECT_TRUE(player->hotkeys->get(1).isNull());
  auto seen = rt::make<rt::DynStringMap>();
  seen->set("gem", rt::Dynamic(true));
  rt::Reflect::setField(self(), rt::Atom("seen_items"), rt::Dynamic(seen));
  ASSERT_TRUE(player->seen_items);
  EXPECT_TRUE(player->seen_items->get("gem"));
  // This map has string keys and was accepted for seen_items just above. Here the write throws
  // nothing and the field reads as empty.
  rt::Reflect::setField(self(), rt::Atom("abilities"), rt::Dynamic(seen));
  EXPECT_FALSE(player->abilities);
  rt::Reflect::setField(self(), rt::Atom("flight"), rt::Dynamic(5));
  EXPECT_FALSE(player->flight);
}

TEST_F(PlayerNamesTest, AnUnknownNameReadsNullAndCannotBeWritten) {
  EXPECT_TRUE(rt::Reflect::field(self(), rt::Atom("no_such_field")).isNull());
  try {
    // Reading an unknown name is quiet, but writing one throws, and the message carries the name
    // that was asked for.
    rt::Reflect::setField(self(), rt::Atom("no_such_field"), rt::Dynamic(1));
    FAIL() << "the write went through";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), "Invalid field:no_such_field");
  }
  // A base's name is answered by the base.
  rt::Reflect::setField(self(), rt::Atom("info"), rt::Dynamic());
  // The qualified name reads the field that Object declares, so this checks the base's own
  // storage.
  EXPECT_FALSE(player->mining::world::Object::info);
}

TEST_F(PlayerNamesTest, MethodsReadAsCallablesBoundToThePlayer) {
  rt::Dynamic getOwner = rt::Reflect::field(self(), rt::Atom("getOwner"));
  ASSERT_TRUE(getOwner.as<rt::Function>());
  // The call passes no arguments and still returns this player, so the receiver was bound when the
  // method was read.
  EXPECT_EQ(rt::callFunction(getOwner, {}).object(), player.get());
  // A static method is read from the class object, not from a player.
  rt::Dynamic parse = cls().value()->__get(rt::Atom("parseShowHair"), false);
  EXPECT_EQ(rt::callFunction(parse, {rt::Dynamic(rt::String("false")), rt::Dynamic(0)}), rt::Dynamic(100));
}

TEST_F(PlayerNamesTest, SettingsAreStaticsByNameButTheConstantsAreNot) {
  rt::Ref<rt::Object> statics = cls().value();
  // Needs PVP to be false still when the test starts, as the write below is checked as a change.
  EXPECT_EQ(statics->__get(rt::Atom("PVP"), false), rt::Dynamic(false));
  // Statics convert like fields: 1 becomes true, null becomes false for AUTO_HEAL, and 2.9 becomes
  // 2 for AUTO_COLLECT.
  statics->__set(rt::Atom("PVP"), rt::Dynamic(1), false);
  EXPECT_TRUE(Player::PVP);
  EXPECT_EQ(statics->__get(rt::Atom("PVP"), false), rt::Dynamic(true));
  statics->__set(rt::Atom("AUTO_HEAL"), rt::Dynamic(), false);
  EXPECT_FALSE(Player::AUTO_HEAL);
  statics->__set(rt::Atom("AUTO_COLLECT"), rt::Dynamic(2.9), false);
  EXPECT_EQ(Player::AUTO_COLLECT, 2);
  // These names exist for C++ code but must not be found by name. The next list mixes settings and
  // static methods that must be.
  for (const char* hidden : {"CHANGE_STAMINA", "HOTKEYS", "WALL", "EXP_BASE"})
    EXPECT_FALSE(statics->__has(rt::Atom(hidden))) << hidden;
  for (const char* shown : {"FISHING_SPOT", "WATER_EXIT", "getDefaults", "filterLum", "STOREHOUSE_PRIORITY"})
    EXPECT_TRUE(statics->__has(rt::Atom(shown))) << shown;
}

TEST_F(PlayerNamesTest, CreationByName) {
  const rt::ClassInfo& c = cls();
  auto state = rt::make<mining::State>();
  // State and type come first, then x and y. Leaving out the last two gives 0 for both, and
  // stamina 5 comes from the definition.
  rt::Dynamic args[] = {rt::Dynamic(state), rt::Dynamic(type)};
  rt::Ref<Player> made = rt::as<Player>(c.create(rt::Args(args, 2)));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->state, state);
  EXPECT_EQ(made->__x, 0);
  EXPECT_EQ(made->__y, 0);
  EXPECT_EQ(made->stamina, 5);
  // Another class in the state's place counts as none: a new state.
  rt::Dynamic wrong[] = {rt::Dynamic(rt::make<mining::Stats>()), rt::Dynamic(type), rt::Dynamic(32.9), rt::Dynamic(-16)};
  // Coordinates convert as field writes do, so 32.9 is stored as 32 and -16 stays as it is.
  made = rt::as<Player>(c.create(rt::Args(wrong, 4)));
  ASSERT_TRUE(made && made->state);
  EXPECT_EQ(made->__x, 32);
  EXPECT_EQ(made->__y, -16);
  // Without a player type there is nothing to build.
  rt::Dynamic typeless[] = {rt::Dynamic(state), rt::Dynamic(7)};
  try {
    // The 7 is no PlayerInfo, so creation has to throw and not return a half-built player. The
    // check below matches part of the message, which leaves the rest free to change.
    c.create(rt::Args(typeless, 2));
    FAIL() << "a player was made without a type";
  } catch (const rt::Throw& t) {
    EXPECT_NE(t.value().toString().std().find("without a player type"), std::string::npos);
  }
  // Blank: nothing of construction runs.
  rt::Ref<Player> blank = rt::as<Player>(c.createEmpty());
  ASSERT_TRUE(blank);
  // A normal player has these objects from its constructor. In a blank one the references are null
  // and the plain numbers and flags below are zero.
  EXPECT_FALSE(blank->mutex || blank->stats || blank->storage || blank->capacity);
  EXPECT_EQ(blank->__flags, 0);
  EXPECT_EQ(blank->__location_id, 0);
  EXPECT_FALSE(blank->staminaWarning);
  EXPECT_TRUE(blank->currencyIcon.isNull());
}

}  // namespace

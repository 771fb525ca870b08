// The equipment windows over a dressed player: slot rows and what they draw,
// the slots listed (locked ones left out), equipping and unequipping through
// the window's statics (with the "equip" sound, nothing duplicated or lost),
// the action menu of a worn item, the attack and flight bits, the item choice
// from the inventory, the vanity rows of the player's window, focus moved
// across the rows by the controller, and what closing leaves alive.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "controls/ItemHandler.hpp"
#include "mining/MyController.hpp"
#include "mining/familiar/FamiliarHandler.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/XmlPath.hpp"
#include "mining/State.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Storage.hpp"
#include "mining/support/EquipFixture.hpp"
#include "mining/support/RecordingText.hpp"
#include "mining/support/StageKeys.hpp"
#include "platform/app/Gamepad.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/EquipmentSlotRenderer.hpp"
#include "mining/ui/EquipmentSlotRendererListButton.hpp"
#include "mining/ui/EquipmentWindow.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/CharacterPanel.hpp"
#include "mining/ui/PlayerEquipment.hpp"
#include "mining/ui/PlayerEquipmentVanitySlots.hpp"
#include "mining/ui/SkillWindow.hpp"
#include "mining/ui/StatsWindow.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/WeightInventoryWindow.hpp"
#include "mining/ui/VanityEquip.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/ClassInfo.hpp"
#include "support/LiveCensus.hpp"
#include "support/ThrownText.hpp"

namespace {

using mining::ui::EquipmentSlotRenderer;
using mining::ui::EquipmentWindow;
using mining::ui::PlayerEquipment;
using Row = mining::ui::_EquipmentSlotRenderer::ListButton;
using DisplayObject = platform::display::DisplayObject;
using Container = platform::display::DisplayObjectContainer;

// A row handler that records what its rows report.
class Recorder : public rt::Object, public controls::ItemHandler {
 public:
  RT_CLASS(Recorder)
  std::vector<std::string> calls;
  bool enabled = true;
  void onSelect(const rt::Dynamic& d) override { calls.push_back("select " + name(d)); }
  void onHover(const rt::Dynamic& d) override { calls.push_back("hover " + name(d)); }
  bool isEnabled(const rt::Dynamic&) override { return enabled; }
  static std::string name(const rt::Dynamic& d) { return d.isNull() ? "-" : d.toString().std(); }
};

// The player's own slots beside the fixture's: a familiar slot, a slot
// locked behind a flag, and empty-slot looks (a picture, a literal text).
constexpr const char* kExtraSlots =
    "<slot id='familiar' priority='1'/><slot id='cape' priority='1' flag='cape_unlocked'/>"
    "<slot id='ring' priority='0' noneItem='ring_shadow'/><slot id='belt' priority='0' none='equipment.no_familiar'>"
    "<action>setFlag('belt_seen', true)</action></slot>"
    "<slot id='gloves' priority='0' noneItem='ghost_glove'/>";

class EquipmentWindowTest : public equiptest::EquipFixture {
 protected:
  void SetUp() override {
    EquipFixture::SetUp();
    for (const char* f : {"equipment.xml", "crops.xml", "farms.xml", "pens.xml"}) loadTexts(f);
    looks_.emplace();
    if (!controls::Controller::instance)
      controller_ = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
    fresh(kExtraSlots);
    sword = def("<item id='sword' type='none' slot='weapon'><action id='equip'/></item>");
    axe = def("<item id='axe' type='none' slot='weapon'><action id='equip'/></item>");
    helm = def("<item id='helm' type='none' slot='head'><action id='equip'/></item>");
    hat = def("<item id='hat' type='none' slot='vanity_head'><action id='equip'/></item>");
    shadow = def("<item id='ring_shadow' type='none'/>");
    cursed = def("<item id='cursed_ring' type='none' slot='ring' unequip='false'><action id='rename'/></item>");
    tonic = def("<item id='tonic' type='none' slot='belt'><action id='use' consume='true'/></item>");
    bow = def("<item id='bow' type='none' slot='weapon' enableAttack='true'><action id='equip'/><action id='rename'/></item>");
    pet = def("<item id='pet_stone' type='none' slot='any'><action id='equip'/><familiar id='wisp'/></item>");
  }
  void TearDown() override {
    orvexfl::adv::AdvApp::shiftDown = false;
    PlayerEquipment::opened = nullptr;
    mining::ui::ItemList::opened = nullptr;
    orvexfl::adv::sound::Sound::sound = nullptr;
    mining::familiar::FamiliarType::reset();
    for (const rt::Ref<DisplayObject>& w : windows<DisplayObject>()) orvexfl::OrvexFL::remove(w);
    orvexfl::WindowCount::window_ct = 0;
    controller_ = nullptr;
    looks_.reset();
    EquipFixture::TearDown();
  }

  rt::Ref<PlayerEquipment> open() {
    auto w = rt::make<PlayerEquipment>(rt::Ref<rt::Object>(player), rt::Ref<rt::Object>(mining::Main::getContainer()));
    mining::Main::getContainer()->addDisplay(w, 2);
    frame(12);
    return w;
  }
  // The windows on the container's layers, of one kind, in the order shown.
  template <class T>
  static std::vector<rt::Ref<T>> windows() {
    std::vector<rt::Ref<T>> out;
    rt::Ref<Container> box = mining::Main::getContainer();
    for (int32_t l = 0; box && l < box->get_numChildren(); ++l) {
      auto layer = rt::as<Container>(box->getChildAt(l));
      for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
        if (auto t = rt::as<T>(layer->getChildAt(i))) out.push_back(t);
    }
    return out;
  }
  // The slot rows of a list, "id" for normal rows and "~id" for compact ones.
  static std::vector<std::string> rowIds(const rt::Ref<EquipmentWindow>& w) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < w->list->list->get_numChildren(); ++i)
      if (auto r = rt::as<Row>(w->list->list->getChildAt(i))) out.push_back((r->compact ? "~" : "") + r->item.std());
    return out;
  }
  static rt::Ref<Row> rowOf(const rt::Ref<EquipmentWindow>& w, const std::string& id, bool compact = false) {
    for (int32_t i = 0; i < w->list->list->get_numChildren(); ++i)
      if (auto r = rt::as<Row>(w->list->list->getChildAt(i)); r && r->item.std() == id && r->compact == compact)
        return r;
    return nullptr;
  }
  // The texts drawn inside a sprite, depth first, joined by "|".
  static std::string texts(const rt::Ref<Container>& c) {
    std::string out;
    for (int32_t i = 0; c && i < c->get_numChildren(); ++i) {
      rt::Ref<DisplayObject> o = c->getChildAt(i);
      std::string line;
      bool leaf = false;
      if (auto t = rt::as<orvexfl::TextSprite>(o)) {
        line = t->text ? t->text->get().toString().std() : "";
        leaf = true;
      } else if (auto f = rt::as<minetest::RecordingText>(o)) {
        line = f->markup.std();
        leaf = true;
      } else if (auto m = rt::as<mining::ui::MyFormattedText>(o)) {
        line = m->markup.std();
        leaf = true;
      }
      if (leaf) {
        if (!line.empty()) out += (out.empty() ? "" : "|") + line;
        continue;
      }
      const std::string inner = texts(rt::as<Container>(o));
      if (!inner.empty()) out += (out.empty() ? "" : "|") + inner;
    }
    return out;
  }
  static rt::Ref<mining::item::ItemParent> entry(const rt::Ref<mining::item::ItemInfo>& info, const char* name = nullptr) {
    return rt::make<mining::item::ItemParent>(nullptr, info, 1, 0, name ? rt::String(name) : rt::String());
  }
  std::string worn(const char* slot) {
    rt::Ref<mining::item::Item> it = player->equipment->getItem(rt::String(slot));
    return it ? it->info->id.std() : "-";
  }
  // The ids of the action menu open on top, or nothing.
  static std::vector<std::string> menu() {
    std::vector<std::string> out;
    auto all = windows<mining::ui::Choice>();
    if (all.empty()) return out;
    for (const rt::Dynamic& d : all.back()->ids->items()) out.push_back(d.toString().std());
    return out;
  }
  static void tap(const char* action, rt::Atom kind = controls::Controller::TAP) {
    controls::Controller::instance->dispatchEvent(rt::make<controls::CEvent>(kind, rt::String(action)));
  }

  rt::Ref<mining::item::ItemInfo> sword, axe, helm, hat, shadow, cursed, tonic, bow, pet;

 private:
  std::optional<model_test::PlainButtonLooks> looks_;
  rt::Ref<rt::Object> controller_;
};

TEST_F(EquipmentWindowTest, SlotRowsDrawWhatTheSlotHolds) {
  auto other = rt::make<Recorder>();
  auto custom = rt::make<orvex::common::mutables::Mutable>();
  custom->set(rt::Dynamic(rt::String("Bare")));
  struct Case {
    const char* what;
    const char* slot;
    std::function<void()> dress;
    bool enabled, compact, customNone;
    std::string drawn;
    double alpha;
  };
  const std::vector<Case> cases = {
      {"worn", "weapon", [&] { wear("weapon", item(sword, "Edge")); }, true, false, false, "Weapon|Edge", 1},
      {"not enabled", "weapon", [&] { wear("weapon", item(sword, "Edge")); }, false, false, false, "Weapon|Edge", 0.5},
      // A slot that borrows another's item shows it dimmed.
      {"borrowed", "shield",
       [&] {
         wear("weapon", item(axe, "Chopper"));
         player->equipment->getUsed(rt::String("shield"))->set(rt::Dynamic(rt::String("weapon")));
       },
       true, false, false, "Shield|Chopper", 0.5},
      {"none picture", "ring", [] {}, true, false, false, "", 1},
      {"none text", "belt", [] {}, true, false, false, "No familiar", 1},
      {"default none", "feet", [] {}, true, false, false, "Feet|None", 1},
      // A picture that names no item is logged and the default text drawn.
      {"missing picture", "gloves", [] {}, true, false, false, "None", 1},
      // A custom none text wins over the slot definition's looks.
      {"custom none", "ring", [] {}, true, false, true, "Bare", 1},
      {"compact empty", "feet", [] {}, true, true, false, "-", 0.5},
      {"compact worn", "head", [&] { wear("head", item(helm)); }, true, true, false, "", 1},
      {"unknown slot", "wings", [] {}, true, false, false, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(kExtraSlots);
    c.dress();
    other->enabled = c.enabled;
    auto renderer = rt::make<EquipmentSlotRenderer>(rt::Ref<rt::Object>(other), player->equipment,
                                                    c.customNone ? custom : nullptr, c.compact);
    EXPECT_EQ(renderer->getWidth(), c.compact ? 16 : 80);
    EXPECT_EQ(renderer->getHeight(rt::Dynamic()), 21);  // the caption's line and a tile-high icon
    auto row = rt::as<Row>(renderer->create(rt::Dynamic(rt::String(c.slot)), 0, 0));
    ASSERT_TRUE(row);
    mining::Main::getContainer()->addChild(row);
    // The unknown slot has a caption but nothing inside.
    EXPECT_EQ(texts(row), c.drawn);
    if (std::string(c.slot) != "wings") { EXPECT_DOUBLE_EQ(row->info->get_alpha(), c.alpha); }
    EXPECT_EQ(row->info->get_numChildren() > 0, std::string(c.slot) != "wings");
    orvexfl::OrvexFL::remove(row);
  }
  EXPECT_TRUE(loggedLine("No Item found: ghost_glove"));
}

TEST_F(EquipmentWindowTest, RowsFollowTheirSlotAndTheShownNameAndReportTheSlotId) {
  auto handler = rt::make<Recorder>();
  auto renderer = rt::make<EquipmentSlotRenderer>(rt::Ref<rt::Object>(handler), player->equipment);
  auto row = rt::as<Row>(renderer->create(rt::Dynamic(rt::String("weapon")), 0, 0));
  mining::Main::getContainer()->addChild(row);
  EXPECT_EQ(texts(row->info), "None");
  rt::Ref<mining::item::Item> blade = item(sword, "Plain");
  wear("weapon", blade);
  EXPECT_EQ(texts(row->info), "Plain");
  blade->setName(rt::String("Keen"));
  EXPECT_EQ(texts(row->info), "Keen");
  row->onHover(true);
  row->onHover(false);
  EXPECT_TRUE(row->onClick());
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"hover weapon", "hover -", "select weapon"}));
  // Off the stage the row follows nothing.
  orvexfl::OrvexFL::remove(row);
  wear("weapon", nullptr);
  EXPECT_EQ(texts(row->info), "Keen");
}

TEST_F(EquipmentWindowTest, SlotsLockedByAFlagShowOnceItIsSet) {
  auto w = open();
  const std::vector<std::string> before = rowIds(w);
  EXPECT_EQ(before, (std::vector<std::string>{"pickaxe", "~pickaxe", "weapon", "~weapon", "shield", "~shield",
                                              "head", "~head", "body", "~body", "feet", "~feet", "familiar",
                                              "~familiar", "ring", "~ring", "belt", "~belt", "gloves", "~gloves", "vanity_head",
                                              "~vanity_head"}));
  w->close();
  frame(12);
  player->state->flags->set(rt::String("cape_unlocked"), true);
  auto again = open();
  const std::vector<std::string> after = rowIds(again);
  EXPECT_NE(std::find(after.begin(), after.end(), "cape"), after.end());
  EXPECT_EQ(after.size(), before.size() + 2);
  // The window keeps its height; the list scrolls.
  EXPECT_EQ(again->getHeight(), 118);
  EXPECT_EQ(again->getWidth(), again->getSlotsWidth() + 113);
}

TEST_F(EquipmentWindowTest, TheBaseWindowNeedsItsInformationPanel) {
  EXPECT_EQ(testsupport::failure([&] {
              rt::make<EquipmentWindow>(rt::Ref<rt::Object>(player),
                                        rt::Ref<rt::Object>(mining::Main::getContainer()));
            }),
            "abstract method, must override");
}

TEST_F(EquipmentWindowTest, ItemsFitASlotByTheirSlotAndHowTheyEquip) {
  auto gear = def("<item id='visor' type='none' slot='head' defense='1'><equipOn id='hero'/></item>");
  auto plain = def("<item id='pebble' type='none' slot='head'/>");
  auto loose = def("<item id='charm' type='none'><action id='equip'/></item>");
  struct Case {
    const char* equippable;
    const char* slot;
    rt::Ref<mining::item::ItemInfo> info;
    bool fits;
  };
  const std::vector<Case> cases = {
      {"hero", "weapon", sword, true},  {"hero", "head", sword, false},     {"hero", "head", gear, true},
      {"vanity", "head", gear, false},  {"hero", "head", plain, false},     {"hero", "head", loose, false},
      {"hero", "familiar", pet, true},  {"vanity", "familiar", pet, true},  {"hero", "head", nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EquipmentWindow::isSlot(rt::String(c.equippable), rt::String(c.slot), c.info), c.fits)
        << c.equippable << " " << c.slot << " " << (c.info ? c.info->id.std() : "null");
}

TEST_F(EquipmentWindowTest, ChangingASlotMovesItemsBetweenInventoryAndSlotWithTheEquipSound) {
  orvexfl::adv::sound::Sound::sound = rt::make<rt::StringMap<rt::String>>();
  orvexfl::adv::sound::Sound::sound->set(rt::String("equip"), rt::String("sfx/equip_click"));
  orvexfl::adv::sound::SoundManager::sound_cooldown = nullptr;
  auto w = open();
  give(sword, 1);
  give(axe, 1);
  EquipmentWindow::changeEquip(w, player, rt::String("weapon"), rt::Dynamic(entry(sword)));
  EXPECT_EQ(worn("weapon"), "sword");
  EXPECT_EQ(count(sword), 0);
  ASSERT_TRUE(orvexfl::adv::sound::SoundManager::sound_cooldown);
  EXPECT_TRUE(orvexfl::adv::sound::SoundManager::sound_cooldown->exists(rt::String("sfx/equip_click")));
  // The window was told of the changed slot: its pane shows the new item.
  EXPECT_EQ(w->last.get(), player->equipment->getItem(rt::String("weapon")).get());
  // Switching gives the old item back; emptying the slot too.
  EquipmentWindow::changeEquip(w, player, rt::String("weapon"), rt::Dynamic(entry(axe)));
  EXPECT_EQ(worn("weapon"), "axe");
  EXPECT_EQ(count(sword), 1);
  EXPECT_EQ(count(axe), 0);
  EquipmentWindow::changeEquip(nullptr, player, rt::String("weapon"), rt::Dynamic());
  EXPECT_EQ(worn("weapon"), "-");
  EXPECT_EQ(count(axe), 1);
  // An item the inventory does not hold is refused and nothing changes.
  EquipmentWindow::changeEquip(w, player, rt::String("head"), rt::Dynamic(entry(helm)));
  EXPECT_EQ(worn("head"), "-");
  EXPECT_EQ(count(helm), 0);
}

TEST_F(EquipmentWindowTest, TheActionMenuOffersWhatTheWornItemAllows) {
  mining::familiar::FamiliarType::loadFamiliar(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<familiar id='wisp'><attack id='zap'/></familiar>")),
                                 rt::String("data/")));
  struct Case {
    const char* what;
    const char* slot;
    rt::Ref<mining::item::ItemInfo> info;
    std::vector<std::string> menu;
    bool itemChoice;
  };
  const std::vector<Case> cases = {
      // Only "switch": the item choice opens at once.
      {"plain", "weapon", sword, {}, true},
      {"attack toggle", "weapon", bow, {"rename", "disable_attack", "switch", "common.remove"}, false},
      // One action and no way to take it off: the action (a rename prompt) runs at once.
      {"held in place", "ring", cursed, {}, false},
      {"one action", "belt", tonic, {"use", "switch", "common.remove"}, false},
      // The owner stands in no shown area: nothing to summon into.
      {"familiar slot", "familiar", pet, {"disable_attack", "switch", "common.remove"}, false},
      {"familiar elsewhere", "body", pet, {"disable_attack", "switch", "common.remove"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const rt::Ref<DisplayObject>& d : windows<DisplayObject>()) orvexfl::OrvexFL::remove(d);
    mining::ui::ItemList::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemList>>>();
    wear(c.slot, item(c.info));
    EquipmentWindow::selectSlot(player, rt::String(c.slot), nullptr);
    EXPECT_EQ(menu(), c.menu);
    EXPECT_EQ(worn(c.slot), c.info->id.std());  // nothing was taken off
    EXPECT_EQ(mining::ui::ItemList::opened->length(), c.itemChoice ? 1 : 0);
    EXPECT_EQ(windows<orvexfl::Window>().size(), 1u);  // one menu, choice or prompt
    wear(c.slot, nullptr);
  }
}

TEST_F(EquipmentWindowTest, AFamiliarInItsSlotIsSummonedIntoTheShownArea) {
  mining::familiar::FamiliarType::loadFamiliar(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<familiar id='wisp'/>")), rt::String("data/")));
  field->addObject(player);
  areatest::AreaFixture::giveView(field);
  wear("familiar", item(pet));
  wear("body", item(pet));
  // A familiar without attacks has no attack toggle, and elsewhere nothing
  // to summon: only "switch", so the item choice opens at once.
  EquipmentWindow::selectSlot(player, rt::String("body"), nullptr);
  EXPECT_TRUE(menu().empty());
  EXPECT_EQ(windows<mining::ui::ItemList>().size(), 1u);
  for (const rt::Ref<DisplayObject>& d : windows<DisplayObject>()) orvexfl::OrvexFL::remove(d);
  EquipmentWindow::selectSlot(player, rt::String("familiar"), nullptr);
  ASSERT_EQ(menu(), (std::vector<std::string>{"summon", "switch", "common.remove"}));
  // The item names no registered familiar: summoning it schedules a retry.
  field->hasO2 = true;
  player->familiar->familiar_check = -1;
  auto choice = windows<mining::ui::Choice>().back();
  frame(12);
  choice->onSelect(rt::Dynamic(rt::String("summon")));
  frame(12);
  EXPECT_GT(player->familiar->familiar_check, 900);
  field->renderer = nullptr;
}

TEST_F(EquipmentWindowTest, ASlotsScriptRunsBeforeItsChoice) {
  mining::ui::ItemList::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemList>>>();
  auto w = open();
  w->onSelect(rt::Dynamic(rt::String("belt")));
  EXPECT_TRUE(player->state->getFlag(rt::String("belt_seen")));
  EXPECT_EQ(mining::ui::ItemList::opened->length(), 1);
}

TEST_F(EquipmentWindowTest, TheInventoryKeyOpensTheInventoryOnceTheWindowHasClosed) {
  mining::ui::WeightInventoryWindow::opened = rt::make<rt::DynArray>();
  auto w = open();
  tap("inventory");
  EXPECT_EQ(mining::ui::WeightInventoryWindow::opened->length(), 0);  // not before the close has finished
  frame(12);
  EXPECT_FALSE(w->get_parent());
  EXPECT_EQ(mining::ui::WeightInventoryWindow::opened->length(), 1);
  mining::ui::WeightInventoryWindow::opened = nullptr;
}

TEST_F(EquipmentWindowTest, TogglesFlipOnlyTheirOwnBit) {
  wear("weapon", item(bow));
  auto state = player->equipment->getState(rt::String("weapon"));
  state->set(rt::Dynamic(2));
  EquipmentWindow::selectSlot(player, rt::String("weapon"), nullptr);
  ASSERT_EQ(menu(), (std::vector<std::string>{"rename", "disable_attack", "switch", "common.remove"}));
  auto choice = windows<mining::ui::Choice>().back();
  frame(12);  // slid in
  choice->onSelect(rt::Dynamic(rt::String("disable_attack")));
  frame(12);  // the menu runs its entry once it has closed
  EXPECT_EQ(state->get().toInt(), 3);
  EquipmentWindow::enableFlag(1, player, rt::String("weapon"), true);
  EXPECT_EQ(state->get().toInt(), 2);
  EquipmentWindow::enableFlight(player, rt::String("weapon"), true);
  EXPECT_EQ(state->get().toInt(), 0);
  EquipmentWindow::enableFlag(1, player, rt::String("nowhere"), false);  // unknown slots are left alone
  EXPECT_EQ(state->get().toInt(), 0);
}

TEST_F(EquipmentWindowTest, TheItemChoiceListsFittingItemsAndShiftRemovesAtOnce) {
  give(sword, 2);
  give(helm, 1);
  auto w = open();
  mining::ui::ItemList::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemList>>>();
  w->onSelect(rt::Dynamic(rt::String("weapon")));  // empty: the item choice
  ASSERT_EQ(mining::ui::ItemList::opened->length(), 1);
  auto list = mining::ui::ItemList::opened->get(0);
  EXPECT_EQ(list->title->get().toString().std(), "Weapon");
  std::vector<std::string> offered;
  for (const rt::Dynamic& r : list->rows()) {
    auto p = r.as<mining::item::ItemParent>();
    offered.push_back(p ? p->item->id.std() : "none");
  }
  EXPECT_EQ(offered, (std::vector<std::string>{"none", "sword"}));
  list->onSelect(list->rows()[1]);
  EXPECT_EQ(worn("weapon"), "sword");
  EXPECT_EQ(count(sword), 1);
  // With Shift held a worn item comes off without a menu.
  orvexfl::adv::AdvApp::shiftDown = true;
  EquipmentWindow::firstAction(player, rt::String("weapon"));
  EXPECT_EQ(worn("weapon"), "-");
  EXPECT_EQ(count(sword), 2);
  // ... unless it is held in place.
  wear("ring", item(cursed));
  EquipmentWindow::selectSlot(player, rt::String("ring"), nullptr);
  EXPECT_EQ(worn("ring"), "cursed_ring");
  EXPECT_EQ(mining::ui::ItemList::opened->length(), 1);
}

TEST_F(EquipmentWindowTest, FirstActionRenamesNothingAndOpensTheChoiceInstead) {
  mining::ui::ItemList::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemList>>>();
  auto tag = def("<item id='tag' type='none' slot='belt'><action id='rename'/><action id='use' consume='true'/></item>");
  wear("belt", item(tag));
  EXPECT_FALSE(EquipmentWindow::firstAction(player, rt::String("belt")));
  EXPECT_EQ(mining::ui::ItemList::opened->length(), 1);
  EXPECT_EQ(worn("belt"), "tag");
  // An empty slot does nothing.
  EXPECT_FALSE(EquipmentWindow::firstAction(player, rt::String("feet")));
  EXPECT_EQ(mining::ui::ItemList::opened->length(), 1);
}

TEST_F(EquipmentWindowTest, ThePaneFollowsTheHoveredSlotAndCoinPricesNeedRoomForCoins) {
  // Prices show only while some storage can hold coins, whatever is held.
  rt::Ref<mining::item::Storage> coins = player->getStorage(rt::String("coins"));
  coins->cached_max_value = 50;
  EXPECT_TRUE(open()->details->includeCost);
  coins->cached_max_value = 0;
  coins->cached_value = 5;
  auto w = open();
  EXPECT_FALSE(w->details->includeCost);
  rt::Ref<mining::item::Item> blade = item(sword);
  wear("weapon", blade);
  w->onHover(rt::Dynamic(rt::String("weapon")));
  EXPECT_EQ(w->details->getInfo().as<mining::item::Item>().get(), blade.get());
  EXPECT_TRUE(w->details->get_visible());
  blade->setName(rt::String("Keen"));
  EXPECT_EQ(w->details->getInfo().as<mining::item::Item>().get(), blade.get());
  w->onHover(rt::Dynamic());
  EXPECT_TRUE(w->details->getInfo().isNull());
  // Unremovable items are drawn dimmed.
  wear("ring", item(cursed));
  EXPECT_FALSE(w->isEnabled(rt::Dynamic(rt::String("ring"))));
  EXPECT_TRUE(w->isEnabled(rt::Dynamic(rt::String("feet"))));
  EXPECT_TRUE(w->isEnabled(rt::Dynamic()));
  EXPECT_DOUBLE_EQ(rowOf(w, "ring")->info->get_alpha(), 0.5);
}

// The character panel fills the information column, so the pane lies over
// the slot list, in the half away from the hovered row, for slot and vanity
// rows alike.
TEST_F(EquipmentWindowTest, ThePaneCoversNeitherTheCharacterPanelNorTheHoveredRow) {
  auto w = open();
  ASSERT_GE(w->rowSlots.size(), 6u);
  const double top = w->list->get_y(), bottom = top + w->list->viewportHeight;
  const double panelLeft = w->getSlotsWidth() - 1;
  for (size_t row : {size_t(0), size_t(5)}) {
    for (bool vanityRow : {false, true}) {
      const rt::Dynamic slot(w->rowSlots[row]);
      if (vanityRow) w->vanity->onHover(slot); else w->onHover(slot);
      const double y = w->details->get_y(), h = w->details->_height;
      EXPECT_LE(w->details->get_x() + EquipmentWindow::INFO_WIDTH, panelLeft) << row;
      const double rowTop = top + static_cast<double>(row) * mining::ui::EquipmentSlotRenderer::HEIGHT;
      const double rowBottom = rowTop + mining::ui::EquipmentSlotRenderer::HEIGHT;
      EXPECT_TRUE(y >= rowBottom || y + h <= rowTop) << row << " " << vanityRow << " pane " << y << "+" << h;
      EXPECT_DOUBLE_EQ(row == 0 ? y + h : y, row == 0 ? bottom : top) << row;
    }
  }
}

TEST_F(EquipmentWindowTest, VanityRowsEquipIntoTheVanitySlots) {
  give(hat, 1);
  auto w = open();
  auto vanity = w->vanity;
  // Only "vanity_head" has a vanity counterpart; the other vanity cells are blank.
  EXPECT_EQ(texts(rowOf(w, "vanity_head", true)->info), "-");
  EXPECT_EQ(rowOf(w, "weapon", true)->info->get_numChildren(), 0);
  vanity->onHover(rt::Dynamic(rt::String("vanity_head")));
  EXPECT_EQ(texts(w->details), "Looks only: what you wear here is seen instead of your gear, and gives nothing.");
  vanity->onSelect(rt::Dynamic(rt::String("weapon")));
  EXPECT_EQ(warnings, (std::vector<std::string>{"That slot has no looks."}));
  mining::ui::ItemList::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemList>>>();
  vanity->onSelect(rt::Dynamic(rt::String("vanity_head")));
  ASSERT_EQ(mining::ui::ItemList::opened->length(), 1);
  auto list = mining::ui::ItemList::opened->get(0);
  ASSERT_EQ(list->rows().size(), 2u);
  list->onSelect(list->rows()[1]);
  rt::Ref<mining::item::Item> looks = player->vanity->getItem(rt::String("vanity_head"));
  ASSERT_TRUE(looks);
  EXPECT_EQ(looks->info.get(), hat.get());
  EXPECT_EQ(worn("vanity_head"), "-");  // the equipment slot is untouched
  EXPECT_EQ(count(hat), 0);
  // The vanity handler stood in for the window: its pane shows the hat.
  EXPECT_EQ(w->details->getInfo().as<mining::item::Item>().get(), looks.get());
  EXPECT_EQ(w->object.get(), player.get());
  EXPECT_TRUE(vanity->isEnabled(rt::Dynamic(rt::String("vanity_head"))));
}

TEST_F(EquipmentWindowTest, TheStatisticsAndSkillButtonsNeedSomethingToShow) {
  // The buttons' labels. The skill button stands right-aligned 3 pixels inside the window, below it; the
  // statistics button below the last stat line when it fits above the experience row, else below the window
  // on the title tab's row, left of the tab: it never covers a row of the panel nor the HUD.
  auto buttons = [&](const rt::Ref<PlayerEquipment>& w) {
    std::vector<std::string> out;
    rt::Ref<mining::ui::CharacterPanel> panel;
    for (int32_t i = 0; i < w->get_numChildren(); ++i)
      if (auto p = rt::as<mining::ui::CharacterPanel>(w->getChildAt(i))) panel = p;
    for (int32_t i = 0; i < w->get_numChildren(); ++i)
      if (auto b = rt::as<mining::ui::TextButton>(w->getChildAt(i))) {
        out.push_back(b->text->text->get().toString().std());
        const bool stats = out.size() == 1;  // the statistics button comes first; every case with buttons has it
        const bool fits =
            panel && panel->stat_button_y + mining::ui::TextButton::getHeight() <= panel->bottom_rows_y;
        if (stats && !fits) {
          // On the title tab's row above the window's frame, at the x it had below the window (the navigation's
          // columns stay), ending 2 pixels before the tab.
          EXPECT_EQ(b->get_x(), w->getWidth() - 218) << out.back();
          EXPECT_EQ(b->getPos()->x, b->get_x()) << out.back();
          EXPECT_EQ(b->get_y(), std::floor(w->title->get_y() + (16 - b->getPos()->height) / 2 + 0.5)) << out.back();
          EXPECT_EQ(b->getPos()->y, b->get_y()) << out.back();
          EXPECT_LE(b->get_x() + b->getPos()->width, w->title->get_x() - 2) << out.back();
          continue;
        }
        const double x = w->getWidth() - 109;
        EXPECT_EQ(b->get_x(), x) << out.back();
        EXPECT_EQ(b->getPos()->x, x) << out.back();
        if (stats && fits) { EXPECT_EQ(b->get_y(), panel->stat_button_y); }
      }
    return out;
  };
  struct Case {
    const char* what;
    std::string inner;
    int32_t experience;
    size_t count;
  };
  const std::vector<Case> cases = {
      {"nothing", "", 500, 0},
      {"stats", "<stat id='luck'/>", 0, 1},
      {"hidden stats", "<stat id='luck' flag='lucky'/>", 0, 0},
      {"skills at level 0", "<skill id='dig' max='3'/>", 0, 0},
      {"skills", "<stat id='luck'/><skill id='dig' max='3'/>", 500, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(std::string(kExtraSlots) + c.inner);
    player->experience = c.experience;
    auto w = open();
    EXPECT_EQ(buttons(w).size(), c.count);
    w->close();
    frame(12);
  }
}

TEST_F(EquipmentWindowTest, TheButtonsOpenTheStatisticsAndSkillWindowsAboveTheEquipment) {
  fresh(std::string(kExtraSlots) + "<stat id='luck'/><skill id='dig' max='3'/>");
  player->experience = 500;
  auto w = open();
  w->viewStats();
  PlayerEquipment::allocateSkill(player);
  frame(12);
  EXPECT_EQ(windows<mining::ui::StatsWindow>().size(), 1u);
  EXPECT_EQ(windows<mining::ui::SkillWindow>().size(), 1u);
  EXPECT_TRUE(w->get_stage());  // it stays open beneath them
}

TEST_F(EquipmentWindowTest, TheControllerMovesTheFocusAcrossRowsAndClosesTheWindow) {
  wear("weapon", item(sword));
  auto w = open();
  ASSERT_TRUE(w->clickables->selected);
  auto focus = [&] {
    auto r = rt::as<Row>(w->clickables->selected);
    return r ? std::string(r->compact ? "~" : "") + r->item.std() : std::string("other");
  };
  const std::string first = focus();
  EXPECT_EQ(first, "pickaxe");
  tap("down");
  EXPECT_EQ(focus(), "weapon");
  // The pane follows the focus.
  EXPECT_EQ(w->details->getInfo().as<mining::item::Item>().get(),
            player->equipment->getItem(rt::String("weapon")).get());
  tap("right");
  EXPECT_EQ(focus(), "~weapon");
  tap("left");
  tap("select", controls::Controller::PRESS);
  // A sword has no action but its "equip": selecting opens the item choice.
  EXPECT_EQ(windows<mining::ui::ItemList>().size(), 1u);
  for (const rt::Ref<mining::ui::ItemList>& l : windows<mining::ui::ItemList>()) orvexfl::OrvexFL::remove(l);
  tap("equipment");
  frame(12);
  EXPECT_FALSE(w->get_parent());
}

TEST_F(EquipmentWindowTest, KeyboardAndGamepadMoveTheFocusAndEquip) {
  give(sword, 1);
  auto w = open();
  auto focus = [&] {
    auto r = rt::as<Row>(w->clickables->selected);
    return r ? std::string(r->compact ? "~" : "") + r->item.std() : std::string("other");
  };
  playertest::StageKeys keys;
  keys.keyDown(83);  // "down"
  keys.keyUp(83);
  EXPECT_EQ(focus(), "weapon");
  keys.keyDown(68);  // "right": the vanity cell beside it
  keys.keyUp(68);
  EXPECT_EQ(focus(), "~weapon");
  auto pad = platform::app::Gamepad::__connect(rt::String("pad"), rt::String("guid"));
  pad->__axis(0, -0.9);  // stick left: back onto the slot row
  pad->__axis(0, 0);
  EXPECT_EQ(focus(), "weapon");
  pad->__button(0, true);  // A: select, the empty slot's item choice
  pad->__button(0, false);
  auto lists = windows<mining::ui::ItemList>();
  ASSERT_EQ(lists.size(), 1u);
  frame(12);
  pad->__axis(1, 0.9);  // stick down: from "none" onto the sword
  pad->__axis(1, 0);
  pad->__button(0, true);
  pad->__button(0, false);
  frame(12);
  EXPECT_EQ(worn("weapon"), "sword");
  EXPECT_EQ(count(sword), 0);
  pad->__disconnect();
}

TEST_F(EquipmentWindowTest, ClosingTheWindowsLeavesNothingAlive) {
  give(sword, 1);
  auto once = [&] {
    auto w = open();
    w->onHover(rt::Dynamic(rt::String("weapon")));
    w->vanity->onHover(rt::Dynamic(rt::String("vanity_head")));
    w->onSelect(rt::Dynamic(rt::String("weapon")));
    for (const rt::Ref<mining::ui::ItemList>& l : windows<mining::ui::ItemList>()) {
      l->onSelect(l->rows()[1]);
      frame(12);
    }
    w->onSelect(rt::Dynamic(rt::String("weapon")));  // the item choice again: the empty choice takes it off
    for (const rt::Ref<mining::ui::ItemList>& l : windows<mining::ui::ItemList>()) {
      l->onSelect(l->rows()[0]);
      frame(12);
    }
    // The action menu of a worn bow, closed unused.
    wear("shield", item(bow));
    w->onSelect(rt::Dynamic(rt::String("shield")));
    frame(12);
    for (const rt::Ref<mining::ui::Choice>& c : windows<mining::ui::Choice>()) c->close();
    frame(12);
    EXPECT_TRUE(windows<mining::ui::Choice>().empty());
    wear("shield", nullptr);
    w->close();
    frame(12);
    EXPECT_FALSE(w->get_parent());
    warnings.clear();
    logged.clear();
    orvexfl::DeveloperConsole::clear();
  };
  // Caches of the menus, panes and icons fill over the first rounds.
  testsupport::expectNoLiveGrowth(once, 6);
  EXPECT_EQ(count(sword), 1);
}

}  // namespace

RT_REGISTER(Recorder, "test.equipment.Recorder", rt::Object)
void Recorder::__reflect(rt::ClassBuilder<Recorder>& b) {
  b.implements(controls::ItemHandler::__staticClass())
      .method("onSelect", &Recorder::onSelect)
      .method("onHover", &Recorder::onHover)
      .method("isEnabled", &Recorder::isEnabled);
}

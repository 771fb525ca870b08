// Crafting, repairing, building and taking apart never make or lose
// anything beyond what the recipe says: seeded random runs of crafts
// (through the count prompt, from a forge window's recipe rows, with counts
// off, and direct counts from below 0 to past what can be made), repairs of
// carried and worn items through the repair window, mending a cart through
// its repair row, uncrafts of exact variants (direct and through the
// prompt), and build and dismantle prompts. Some results go to an inventory
// that refuses one kind of item; prompts stay open while ingredients, held
// variants or the cart's health change; repair and uncraft rows are taken
// from earlier snapshots, so the item may have moved, been swapped or
// repaired since.
//
// A ledger holds every (item, value, name) total over the player's bag, the
// refusing inventory and the worn slots, plus the experience and the skill
// points (which follow it). After each step the ledger either is unchanged
// (a refusal) or has changed by exactly the recipe times the count; which
// one must match what was held when the answer was given. A failing run
// names its seed and step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/Main.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/support/EquipFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/ui/BuildPrompt.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/DismantlePrompt.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/RepairRenderer.hpp"
#include "mining/ui/RepairRendererListButton.hpp"
#include "mining/ui/RepairWindow.hpp"
#include "mining/ui/UncraftWindow.hpp"
#include "mining/ui/VehicleEquipment.hpp"
#include "mining/ui/VehicleEquipmentListButton.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::item::Inventory;
using mining::item::ItemInfo;
using mining::item::ItemParent;
using mining::item::Recipe;
using mining::ui::CraftingWindow;
using mining::ui::ItemCountPrompt;
using mining::ui::RepairWindow;
using mining::ui::UncraftWindow;

// (where, item, value, name); `where` is "" for carried items and the slot
// for worn ones.
using Key = std::tuple<std::string, std::string, int32_t, std::string>;
using Ledger = std::map<Key, int64_t>;

std::string craftingConservationDescribe(const Ledger& l) {
  std::ostringstream s;
  for (const auto& [k, n] : l)
    s << " " << (std::get<0>(k).empty() ? "" : std::get<0>(k) + ":") << std::get<1>(k) << "/" << std::get<2>(k)
      << (std::get<3>(k).empty() ? "" : "/" + std::get<3>(k)) << "=" << n;
  return s.str();
}

// The difference after - before, zero entries left out.
Ledger delta(const Ledger& before, const Ledger& after) {
  Ledger d = after;
  for (const auto& [k, n] : before) d[k] -= n;
  for (auto it = d.begin(); it != d.end();) it = it->second == 0 ? d.erase(it) : std::next(it);
  return d;
}

// An inventory that refuses to take one kind of item (none while empty).
class ChoosyInventory : public Inventory {
 public:
  RT_CLASS(ChoosyInventory)
  ChoosyInventory() = default;
  rt::String refused;
  bool addItems(const rt::Ref<ItemInfo>& item, int32_t count, int32_t value = 0,
                const rt::String& name = rt::String()) override {
    if (count > 0 && item && !refused.isNull() && item->id == refused) return false;
    return Inventory::addItems(item, count, value, name);
  }
};

class CraftingConservationTest : public equiptest::EquipFixture {
 protected:
  void SetUp() override {
    EquipFixture::SetUp();
    Recipe::reset();
    ore = def("<item id='ore'/>");
    bar = def("<item id='bar'/>");
    lamp = def("<item id='lamp'/>");
    cloth = def("<item id='cloth'/>");
    pick = def("<item id='pick' slot='pickaxe' durability='100' repair='ore'/>");
    hat = def("<item id='hat' slot='head' durability='50'><repair><item id='cloth' count='2'/></repair></item>");
    bars = load("<recipe id='bars' creates='bar' count='3'><item id='ore' count='2'/></recipe>");
    lamps = load("<recipe id='lamps' creates='lamp'><item id='ore' count='1'/><item id='bar' count='2'/></recipe>");
    patch = def("<item id='patch'/>");
    choosy = rt::make<ChoosyInventory>();
    auto& sounds = orvexfl::adv::sound::Sound::sound;
    if (!sounds) sounds = rt::make<rt::StringMap<rt::String>>();
    sounds->set(rt::String("workshop"), rt::String("sfx/workshop"));
    cart = rt::make<mining::world::vehicle::Vehicle>(rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='cart' health='100'/>")), rt::String(""))));
    cart->renderer = rt::make<lerps::LerpSpriteBase>();  // where its sounds play from
    // A repair row of the cart: a patch restores 10 health.
    mender = rt::make<mining::ui::RepairRenderer>(nullptr, cart, player->inventory);
    patchRow = rt::as<mining::ui::_RepairRenderer::ListButton>(
        mender->create(rt::Dynamic(rt::make<mining::item::ItemCt>(patch, 10)), 0, 0));
    ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<ItemCountPrompt>>>();
    mining::Main::NO_COUNT = false;
    orvexfl::adv::AdvApp::shiftDown = false;
  }
  void TearDown() override {
    for (const auto& w : windows)
      if (w && w->get_parent()) orvexfl::OrvexFL::remove(w);
    windows.clear();
    ItemCountPrompt::opened = nullptr;
    mining::Main::NO_COUNT = false;
    orvexfl::adv::AdvApp::shiftDown = false;
    patchRow = nullptr;
    mender = nullptr;
    cart = nullptr;
    Recipe::reset();
    EquipFixture::TearDown();
  }
  static rt::Ref<Recipe> load(const std::string& xml) { return Recipe::loadRecipe(model_test::view(xml)); }

  static void tally(const rt::Ref<Inventory>& inv, Ledger& l) {
    if (!inv || !inv->items) return;
    for (auto it = inv->items->begin(); it != inv->items->end(); ++it) {
      rt::Ref<mining::item::ItemData> stack = it->value;
      if (!stack || !stack->item) continue;
      auto entries = rt::make<mining::item::ItemDataIterator>(stack);
      while (entries->hasNext()) {
        rt::Ref<mining::item::ItemValueCt> e = entries->next();
        if (e->count != 0)
          l[Key{"", e->item->id.std(), e->value, e->name.isNull() ? "" : e->name.std()}] += e->count;
      }
    }
  }
  Ledger ledger() const {
    Ledger l;
    tally(player->inventory, l);
    tally(choosy, l);
    for (const char* slot : {"pickaxe", "head"})
      if (rt::Ref<mining::item::Item> worn = player->equipment->getItem(rt::String(slot)))
        l[Key{slot, worn->info->id.std(), worn->value, worn->getNameStr().isNull() ? "" : worn->getNameStr().std()}] +=
            1;
    return l;
  }
  // What an inventory holds of exactly (item, value, name).
  static int32_t exactly(const rt::Ref<mining::item::BaseInventory>& inv, const rt::Ref<ItemInfo>& item,
                         int32_t value, const rt::String& name) {
    rt::Ref<mining::item::ItemData> stack = inv ? inv->getItem(item) : nullptr;
    if (!stack) return 0;
    rt::Ref<mining::item::_ItemData::Values> values = stack->getValues(name, true);
    return values ? values->getValueCount(value) : 0;
  }

  // A recipe's effect on the ledger, `times` times, into `inv`.
  Ledger made(const rt::Ref<Recipe>& r, int32_t times) const {
    Ledger d;
    if (r == bars) {
      d[Key{"", "ore", 0, ""}] -= 2 * times;
      d[Key{"", "bar", 0, ""}] += 3 * times;
    } else {
      d[Key{"", "ore", 0, ""}] -= times;
      d[Key{"", "bar", 0, ""}] -= 2 * times;
      d[Key{"", "lamp", 0, ""}] += times;
    }
    return d;
  }
  // The most times a recipe can be paid from the bag (its results into
  // `inv`).
  int32_t payable(const rt::Ref<Recipe>& r, const rt::Ref<Inventory>& inv) const {
    const int32_t o = exactly(inv, ore, 0, rt::String());
    const int32_t b = exactly(inv, bar, 0, rt::String());
    return r == bars ? o / 2 : std::min(o, b / 2);
  }
  // Whether `inv` takes what the recipe creates.
  bool takes(const rt::Ref<Recipe>& r, const rt::Ref<Inventory>& inv) const {
    if (inv != choosy || choosy->refused.isNull()) return true;
    return choosy->refused != r->creates->item->id;
  }
  rt::Ref<RepairWindow> openRepairs() {
    auto w = rt::create<RepairWindow>(rt::Dynamic(rt::String("Anvil")), player->inventory, player->equipment,
                                      rt::Ref<rt::Object>(orvexfl::Application::instance->container),
                                      rt::Dynamic(player), rt::Dynamic(), rt::Dynamic(), 0.2, 0.5);
    orvexfl::Application::instance->container->addDisplay(w, 2);
    windows.push_back(w);
    model_test::settle(w);
    return w;
  }

  rt::Ref<ItemInfo> ore, bar, lamp, cloth, pick, hat, patch;
  rt::Ref<mining::world::vehicle::Vehicle> cart;
  rt::Ref<mining::ui::RepairRenderer> mender;
  rt::Ref<mining::ui::_RepairRenderer::ListButton> patchRow;
  // Sheds built and not yet taken down.
  int32_t sheds = 0;
  rt::Ref<Recipe> bars, lamps;
  rt::Ref<ChoosyInventory> choosy;
  std::vector<rt::Ref<platform::display::DisplayObject>> windows;
};

TEST_F(CraftingConservationTest, RandomRunsChangeTheLedgerByExactlyTheRecipeTimesTheCount) {
  constexpr int kSteps = 150;
  // Seed 6 once lost a bar from a refund the refusing inventory took in part,
  // seed 8 the bars of an uncraft into it.
  const uint32_t seeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::map<std::string, int> effective;
  for (uint32_t seed : seeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick_ = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    player->inventory->clear();
    choosy->clear();
    choosy->refused = rt::String();
    wear("pickaxe", nullptr);
    wear("head", nullptr);
    player->inventory->addItems(ore, 4 + pick_(10));
    player->inventory->addItems(bar, pick_(6));
    player->inventory->addItems(lamp, 1 + pick_(3));
    player->inventory->addItems(lamp, 1, 0, rt::String("Glow"));
    player->inventory->addItems(cloth, pick_(5));
    player->inventory->addItems(pick, 1 + pick_(2), 30);
    player->inventory->addItems(hat, 1, 20);
    choosy->addItems(ore, pick_(8));
    choosy->addItems(bar, pick_(4));
    player->inventory->addItems(patch, pick_(8));
    cart->health = 100 - pick_(60);

    auto uncraft = rt::make<UncraftWindow>(player, rt::Ref<rt::Object>(orvexfl::Application::instance->container),
                                           nullptr, nullptr, nullptr, nullptr);
    orvexfl::Application::instance->container->addDisplay(uncraft, 2);
    windows.push_back(uncraft);
    model_test::settle(uncraft);
    rt::Ref<RepairWindow> repairs = openRepairs();
    // A forge listing both recipes: choosing a row crafts into the bag.
    rt::Ref<CraftingWindow> forge = CraftingWindow::make(
        rt::Dynamic(rt::String("Forge")), rt::Dynamic(player->inventory),
        rt::Dynamic(orvexfl::Application::instance->container), rt::Dynamic(player),
        rt::Dynamic(model_test::view("<s><recipe id='bars'/><recipe id='lamps'/></s>")), rt::Dynamic());
    orvexfl::Application::instance->container->addDisplay(forge, 2);
    windows.push_back(forge);
    model_test::settle(forge);
    // Repair rows and uncraft rows seen at earlier steps.
    rt::Ref<rt::Array<rt::Ref<Recipe>>> repairRows = repairs->getRecipes();
    std::vector<rt::Ref<ItemParent>> lampRows;
    auto remember = [&] {
      lampRows.clear();
      for (const rt::Ref<Inventory>& inv : {rt::Ref<Inventory>(player->inventory), rt::Ref<Inventory>(choosy)}) {
        rt::Ref<mining::item::ItemData> stack = inv->getItem(lamp);
        if (!stack) continue;
        auto entries = rt::make<mining::item::ItemDataIterator>(stack);
        while (entries->hasNext()) {
          rt::Ref<mining::item::ItemValueCt> e = entries->next();
          if (e->count > 0) lampRows.push_back(rt::make<ItemParent>(inv, lamp, e->count, e->value, e->name));
        }
      }
      repairRows = repairs->getRecipes();
    };
    remember();
    std::map<std::string, int64_t> expPerCraft;
    // No experience when nothing was made; otherwise the same whole amount
    // for every one made, and for every craft of that item.
    auto checkExperience = [&](const rt::Ref<Recipe>& crafted, int64_t before, int32_t times,
                               const std::string& what, const char* how) {
      if (times == 0) {
        EXPECT_EQ(player->experience, before) << what;
        return;
      }
      const int64_t per = (player->experience - before) / times;
      EXPECT_EQ(player->experience - before, per * times) << what;
      if (!expPerCraft.count(crafted->id.std())) expPerCraft[crafted->id.std()] = per;
      EXPECT_EQ(per, expPerCraft[crafted->id.std()]) << what;
      ++effective[how];
    };

    for (int step = 0; step < kSteps; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      const Ledger before = ledger();
      const int32_t expBefore = player->experience;
      const int kind = pick_(9);
      const int32_t healthBefore = cart->health;
      const int32_t pointsBefore = player->getMaxSkillPoints();
      const int32_t spentPointsBefore = player->getUsedSkillPoints();
      std::string what;
      Ledger want;  // the expected change
      bool checked = true;
      rt::Ref<Recipe> crafted;
      int32_t times = 0;
      if (kind <= 2) {
        // A craft into the bag or into the refusing inventory.
        crafted = pick_(2) ? bars : lamps;
        rt::Ref<Inventory> inv = pick_(3) == 0 ? rt::Ref<Inventory>(choosy) : rt::Ref<Inventory>(player->inventory);
        if (inv == choosy) {
          const int r = pick_(3);
          choosy->refused = r == 0 ? rt::String() : rt::String(r == 1 ? "bar" : "lamp");
        }
        // The craft pays and delivers in the inventory it was given; the
        // ledger sums both, so the change is the same either way.
        auto into = [](const Ledger& d) { return delta(Ledger(), d); };
        const std::string where = inv == choosy ? " into the choosy one" : "";
        if (kind == 0) {
          // Through the count prompt, perhaps with the ingredients changed
          // while it is open.
          mining::Main::NO_COUNT = false;
          ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<ItemCountPrompt>>>();
          const bool viaForge = inv != choosy && pick_(2);
          if (viaForge)
            forge->onSelect(rt::Dynamic(crafted));
          else
            CraftingWindow::craft(nullptr, inv, crafted, nullptr);
          what = (viaForge ? "forge prompt " : "prompt ") + crafted->id.std() + where;
          if (ItemCountPrompt::opened->length() == 1) {
            rt::Ref<ItemCountPrompt> prompt = ItemCountPrompt::opened->get(0);
            const int32_t max = prompt->max;
            EXPECT_EQ(max, payable(crafted, inv)) << what;
            if (pick_(2)) {
              const int32_t change = pick_(5) - 3;
              inv->addItems(pick_(2) ? ore : bar, change);
              what += " (changed by " + std::to_string(change) + ")";
            }
            const int32_t asked = std::clamp(pick_(max + 3) - 1, 0, max);
            const bool enough = payable(crafted, inv) >= asked;
            const Ledger atConfirm = ledger();
            const int32_t expAtConfirm = player->experience;
            prompt->choose(asked);
            what += " confirming " + std::to_string(asked);
            times = asked > 0 && enough && takes(crafted, inv) ? asked : 0;
            EXPECT_EQ(craftingConservationDescribe(delta(atConfirm, ledger())),
                      craftingConservationDescribe(into(made(crafted, times))))
                << what;
            checkExperience(crafted, expAtConfirm, times, what, viaForge ? "forge" : "prompt");
            checked = false;
          } else {
            EXPECT_EQ(payable(crafted, inv), 0) << what << ": a prompt opens whenever one can be made";
            want = Ledger();
          }
        } else if (kind == 1) {
          mining::Main::NO_COUNT = true;
          ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<ItemCountPrompt>>>();
          what = "no_count " + crafted->id.std() + where;
          times = payable(crafted, inv) >= 1 && takes(crafted, inv) ? 1 : 0;
          CraftingWindow::craft(nullptr, inv, crafted, nullptr);
          mining::Main::NO_COUNT = false;
          EXPECT_EQ(ItemCountPrompt::opened->length(), 0) << what;
          want = into(made(crafted, times));
        } else {
          const int32_t n = pick_(payable(crafted, inv) + 4) - 1;
          what = "craft " + std::to_string(n) + " " + crafted->id.std() + where;
          times = n > 0 && payable(crafted, inv) >= n && takes(crafted, inv) ? n : 0;
          const bool result = CraftingWindow::doCraft(nullptr, inv, crafted, nullptr, n);
          EXPECT_EQ(result, times > 0) << what;
          want = into(made(crafted, times));
        }
        if (checked) {
          EXPECT_EQ(craftingConservationDescribe(delta(before, ledger())), craftingConservationDescribe(want)) << what;
          checkExperience(crafted, expBefore, times, what, "craft");
        }
      } else if (kind == 3 && repairRows->length() > 0) {
        // A repair row as listed now or earlier: the item must still be
        // there with that wear, and the cost payable. A row of a list that
        // has been refreshed since may also be refused.
        const bool fresh = pick_(2) == 0;
        rt::Ref<rt::Array<rt::Ref<Recipe>>> rows = fresh ? repairs->getRecipes() : repairRows;
        if (rows->length() == 0) continue;
        rt::Ref<Recipe> r = rows->get(pick_(rows->length()));
        const bool worn = r->fuel < 0;
        rt::Ref<ItemInfo> info = r->creates->item;
        const int32_t wear = r->creates->value;
        const char* slot = info == pick ? "pickaxe" : "head";
        what = "repair " + info->id.std() + "/" + std::to_string(wear) + (worn ? " worn" : " carried");
        bool present;
        if (worn) {
          rt::Ref<mining::item::Item> on = player->equipment->getItem(rt::String(slot));
          present = on && on->info == info && on->value == wear;
        } else {
          present = exactly(player->inventory, info, wear, rt::String()) > 0;
        }
        const bool pays = info == pick ? exactly(player->inventory, ore, 0, rt::String()) >= 1
                                       : exactly(player->inventory, cloth, 0, rt::String()) >= 2;
        if (present && pays) {
          if (info == pick)
            want[Key{"", "ore", 0, ""}] -= 1;
          else
            want[Key{"", "cloth", 0, ""}] -= 2;
          const std::string at = worn ? slot : "";
          want[Key{at, info->id.std(), wear, ""}] -= 1;
          want[Key{at, info->id.std(), 0, ""}] += 1;
        }
        repairs->onSelect(rt::Dynamic(r));
        Ledger d = delta(before, ledger());
        if (fresh || !d.empty()) {
          EXPECT_EQ(craftingConservationDescribe(d), craftingConservationDescribe(delta(Ledger(), want))) << what;
        }
        EXPECT_EQ(player->experience, expBefore) << what;
        if (!d.empty()) ++effective["repair"];
      } else if (kind == 4 && !lampRows.empty()) {
        // An uncraft of a lamp variant as listed earlier.
        rt::Ref<ItemParent> row = lampRows[static_cast<size_t>(pick_(static_cast<int>(lampRows.size())))];
        bool direct = true;
        const int32_t held = exactly(row->inventory, lamp, row->value, row->name);
        const int32_t n = pick_(row->count + 3) - 1;
        what = "uncraft " + std::to_string(n) + " lamp/" + std::to_string(row->value) +
               (row->name.isNull() ? "" : "/" + row->name.std());
        if (n > 0 && n <= held && (row->inventory != choosy || takes(bars, choosy))) {
          // The ingredients come back to the same inventory; a refusing one
          // that does not take them back keeps its lamps.
          want[Key{"", "lamp", row->value, row->name.isNull() ? "" : row->name.std()}] -= n;
          want[Key{"", "ore", 0, ""}] += n;
          want[Key{"", "bar", 0, ""}] += 2 * n;
        }
        if (pick_(2)) {
          uncraft->doUncraft(row, lamps, n);
        } else {
          // Through the window's count prompt, with lamps of that variant
          // taken away or added while it is open.
          ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<ItemCountPrompt>>>();
          uncraft->onSelect(rt::Dynamic(row));
          if (ItemCountPrompt::opened->length() == 1) {
            rt::Ref<ItemCountPrompt> prompt = ItemCountPrompt::opened->get(0);
            EXPECT_EQ(prompt->max, std::min(row->count, held)) << what;
            const int32_t change = pick_(2) ? pick_(3) - 2 : 0;
            row->inventory->addItems(lamp, change, row->value, row->name);
            const Ledger atConfirm = ledger();
            const int32_t heldNow = exactly(row->inventory, lamp, row->value, row->name);
            const int32_t asked = std::clamp(pick_(prompt->max + 3) - 1, 0, prompt->max);
            what = "uncraft prompt of lamp/" + std::to_string(row->value) + " changed by " + std::to_string(change) +
                   " confirming " + std::to_string(asked);
            Ledger expected;
            if (asked > 0 && asked <= heldNow && (row->inventory != choosy || takes(bars, choosy))) {
              expected[Key{"", "lamp", row->value, row->name.isNull() ? "" : row->name.std()}] -= asked;
              expected[Key{"", "ore", 0, ""}] += asked;
              expected[Key{"", "bar", 0, ""}] += 2 * asked;
            }
            prompt->choose(asked);
            EXPECT_EQ(craftingConservationDescribe(delta(atConfirm, ledger())), craftingConservationDescribe(expected))
                << what;
            if (!delta(atConfirm, ledger()).empty()) ++effective["uncraft prompt"];
            direct = false;
          } else {
            EXPECT_EQ(std::min(row->count, held), 0) << what << ": a prompt opens whenever a lamp is held";
          }
        }
        Ledger d = delta(before, ledger());
        if (!direct) d = want;
        EXPECT_EQ(craftingConservationDescribe(d), craftingConservationDescribe(delta(Ledger(), want))) << what;
        EXPECT_EQ(player->experience, expBefore) << what;
        if (!d.empty()) ++effective["uncraft"];
      } else if (kind == 5) {
        // Mending the cart: with Shift one patch, else through the count
        // prompt, with the cart's health or the patches changed while it is
        // open. Patches are spent only as far as the missing health uses
        // them, and each restores its amount (the last up to the maximum).
        const bool shift = pick_(3) == 0;
        orvexfl::adv::AdvApp::shiftDown = shift;
        ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<ItemCountPrompt>>>();
        patchRow->onClick();
        orvexfl::adv::AdvApp::shiftDown = false;
        int32_t asked = 1;
        int32_t missing = 100 - healthBefore;
        Ledger atAnswer = before;
        int32_t healthAtAnswer = healthBefore;
        what = shift ? "mend with shift" : "mend";
        if (!shift && ItemCountPrompt::opened->length() == 1) {
          rt::Ref<ItemCountPrompt> prompt = ItemCountPrompt::opened->get(0);
          if (pick_(2)) cart->health = std::clamp(cart->health + pick_(41) - 20, 1, 100);
          if (pick_(3) == 0) {
            const int32_t gone = std::min(pick_(3), exactly(player->inventory, patch, 0, rt::String()));
            player->inventory->addItems(patch, -gone);
          }
          asked = std::clamp(pick_(prompt->max + 3) - 1, 0, prompt->max);
          atAnswer = ledger();
          healthAtAnswer = cart->health;
          missing = 100 - healthAtAnswer;
          what += " confirming " + std::to_string(asked);
          prompt->choose(asked);
          if (prompt->get_parent()) orvexfl::OrvexFL::remove(prompt);
        } else if (!shift) {
          asked = 0;  // nothing held or nothing to mend: nothing asked
        }
        const Key patches{"", "patch", 0, ""};
        const int32_t heldAtAnswer = static_cast<int32_t>(atAnswer.count(patches) ? atAnswer[patches] : 0);
        const int32_t useful = (missing + 9) / 10;
        const int32_t spent = asked > 0 && asked <= heldAtAnswer && missing > 0 ? std::min(asked, useful) : 0;
        Ledger expected;
        if (spent > 0) expected[patches] = -spent;
        EXPECT_EQ(craftingConservationDescribe(delta(atAnswer, ledger())), craftingConservationDescribe(expected))
            << what;
        EXPECT_EQ(cart->health, std::min(100, healthAtAnswer + 10 * spent)) << what;
        if (spent > 0) ++effective["mend"];
        player->inventory->addItems(patch, pick_(2));
        if (pick_(4) == 0) cart->health = 100 - pick_(60);
      } else if (kind == 6) {
        // Building a shed (3 ore and a bar) or taking one down (2 ore and a
        // bar back), from the bag or the refusing inventory, with the
        // ingredients changed while the prompt is open.
        rt::Ref<Inventory> inv = pick_(3) == 0 ? rt::Ref<Inventory>(choosy) : rt::Ref<Inventory>(player->inventory);
        if (inv == choosy) choosy->refused = pick_(2) ? rt::String() : rt::String("bar");
        auto cost = rt::make<rt::DynArray>();
        for (const auto& [id, n] : {std::pair<const char*, int32_t>{"ore", 3}, {"bar", 1}})
          cost->push(rt::Dynamic(
              rt::make<mining::npc::Requirement>(rt::String("item"), rt::String(), rt::String(id), n, false)));
        auto layer = rt::Ref<rt::Object>(orvexfl::Application::instance->container);
        const int32_t standing = sheds;
        auto built = rt::nativeFunction([this](rt::Args) {
          ++sheds;
          return rt::Dynamic();
        });
        auto down = rt::nativeFunction([this](rt::Args) {
          --sheds;
          return rt::Dynamic();
        });
        const bool building = sheds == 0 || pick_(2);
        const std::string where = inv == choosy ? " in the choosy one" : "";
        if (pick_(2)) inv->addItems(pick_(2) ? ore : bar, pick_(5) - 3);
        const Ledger atAnswer = ledger();
        Ledger expected;
        if (building) {
          what = "build" + where;
          auto p = rt::make<mining::ui::BuildPrompt>(rt::Dynamic(rt::String("Build {structure}?")), layer,
                                                     rt::Ref<rt::Object>(player), rt::Dynamic(rt::String("a shed")),
                                                     rt::Dynamic(inv), rt::Dynamic(cost), built, nullptr);
          orvexfl::Application::instance->container->addDisplay(p, 3);
          model_test::settle(p);
          if (pick_(2)) inv->addItems(ore, -std::min(pick_(3), exactly(inv, ore, 0, rt::String())));
          const Ledger atAccept = ledger();
          const bool enough =
              exactly(inv, ore, 0, rt::String()) >= 3 && exactly(inv, bar, 0, rt::String()) >= 1;
          EXPECT_EQ(p->accept(), enough) << what;
          if (enough) {
            expected[Key{"", "ore", 0, ""}] = -3;
            expected[Key{"", "bar", 0, ""}] = -1;
          }
          EXPECT_EQ(craftingConservationDescribe(delta(atAccept, ledger())), craftingConservationDescribe(expected))
              << what;
          EXPECT_EQ(sheds, standing + (enough ? 1 : 0)) << what;
          if (p->get_parent()) orvexfl::OrvexFL::remove(p);
          if (enough) ++effective["build"];
        } else {
          what = "dismantle" + where;
          auto p = rt::make<mining::ui::DismantlePrompt>(
              rt::Dynamic(rt::String("Take {structure} down?")), layer, rt::Ref<rt::Object>(player),
              rt::Dynamic(rt::String("the shed")), rt::Dynamic(inv), rt::Dynamic(cost), down, 0.7);
          p->isValid = rt::nativeFunction([this](rt::Args) { return rt::Dynamic(sheds > 0); });
          orvexfl::Application::instance->container->addDisplay(p, 3);
          model_test::settle(p);
          // Meanwhile the shed may have come down some other way.
          if (pick_(4) == 0) sheds = 0;
          const bool stands = sheds > 0;
          const int32_t standingNow = sheds;
          // A refund the inventory refuses in part comes back as nothing.
          const bool refunded = stands && takes(bars, inv);
          if (refunded) {
            expected[Key{"", "ore", 0, ""}] = 2;
            expected[Key{"", "bar", 0, ""}] = 1;
          }
          p->doAccept();
          EXPECT_EQ(craftingConservationDescribe(delta(atAnswer, ledger())), craftingConservationDescribe(expected))
              << what;
          if (stands) {
            EXPECT_EQ(sheds, standingNow - (refunded ? 1 : 0)) << what;
          }
          if (p->get_parent()) orvexfl::OrvexFL::remove(p);
          if (refunded) ++effective["dismantle"];
        }
      } else {
        // Things happen between steps: ingredients come and go, items are
        // worn, swapped and taken off.
        what = "meanwhile";
        const int m = pick_(6);
        if (m == 0) player->inventory->addItems(ore, pick_(6));
        if (m == 1) player->inventory->addItems(cloth, pick_(4));
        if (m == 2) wear("pickaxe", pick_(3) ? item(pick, nullptr, 10 * pick_(5)) : nullptr);
        if (m == 3) wear("head", pick_(3) ? item(hat, nullptr, 10 * pick_(5)) : nullptr);
        if (m == 4) player->inventory->addItems(pick, 1, 10 * pick_(5));
        if (m == 5 && exactly(player->inventory, pick, 30, rt::String()) > 0) player->inventory->addItems(pick, -1, 30);
        if (pick_(2)) player->inventory->addItems(lamp, 1, 0, pick_(2) ? rt::String("Glow") : rt::String());
      }
      // Skill points follow the experience only; none are ever spent here.
      EXPECT_EQ(player->getUsedSkillPoints(), spentPointsBefore) << what;
      if (player->experience == expBefore) {
        EXPECT_EQ(player->getMaxSkillPoints(), pointsBefore) << what;
      }
      if (pick_(3) == 0) remember();
      if (HasFailure()) {
        ADD_FAILURE() << "first failure: seed " << seed << ", step " << step << ": " << what
                      << "\nledger before:" << craftingConservationDescribe(before)
                      << "\nnow:" << craftingConservationDescribe(ledger());
        return;
      }
    }
    for (const auto& w : windows)
      if (w && w->get_parent()) orvexfl::OrvexFL::remove(w);
    windows.clear();
  }
  for (const char* k :
       {"prompt", "forge", "craft", "repair", "uncraft", "uncraft prompt", "mend", "build", "dismantle"})
    EXPECT_GT(effective[k], 0) << k;
}

// Giving back is all or nothing: an uncraft or a dismantle refund into an
// inventory that refuses the bars keeps its lamps, gets no ore either, and
// the structure stays; without the refusal both give everything back.
TEST_F(CraftingConservationTest, AnInventoryThatRefusesPartOfWhatComesBackGetsNoneOfIt) {
  auto uncraft = rt::make<UncraftWindow>(player, rt::Ref<rt::Object>(orvexfl::Application::instance->container),
                                         nullptr, nullptr, nullptr, nullptr);
  windows.push_back(uncraft);
  auto cost = rt::make<rt::DynArray>();
  for (const auto& [id, n] : {std::pair<const char*, int32_t>{"ore", 3}, {"bar", 1}})
    cost->push(
        rt::Dynamic(rt::make<mining::npc::Requirement>(rt::String("item"), rt::String(), rt::String(id), n, false)));
  for (const bool refusing : {true, false}) {
    SCOPED_TRACE(refusing ? "refusing bars" : "taking all");
    choosy->clear();
    choosy->refused = refusing ? rt::String("bar") : rt::String();
    choosy->addItems(lamp, 2);
    uncraft->doUncraft(rt::make<ItemParent>(choosy, lamp, 2, 0, rt::String()), lamps, 2);
    EXPECT_EQ(choosy->getItemCount(lamp), refusing ? 2 : 0);
    EXPECT_EQ(choosy->getItemCount(ore), refusing ? 0 : 2);
    EXPECT_EQ(choosy->getItemCount(bar), refusing ? 0 : 4);

    choosy->clear();
    int downs = 0;
    auto down = rt::nativeFunction([&downs](rt::Args) {
      ++downs;
      return rt::Dynamic();
    });
    auto p = rt::make<mining::ui::DismantlePrompt>(
        rt::Dynamic(rt::String("Take {structure} down?")),
        rt::Ref<rt::Object>(orvexfl::Application::instance->container), rt::Ref<rt::Object>(player),
        rt::Dynamic(rt::String("the shed")), rt::Dynamic(choosy), rt::Dynamic(cost), down, 0.7);
    orvexfl::Application::instance->container->addDisplay(p, 3);
    model_test::settle(p);
    p->doAccept();
    EXPECT_EQ(choosy->getItemCount(ore), refusing ? 0 : 2);
    EXPECT_EQ(choosy->getItemCount(bar), refusing ? 0 : 1);
    EXPECT_EQ(downs, refusing ? 0 : 1);
    model_test::settle(p);
    EXPECT_FALSE(p->get_parent());
  }
}

// Loading a vehicle from its battery row: the charge (the vehicle's fuel
// plus what the batteries still hold) and the batteries of each name are
// kept exactly, in seeded runs where the cargo may refuse the used
// batteries back, the rider may be away, batteries come and go and the
// vehicle is drained between loads, and rows of windows opened at earlier
// steps are used. A load that finds nothing to give changes nothing; a
// refusing cargo keeps its batteries as they were; a vehicle left short
// afterwards has drawn every charge the inventories it may search allow.
TEST_F(CraftingConservationTest, BatteryLoadsKeepChargeAndBatteriesWhatEverTheInventoriesRefuse) {
  constexpr int kSteps = 120;
  // Seed 1 once lost a cell the refusing cargo did not take back.
  constexpr int32_t kFull = 10;  // the charge of a full cell
  rt::Ref<ItemInfo> cell = def("<item id='cell' storage='power' durability='10'/>");
  // The charge the cells of the ledger still hold.
  auto charge = [&](const Ledger& l) {
    int64_t c = 0;
    for (const auto& [k, n] : l)
      if (std::get<1>(k) == "cell") c += (kFull - std::get<2>(k)) * n;
    return c;
  };
  // The cells of each name in the ledger, whatever their charge.
  auto cellsByName = [](const Ledger& l) {
    std::map<std::string, int64_t> m;
    for (const auto& [k, n] : l)
      if (std::get<1>(k) == "cell") m[std::get<3>(k)] += n;
    return m;
  };
  // Whether `inv` still holds a cell with charge left.
  auto charged = [&](const rt::Ref<Inventory>& inv) {
    for (const rt::Ref<mining::item::ItemValueCt>& e : inv->heldEntries())
      if (e && e->item == cell && e->count > 0 && e->value < kFull) return true;
    return false;
  };
  int loads = 0, refusals = 0;
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick_ = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    player->inventory->clear();
    choosy->clear();
    choosy->refused = rt::String();
    auto rover = rt::make<mining::world::vehicle::Vehicle>(rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='rover' health='9' fuel='" + std::to_string(5 + pick_(50)) +
                                         "'/>")),
        rt::String(""))));
    rover->inventory = choosy;  // the cargo: searched first, may refuse cells
    const bool rides = seed % 4 != 0;
    if (rides) rover->setPlayer(player);
    const int32_t cap = rover->vinfo->fuel;
    rover->fuel = pick_(cap + 1);
    auto stock = [&] {
      for (const rt::Ref<Inventory>& inv : {rt::Ref<Inventory>(player->inventory), rt::Ref<Inventory>(choosy)})
        if (pick_(2)) {
          const bool refused = inv == choosy && choosy->refused == rt::String("cell");
          if (refused) choosy->refused = rt::String();
          inv->addItems(cell, 1 + pick_(3), pick_(kFull + 1), pick_(3) == 0 ? rt::String("&Spare") : rt::String());
          if (refused) choosy->refused = rt::String("cell");
        }
    };
    stock();
    stock();
    // Windows opened at earlier steps, and the battery row of each.
    std::vector<rt::Ref<mining::ui::VehicleEquipment>> opened;
    auto batteryRow = [](const rt::Ref<mining::ui::VehicleEquipment>& w) {
      rt::Ref<mining::ui::_VehicleEquipment::ListButton> row;
      for (int32_t i = 0; i < w->list->list->get_numChildren(); ++i)
        if (auto r = rt::as<mining::ui::_VehicleEquipment::ListButton>(w->list->list->getChildAt(i))) row = r;
      return row;
    };
    for (int step = 0; step < kSteps; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      std::string what;
      const int kind = pick_(4);
      if (kind <= 1) {
        if (opened.empty() || pick_(3) == 0)
          opened.push_back(rt::make<mining::ui::VehicleEquipment>(rover, rover,
                                                                  rt::Ref<rt::Object>(orvexfl::Application::instance->container)));
        rt::Ref<mining::ui::VehicleEquipment> w = opened[static_cast<size_t>(pick_(static_cast<int>(opened.size())))];
        const bool refusing = pick_(3) == 0;
        choosy->refused = refusing ? rt::String("cell") : rt::String();
        what = std::string("load") + (refusing ? " with the cargo refusing" : "") + (rides ? "" : " with nobody riding");
        const Ledger before = ledger();
        const int32_t fuelBefore = rover->fuel;
        Ledger cargoBefore;
        tally(choosy, cargoBefore);
        const bool canGive = fuelBefore < cap && ((!refusing && charged(choosy)) || (rides && charged(player->inventory)));
        bool result;
        if (kind == 0) {
          rt::Ref<mining::ui::_VehicleEquipment::ListButton> row = batteryRow(w);
          ASSERT_TRUE(row) << what;
          row->onClick();
          result = rover->fuel != fuelBefore;
        } else {
          result = w->addBatteries();
        }
        const Ledger after = ledger();
        EXPECT_EQ(result, canGive) << what;
        EXPECT_EQ(charge(after) + rover->fuel, charge(before) + fuelBefore) << what;
        EXPECT_EQ(cellsByName(after), cellsByName(before)) << what;
        EXPECT_LE(rover->fuel, cap) << what;
        EXPECT_GE(rover->fuel, fuelBefore) << what;
        if (!result) {
          EXPECT_EQ(craftingConservationDescribe(delta(before, after)), "") << what;
        }
        if (refusing) {
          Ledger cargo;
          tally(choosy, cargo);
          EXPECT_EQ(craftingConservationDescribe(delta(cargoBefore, cargo)), "") << what;
        }
        if (rover->fuel < cap) {
          EXPECT_FALSE(!refusing && charged(choosy)) << what << ": charge left in the cargo";
          EXPECT_FALSE(rides && charged(player->inventory)) << what << ": charge left with the rider";
        }
        ++(result ? loads : refusals);
      } else if (kind == 2) {
        what = "stock";
        stock();
        // Some cells leave.
        if (pick_(2)) player->inventory->addItems(cell, -pick_(2), pick_(kFull + 1));
      } else {
        what = "drive";
        rover->fuel = std::max(0, rover->fuel - pick_(cap + 1));
      }
      if (HasFailure()) {
        ADD_FAILURE() << "first failure: seed " << seed << ", step " << step << ": " << what
                      << "\nnow:" << craftingConservationDescribe(ledger()) << " fuel=" << rover->fuel << "/" << cap;
        if (rides) rover->fakeDismount();
        return;
      }
    }
    opened.clear();
    if (rides) rover->fakeDismount();
  }
  EXPECT_GT(loads, 0);
  EXPECT_GT(refusals, 0);
}

// A station slot gives its item back before it takes another: when the
// player's inventory refuses the held item, the slot keeps it and the
// choice stays where it was; otherwise the two change places exactly.
TEST_F(CraftingConservationTest, ASlotWhoseItemIsRefusedBackKeepsItAndTakesNothing) {
  const rt::Ref<Inventory> bag = player->inventory;
  player->inventory = choosy;
  // The bag is the refusing inventory here: tally it once.
  auto bagNow = [this] {
    Ledger l;
    tally(choosy, l);
    return l;
  };
  struct Case {
    bool refusing;
    bool withChoice;  // a choice to put in, or emptying the slot
  } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.refusing ? "refusing" : "taking") + (c.withChoice ? ", swapping" : ", emptying"));
    choosy->clear();
    choosy->refused = rt::String();
    choosy->addItems(ore, 2);
    choosy->refused = c.refusing ? rt::String("lamp") : rt::String();
    auto slot = rt::make<mining::structure::Slot>();
    slot->putItem(rt::make<mining::item::Item>(lamp, 3, rt::String("Glow")));
    const Ledger before = bagNow();
    slot->setItem(rt::Dynamic(player),
                  c.withChoice ? rt::make<ItemParent>(choosy, ore, 2, 0, rt::String()) : nullptr);
    Ledger want;
    if (!c.refusing) {
      want[Key{"", "lamp", 3, "Glow"}] = 1;
      if (c.withChoice) want[Key{"", "ore", 0, ""}] = -1;
    }
    EXPECT_EQ(craftingConservationDescribe(delta(before, bagNow())), craftingConservationDescribe(want));
    rt::Ref<mining::item::Item> held = slot->getItem(rt::Dynamic());
    if (c.refusing) {
      ASSERT_TRUE(held);
      EXPECT_EQ(held->info, lamp);
      EXPECT_EQ(held->value, 3);
    } else if (c.withChoice) {
      ASSERT_TRUE(held);
      EXPECT_EQ(held->info, ore);
    } else {
      EXPECT_FALSE(held);
    }
  }
  // Without a player the held item has nowhere to go: it stays.
  auto slot = rt::make<mining::structure::Slot>();
  slot->putItem(rt::make<mining::item::Item>(lamp, 0, rt::String()));
  slot->remove(rt::Dynamic());
  EXPECT_TRUE(slot->getItem(rt::Dynamic()));
  player->inventory = bag;
}

}  // namespace

RT_REGISTER(ChoosyInventory, "test.conservation.ChoosyInventory", mining::item::Inventory)
void ChoosyInventory::__reflect(rt::ClassBuilder<ChoosyInventory>& b) { b.ctor<>(); }

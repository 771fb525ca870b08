#pragma once
// The placement fixture with what the building, upgrading, dismantling and
// planting flows need: a flat area on screen (an area renderer), the
// blueprint definition, the cost and dismantle prompts recorded as they
// open, items made from XML text, uses of an item's own action as the
// inventory makes them, and the cursors and blueprints in the area.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/item/Action.hpp"
#include "mining/item/BlueprintPos.hpp"
#include "mining/item/BlueprintPosModal.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/support/PlacementFixture.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/ui/BuildPrompt.hpp"
#include "mining/ui/DismantlePrompt.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/OrvexFL.hpp"

namespace placementtest {

class BuildingFixture : public PlacementFixture {
 protected:
  void SetUp() override {
    PlacementFixture::SetUp();
    mining::world::ObjectInfo::loadInfo(rt::make<mining::world::BlueprintInfo>());
    mining::ui::BuildPrompt::opened = rt::make<rt::Array<rt::Ref<mining::ui::BuildPrompt>>>();
    mining::ui::DismantlePrompt::opened = rt::make<rt::Array<rt::Ref<mining::ui::DismantlePrompt>>>();
    mining::world::BlueprintObject::builds = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    keepOption = mining::Player::BLUEPRINT_PLACE;
    mining::Player::BLUEPRINT_PLACE = true;
  }
  void TearDown() override {
    mining::Player::BLUEPRINT_PLACE = keepOption;
    mining::ui::BuildPrompt::opened = nullptr;
    mining::ui::DismantlePrompt::opened = nullptr;
    mining::world::ObjectInfo::reset();
    PlacementFixture::TearDown();
  }

  // A ground row under eight free cells, shown on screen, the player at x.
  rt::Ref<mining::world::Area> field(int32_t x = 0) {
    enter(picture({"        ", "########"}));
    areatest::AreaFixture::giveView(area);
    player->setPosition(x, 0);
    return area;
  }

  static rt::Ref<mining::item::ItemInfo> item(const std::string& text) { return playertest::defineItem(text); }
  static rt::Ref<mining::item::ItemInfo> known(const char* id) {
    return mining::item::ItemInfo::_get(rt::String(id));
  }
  // Uses the item's own action element (the last one: a category may add
  // one before it), as a use from the inventory would.
  bool use(const rt::Ref<mining::item::ItemInfo>& info, int32_t value = 0, const rt::String& name = rt::String()) {
    return info->actionAt(info->actions->size() - 1)->use(player, info, value, name, rt::Dynamic(), rt::Dynamic());
  }
  int32_t held(const char* id, int32_t value = 0, const char* name = nullptr) {
    return player->inventory->getItemValueCount(known(id), value, name ? rt::String(name) : rt::String());
  }
  int32_t heldAll(const char* id) { return player->inventory->getItemCount(known(id)); }
  void give(const char* id, int32_t count, int32_t value = 0, const char* name = nullptr) {
    player->inventory->addItems(known(id), count, value, name ? rt::String(name) : rt::String());
  }

  // The placement cursors standing in the area renderer.
  std::vector<rt::Ref<mining::item::BlueprintPos>> cursors() {
    std::vector<rt::Ref<mining::item::BlueprintPos>> out;
    if (!area || !area->renderer) return out;
    for (int32_t i = 0; i < area->renderer->get_numChildren(); ++i)
      if (auto c = rt::as<mining::item::BlueprintPos>(area->renderer->getChildAt(i))) out.push_back(c);
    return out;
  }
  // Takes a cursor off without placing or cancelling.
  static void drop(const rt::Ref<mining::item::BlueprintPos>& c) {
    if (!c) return;
    orvexfl::OrvexFL::remove(c);
    if (c->modal) c->modal->doClose();
  }
  rt::Ref<mining::item::BlueprintPos> cursor() {
    auto all = cursors();
    return all.size() == 1 ? all[0] : nullptr;
  }
  // The blueprints standing in the area.
  std::vector<rt::Ref<mining::world::BlueprintObject>> blueprints() {
    std::vector<rt::Ref<mining::world::BlueprintObject>> out;
    auto list = area->objects->objectList;
    for (int32_t i = 0; i < list->length(); ++i)
      if (auto* b = dynamic_cast<mining::world::BlueprintObject*>(list->get(i).get())) out.emplace_back(b);
    return out;
  }
  static std::vector<rt::Ref<mining::ui::BuildPrompt>> prompts() {
    std::vector<rt::Ref<mining::ui::BuildPrompt>> out;
    for (int32_t i = 0; i < mining::ui::BuildPrompt::opened->length(); ++i)
      out.push_back(mining::ui::BuildPrompt::opened->get(i));
    return out;
  }
  static std::vector<rt::Ref<mining::ui::DismantlePrompt>> dismantlePrompts() {
    std::vector<rt::Ref<mining::ui::DismantlePrompt>> out;
    for (int32_t i = 0; i < mining::ui::DismantlePrompt::opened->length(); ++i)
      out.push_back(mining::ui::DismantlePrompt::opened->get(i));
    return out;
  }
  // The warnings shown, by their key in section "warning" (or "?").
  static std::vector<std::string> warnedKeys(std::initializer_list<const char*> keys) {
    std::vector<std::string> out;
    auto w = mining::item::Action::warnings;
    for (int32_t i = 0; w && i < w->length(); ++i) {
      std::string id = "?";
      for (const char* k : keys)
        if (w->get(i).object() == text(k).get()) id = k;
      out.push_back(id);
    }
    return out;
  }

  bool keepOption = true;
};

}  // namespace placementtest

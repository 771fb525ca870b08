#pragma once
// Shared pieces of the recipe list tests: a running game with a local
// player, the items "ore", "coal" and "gem" (category "tools") registered,
// the recipe registry emptied, traces captured, and a handler that records
// what rows report and enables what it is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ItemHandler.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Trace.hpp"

namespace recipe_rows {

// Records onSelect / onHover by recipe id ("null" for none); isEnabled
// answers `enable`, or false for the ids in `disabled`.
struct Recorder : rt::Object, controls::ItemHandler {
  std::vector<std::string> calls;
  std::vector<std::string> disabled;
  bool enable = true;
  static std::string name(const rt::Dynamic& d) {
    auto r = d.as<mining::item::Recipe>();
    return r ? r->id.std() : "null";
  }
  void onSelect(const rt::Dynamic& d) override { calls.push_back("select " + name(d)); }
  void onHover(const rt::Dynamic& d) override { calls.push_back("hover " + name(d)); }
  bool isEnabled(const rt::Dynamic& d) override {
    for (const std::string& id : disabled)
      if (id == name(d)) return false;
    return enable;
  }
};

class RecipeRowsFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    player = local();
    model_test::traces().clear();
    previous_ = rt::Trace::setFunction(&model_test::captureTrace);
    mining::item::ItemCategory::load(model_test::element(R"(<itemtype id="tools"/>)"));
    ore = playertest::defineItem("<item id='ore' cost='10'/>");
    coal = playertest::defineItem("<item id='coal'/>");
    gem = playertest::defineItem("<item id='gem' type='tools' cost='40'/>");
    mining::item::Recipe::reset();
    handler = rt::make<Recorder>();
  }
  void TearDown() override {
    rt::Trace::setFunction(previous_);
    handler = nullptr;
    player = nullptr;
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<mining::item::Recipe> recipe(const std::string& xml) {
    return mining::item::Recipe::loadRecipe(model_test::view(xml));
  }
  rt::Ref<mining::item::BaseInventory> inv() const { return player->inventory; }
  static bool traced(const std::string& text) {
    for (const std::string& l : model_test::traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // The texts of the text sprites under a display tree, in order.
  static std::vector<std::string> texts(const rt::Ref<platform::display::DisplayObjectContainer>& c) {
    std::vector<std::string> out;
    for (int32_t i = 0; c && i < c->get_numChildren(); ++i) {
      if (auto t = rt::as<orvexfl::TextSprite>(c->getChildAt(i))) {
        if (t->text) out.push_back(t->text->get().toString().std());
      } else if (auto sub = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(i))) {
        for (const std::string& s : texts(sub)) out.push_back(s);
      }
    }
    return out;
  }
  static double red(const rt::Ref<platform::display::DisplayObject>& d) { return d->colorTint().rm; }

  rt::Ref<mining::Player> player;
  rt::Ref<mining::item::ItemInfo> ore, coal, gem;
  rt::Ref<Recorder> handler;

 private:
  rt::TraceFn previous_ = nullptr;
};

}  // namespace recipe_rows

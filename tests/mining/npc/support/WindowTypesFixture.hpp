#pragma once
// The running game of the window-type tests: the handler fixture's player
// with a few item kinds (planks and nails, two of them carried), a "shed"
// structure and its recipe, helpers that find the window a script opened on
// the script window layer and let it slide in or out, and the item counts
// of the player's inventory.

#include <optional>
#include <string>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/support/CommandFixtureB.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/WindowSteps.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/XmlPath.hpp"

namespace npctest {

class WindowTypesFixture : public CommandFixtureB {
 protected:
  void SetUp() override {
    CommandFixtureB::SetUp();
    looks_.emplace();
    plank = playertest::defineItem(R"(<item id="plank" type="tools" durability="100"/>)");
    nail = playertest::defineItem(R"(<item id="nail" type="tools"/>)");
    shed = rt::make<mining::structure::StructureInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(R"(<structure id="shed" name="workbench" width="16" height="16"/>)")),
        rt::String("data/")));
    mining::structure::StructureInfo::set(shed->id, shed);
    recipe(R"(<recipe id="shed_kit" creates="nail" type="joinery"><item id="plank" count="3"/></recipe>)");
  }
  void TearDown() override {
    plank = nail = nullptr;
    shed = nullptr;
    looks_.reset();
    CommandFixtureB::TearDown();
  }

  static rt::Ref<mining::item::Recipe> recipe(const std::string& xml) {
    auto view = rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/"));
    auto r = rt::make<mining::item::Recipe>(rt::Ref<orvexfl::IXml>(view));
    mining::item::Recipe::addRecipe(r);
    return r;
  }

  // The window of class T the script put on the script window layer (2),
  // slid in; null when there is none.
  template <class T>
  rt::Ref<T> opened() {
    rt::Ref<T> w = lastOn<T>(2);
    if (w) model_test::settle(w);
    return w;
  }
  // Lets a closing window slide out (its close callback then runs).
  template <class T>
  static void slideOut(const rt::Ref<T>& w) {
    model_test::settle(w);
  }

  int32_t held(const rt::Ref<mining::item::ItemInfo>& info) { return player->inventory->getItemCount(info); }
  void give(const rt::Ref<mining::item::ItemInfo>& info, int32_t n) { player->inventory->addItems(info, n); }

  // A variable map holding `name` as the element of `xml`.
  rt::Ref<rt::DynStringMap> varsWith(const char* name, const rt::Dynamic& value) {
    auto v = scriptVars();
    v->set(rt::String(name), value);
    return v;
  }

  rt::Ref<mining::item::ItemInfo> plank, nail;
  rt::Ref<mining::structure::StructureInfo> shed;

 private:
  std::optional<model_test::PlainButtonLooks> looks_;
};

}  // namespace npctest

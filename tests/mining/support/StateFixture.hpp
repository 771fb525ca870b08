#pragma once
// Shared start for the game-state tests: a settings store under a temporary
// data home with the game's achievements on it, the trace log captured
// (galaxytest::traces()), a recorder of the events a state dispatches, and
// helpers that register quests, items and recipes.

#include <string>
#include <vector>

#include "gog/GalaxyTestSupport.hpp"
#include "orvexfl/XmlPath.hpp"
#include "mining/MyAchievements.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/State.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/item/Recipe.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace minetest {

using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

class StateFixture : public galaxytest::GalaxyFixture {
 protected:
  void SetUp() override {
    GalaxyFixture::SetUp();
    achievements = rt::make<mining::MyAchievements>(settings());
    mining::MyAchievements::localState = rt::fn([this]() -> rt::Ref<mining::State> { return local; });
  }
  void TearDown() override {
    mining::MyAchievements::localState = nullptr;
    local = nullptr;
    achievements = nullptr;
    GalaxyFixture::TearDown();
  }

  // The game's own player of a small type (maximum level 10), for the
  // quests that pay coins and items and reward experience.
  static rt::Ref<mining::Player> hero() {
    return rt::make<mining::Player>(
        nullptr,
        rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
            rt::Xml::parseElement(rt::String("<player id='hero' health='20' stamina='30' maxLevel='10'/>")),
            rt::String("data/core/"))),
        rt::Dynamic(32), rt::Dynamic(48));
  }
  static int32_t coins(const rt::Ref<mining::Player>& p) { return p->getStorage(rt::String("coins"))->getValue(); }

  // Defines an achievement.
  void defineAchievement(const std::string& id) {
    achievements->add(rt::Xml::parseElement(rt::String("<achievement id=\"" + id + "\"/>")), "data/");
  }

  static rt::Ref<mining::npc::Quest> quest(const std::string& xml) {
    return mining::npc::Quest::loadQuest(rt::Xml::parseElement(rt::String(xml)));
  }
  static rt::Ref<mining::item::ItemInfo> itemDef(const std::string& id) {
    mining::item::ItemInfo::loadItem(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<item id=\"" + id + "\"/>")), rt::String()));
    return mining::item::ItemInfo::_get(rt::String(id));
  }
  static rt::Ref<mining::item::Recipe> recipe(const std::string& id) {
    return mining::item::Recipe::loadRecipe(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<recipe id=\"" + id + "\"/>")), rt::String()));
  }

  // Every event the state dispatches from now on, as "type" or "type:data"
  // (a quest as its id, a pair as "(first,second)", null as "null").
  void record(const rt::Ref<mining::State>& s) {
    static const char* kTypes[] = {"add_quest",   "rem_quest",          "complete_quest", "state_changed",
                                   "update_flag", "update_var",         "update_tile",    "update_enemy",
                                   "update_string", "update_achievement", "update_contact", "add_recipe",
                                   "first_recipe", "update_tmp_var"};
    for (const char* t : kTypes) {
      std::string type = t;
      s->addEventListener(rt::Atom(t), rt::fn([this, type](rt::Dynamic e) {
                            auto oe = e.as<orvexfl::events::ObjectEvent>();
                            events.push_back(oe ? type + ":" + describe(oe->data) : type);
                          }));
    }
  }

  static std::string describe(const rt::Dynamic& v) {
    if (auto q = v.as<mining::npc::Quest>()) return q->id.std();
    if (auto r = v.as<mining::item::Recipe>()) return r->id.std();
    if (auto p = v.as<orvex::common::Pair>()) return "(" + describe(p->first) + "," + describe(p->second) + ")";
    return v.toString().std();
  }

  static Bytes written(const rt::Ref<mining::State>& s) {
    auto out = rt::make<rt::io::BytesOutput>();
    s->write(out);
    return out->getBytes()->data();
  }
  static rt::Ref<rt::io::BytesInput> input(const Bytes& b) { return rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(b)); }

  rt::Ref<mining::MyAchievements> achievements;
  rt::Ref<mining::State> local;
  Strings events;
};

}  // namespace minetest

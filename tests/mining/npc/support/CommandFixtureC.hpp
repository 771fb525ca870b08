#pragma once
// The handler fixture with what the item, quest, progress, object, area and
// tile commands act on: the local player wears slots ("head", "tool"),
// item and quest definitions come from XML text, and `run` runs a script of
// commands for the player with the action flag of a single-player game.

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "mining/State.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/HandlerFixture.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace npctest {

class CommandFixtureC : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    player = local(type("<slot id='head' priority='5'/><slot id='tool' priority='4'/>"));
    player->setPosition(32, 48);
    field->addObject(player);
  }

  static rt::Ref<mining::item::ItemInfo> item(const std::string& xml) { return playertest::defineItem(xml); }
  static rt::Ref<mining::npc::Quest> quest(const std::string& xml) {
    return mining::npc::Quest::loadQuest(
        rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/"))));
  }
  // Runs every element of `<s>script</s>` for the local player; the handler.
  rt::Ref<mining::npc::NPCEventHandler> run(const std::string& script, rt::Ref<rt::DynStringMap> vars = nullptr) {
    auto h = handler("<s>" + script + "</s>", vars);
    mining::npc::NPCEventHandler::runAll(h);
    return h;
  }
  int32_t held(const rt::Ref<mining::item::ItemInfo>& info) { return player->inventory->getItemCount(info); }
  bool activeQuest(const char* id) {
    const bool* q = player->state->questMap->find(rt::String(id));
    return q && !*q;
  }
  void TearDown() override {
    if (::testing::Test::HasFailure())
      for (const std::string& l : areatest::logLines()) std::cerr << "log: " << l.substr(0, 300) << "\n";
    HandlerFixture::TearDown();
  }
  static bool logged(const std::string& line) { return areatest::AreaFixture::logged(line); }
  static bool loggedPrefix(const std::string& line) { return areatest::AreaFixture::loggedPrefix(line); }
};

}  // namespace npctest

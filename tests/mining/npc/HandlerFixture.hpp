#pragma once
// A running game for the event-script handler tests: the local player
// standing in the area "field" at tile (2, 3), a variable map whose "note"
// records its argument into `notes` and whose "flag" reads the game-wide
// action flag, and handlers made over XML text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/npc/NPCEventHandler.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"

namespace npctest {

class HandlerFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    player = local();
    player->setPosition(32, 48);
    field->addObject(player);
    orvexfl::TouchAdapter::__is_action_key = false;
  }
  void TearDown() override {
    mining::network::Server::instance = nullptr;
    mining::network::Client::instance = nullptr;
    orvexfl::TouchAdapter::__is_action_key = false;
    player = nullptr;
    LocalPlayerFixture::TearDown();
  }

  // A fresh variable map with the recording "note" and the flag reader.
  rt::Ref<rt::DynStringMap> scriptVars() {
    auto vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("note"), rt::Dynamic(rt::nativeFunction([this](rt::Args a) {
                notes.push_back(rt::arg(a, 0).toString().std());
                return rt::Dynamic();
              })));
    vars->set(rt::String("flag"), rt::Dynamic(rt::nativeFunction(
                                      [](rt::Args) { return rt::Dynamic(orvexfl::TouchAdapter::__is_action_key); })));
    return vars;
  }

  // The child elements of the root of `text`, as the handler walks them.
  static rt::Dynamic elements(const std::string& text) {
    rt::Ref<rt::Xml> root = rt::Xml::parseElement(rt::String(text));
    return rt::Dynamic(rt::make<orvexfl::ENode>(root->elements(), rt::String("data/")));
  }

  // A handler over the elements of `text` for the local player; its
  // completion counts in `completed`.
  rt::Ref<mining::npc::NPCEventHandler> handler(const std::string& text, rt::Ref<rt::DynStringMap> vars = nullptr,
                                                rt::Dynamic self = rt::Dynamic()) {
    if (!vars) vars = scriptVars();
    auto done = rt::nativeFunction([this](rt::Args) {
      ++completed;
      return rt::Dynamic();
    });
    return rt::make<mining::npc::NPCEventHandler>(elements(text), nullptr, self, done, vars, rt::Dynamic());
  }

  // Starts a hosted (or joined) game as a blank session object stands for one.
  static void host() { mining::network::Server::instance = rt::make<mining::network::Server>(); }
  static void join() { mining::network::Client::instance = rt::make<mining::network::Client>(); }

  rt::Ref<mining::Player> player;
  std::vector<std::string> notes;
  int completed = 0;
};

}  // namespace npctest

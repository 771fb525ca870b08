#pragma once
// The running game for the scene tests: the local player in an area, scene
// definitions loaded from XML text, the show on layer 3 and the world's
// layers beneath it, and recording completions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/effects/Scene.hpp"
#include "mining/effects/Show.hpp"
#include "mining/npc/support/CommandFixtureB.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace scenetest {

class SceneFixture : public npctest::CommandFixtureB {
 protected:
  void SetUp() override {
    CommandFixtureB::SetUp();
    // The tiles and animations the scenes here name.
    tiles::Tile::setTile(rt::String("stone"), rt::String(""), areatest::xml("<tile id='stone'/>"));
    for (const char* a : {"single", "idle", "talk", "wave", "nod"})
      tiles::TileAnimation::setAnimation(rt::String(a), areatest::xml("<animation count='2' length='1'/>"));
  }
  void TearDown() override {
    for (rt::Ref<mining::effects::Show> s = playing(); s; s = playing()) orvexfl::OrvexFL::remove(s);
    mining::effects::Scene::reset();
    orvexfl::adv::sound::Sound::reset();
    CommandFixtureB::TearDown();
  }

  // Loads a "scene" element and looks it up.
  static rt::Ref<mining::effects::Scene> define(const std::string& id, const std::string& inner) {
    mining::effects::Scene::loadScene(areatest::xml("<scene id='" + id + "'>" + inner + "</scene>"),
                                      rt::String("data/core/"));
    return mining::effects::Scene::_get(rt::String(id));
  }
  static rt::Ref<orvexfl::IXml> view(const std::string& text) {
    return rt::make<orvexfl::XmlPath>(areatest::xml(text), rt::String("data/core/"));
  }
  // The first show on layer 3, if any.
  static rt::Ref<mining::effects::Show> playing() {
    auto top = layer(3);
    for (int32_t i = 0; top && i < top->get_numChildren(); ++i)
      if (auto s = rt::as<mining::effects::Show>(top->getChildAt(i))) return s;
    return nullptr;
  }
  // Whether the world's layers below the shows are shown.
  static bool worldVisible() {
    auto box = mining::Main::getContainer();
    return box && box->get_numChildren() > 0 && box->getChildAt(0)->get_visible();
  }
  // A completion recording the show it gets ("show" or "null") in `ended`.
  rt::Ref<rt::Function> recordEnd() {
    return rt::nativeFunction([this](rt::Args a) {
      auto s = rt::arg(a, 0).as<mining::effects::Show>();
      ended.push_back(s ? "show" : "null");
      endedShow = s;
      return rt::Dynamic();
    });
  }
  // Whether some trace line contains the text.
  static bool loggedPart(const std::string& text) {
    for (const std::string& l : areatest::logLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> ended;
  rt::Ref<mining::effects::Show> endedShow;
};

}  // namespace scenetest

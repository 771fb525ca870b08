#pragma once
// A running game with a world for the player tests: the application on the
// stage, the world's statics reset, an area "field" that players can stand
// in, and players of a small type made from XML text. `local` makes the
// game's own player, `remote` another one; `scores` reads the best score
// submitted under a name in this run (-1 when none).

#include <gtest/gtest.h>

#include <string>

#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "runtime/Xml.hpp"

namespace playertest {

class LocalPlayerFixture : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    areatest::AreaFixture::begin();
    start();
    areatest::AreaFixture::defineArea(R"(<area id="field"/>)");
    field = rt::make<mining::world::Area>(rt::String("field"));
    field->init();
  }
  void TearDown() override {
    field = nullptr;
    areatest::AreaFixture::end();
    MainFixture::TearDown();
  }

  // A player type: health 20, stamina 30, maximum level 10, and whatever
  // child elements `inner` adds.
  static rt::Ref<mining::PlayerInfo> type(const std::string& inner = "", const std::string& attrs = "") {
    return rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<player id='hero' health='20' stamina='30' maxLevel='10' " + attrs + ">" +
                                          inner + "</player>")),
        rt::String("data/core/")));
  }
  rt::Ref<mining::Player> make(const rt::Ref<mining::PlayerInfo>& info) {
    auto p = rt::make<mining::Player>(nullptr, info, rt::Dynamic(32), rt::Dynamic(48));
    p->areas = rt::make<mining::world::Areas>();
    return p;
  }
  rt::Ref<mining::Player> local(const rt::Ref<mining::PlayerInfo>& info = type()) {
    rt::Ref<mining::Player> p = make(info);
    app->player = p;
    return p;
  }
  rt::Ref<mining::Player> remote(const rt::Ref<mining::PlayerInfo>& info = type()) { return make(info); }

  static int32_t score(const char* name) {
    auto a = orvexfl::achievement::Achievements::instance;
    if (!a || !a->scores) return -1;
    const int32_t* s = a->scores->find(rt::String(name));
    return s ? *s : -1;
  }

  rt::Ref<mining::world::Area> field;
};

}  // namespace playertest

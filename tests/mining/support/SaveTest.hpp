#pragma once
// Fixture of the save tests: fresh statics, stores under a temporary data
// home, the trace captured, the players' definition registered, the world's
// tiles and the definitions of the areas the tests name (kAreaIds), and a
// running application object (its constructor only; the start-up is not run).

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/State.hpp"
#include "mining/support/SaveFakes.hpp"
#include "mining/support/SaveWriter.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace mining::test {

inline std::vector<std::string>& saveTrace() {
  static std::vector<std::string> lines;
  return lines;
}

class SaveTest : public ::testing::Test {
 protected:
  static constexpr const char* kAreaIds[] = {"cave", "town", "yard", "home", "hall", "pit",
                                             "mine", "inside", "cart_inside", "moon"};

  void SetUp() override {
    static std::atomic<int> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("cragmere-save-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(dir_ / "home");
    platform::Lib::reset();
    areatest::AreaFixture::resetWorld();
    areatest::AreaFixture::registerTiles();
    for (const char* id : kAreaIds) areatest::AreaFixture::defineArea(std::string("<area id=\"") + id + "\"/>");
    platform::SharedObject::closeAll();
    platform::System::setDataHome((dir_ / "home").string());
    orvex::common::Lang::fontCache = rt::make<rt::StringMap<rt::Ref<orvex::text::Font>>>();
    orvex::common::Lang::fontCache->set("data/fonts/font.fnt", rt::make<orvex::text::Font>());
    saveTrace().clear();
    app = rt::make<Main>();
    previousTrace_ = rt::Trace::setFunction([](const rt::Dynamic& v, const rt::PosInfos&) {
      saveTrace().push_back(v.toString().std());
    });
    SavePlayerInfo::get();
    realType_ = rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(R"(<player id="hero" health="10" stamina="20" oxygen="30"/>)")),
        rt::String("")));
    mining::world::ObjectInfo::loadInfo(realType_);
  }
  void TearDown() override {
    rt::Trace::setFunction(previousTrace_);
    app = nullptr;
    areatest::AreaFixture::resetWorld();
    orvexfl::DeveloperConsole::end();
    rt::ClassInfo::resetAllStatics();
    platform::Lib::reset();
    platform::SharedObject::closeAll();
    platform::System::setDataHome("");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  bool traced(const std::string& part) const {
    for (const std::string& l : saveTrace())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  // The area registered under id; a missing one gets a bare definition, is
  // generated and registered (also while a test has the game joined).
  static rt::Ref<mining::world::Area> liveArea(const rt::Ref<mining::world::Areas>& areas, const char* id) {
    const rt::String key(id);
    if (!mining::world::Generate::map || !mining::world::Generate::map->exists(key))
      areatest::AreaFixture::defineArea("<area id=\"" + std::string(id) + "\"/>");
    if (!areas->exists(key)) areas->set(key, mining::world::Generate::create(key, rt::Dynamic(areas), nullptr));
    return areas->get(key);
  }

  // A player standing at (x, y) in the live area `location` of its own registry.
  static rt::Ref<SavePlayer> player(const char* location, std::initializer_list<const char*> live = {}) {
    auto p = rt::make<SavePlayer>();
    p->info = SavePlayerInfo::get();
    p->id = rt::String("hero");
    p->location = rt::String(location);
    p->areas = rt::make<mining::world::Areas>();
    for (const char* id : live) {
      rt::Ref<mining::world::Area> a = liveArea(p->areas, id);
      a->__name = rt::String(std::string(id) + " name");
      a->__assignId();  // live areas are numbered, as Areas.get does
    }
    p->state = rt::Dynamic(rt::make<mining::State>());
    if (p->areas->exists(p->location)) {
      p->set_area(p->areas->get(p->location));
      p->__location_id = p->areas->get(p->location)->__id;
    }
    return p;
  }

  // The game's own player of the definition "hero" standing in `location`,
  // with a fresh game state and the live areas named (as `player`).
  rt::Ref<mining::Player> realPlayer(const char* location, std::initializer_list<const char*> live = {}) {
    rt::Ref<mining::Player> p = rt::as<mining::Player>(realType_->create(rt::Dynamic(0), rt::Dynamic(0)));
    p->location = rt::String(location);
    p->areas = rt::make<mining::world::Areas>();
    for (const char* id : live) {
      rt::Ref<mining::world::Area> a = liveArea(p->areas, id);
      a->__name = rt::String(std::string(id) + " name");
      a->__assignId();
    }
    p->state = rt::make<mining::State>();
    if (p->areas->exists(p->location)) {
      p->set_area(p->areas->get(p->location));
      p->__location_id = p->areas->get(p->location)->__id;
    }
    return p;
  }
  // The player's own payload, as its record holds it.
  static std::vector<uint8_t> payloadOf(const rt::Ref<mining::Player>& p) {
    auto out = rt::make<rt::io::BytesOutput>();
    p->write(out);
    return out->data();
  }

  rt::Ref<mining::PlayerInfo> realType_;
  rt::Ref<Main> app;
  std::filesystem::path dir_;
  rt::TraceFn previousTrace_ = nullptr;
};

}  // namespace mining::test

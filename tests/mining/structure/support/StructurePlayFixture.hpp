#pragma once
// Structures in a running game with a local player: the fixture of the
// operating and entering tests. `Booth` is a plain structure that notes its
// own action; `define` registers a
// definition, `texts` loads the language section "structure.tooltip", and the
// structure's scripts reach `note`, which writes to `notes`.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Lang.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Function.hpp"

namespace structuretest {

class Booth : public mining::structure::Structure {
 public:
  RT_CLASS(Booth)
  Booth(rt::Ref<mining::structure::StructureInfo> info, int32_t x, int32_t y) { construct(std::move(info), x, y); }
  explicit Booth(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}

  std::vector<std::string>* notes = nullptr;
  void onOperate(const rt::Ref<rt::Object>& player) override {
    Structure::onOperate(player);
    notes->push_back("operated");
  }
};

class StructurePlayFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    me = local();
  }
  void TearDown() override {
    me = nullptr;
    LocalPlayerFixture::TearDown();
  }

  static void texts(const std::string& entries) {
    orvex::common::Lang::loadLanguage(
        *areatest::xml(R"(<lang id="en"><section id="structure.tooltip">)" + entries + "</section></lang>"),
        rt::String("data/"));
    orvex::common::Lang::setLang(rt::String("en"));
  }
  rt::Ref<Booth> booth(const std::string& xml, int32_t x = 32, int32_t y = 32) {
    auto b = rt::make<Booth>(objects_test::structureInfo(xml), x, y);
    b->notes = &notes;
    b->getVars(nullptr)->set(rt::String("note"), noteVars()->get(rt::String("note")));
    return b;
  }

  rt::Ref<mining::Player> me;
};

}  // namespace structuretest

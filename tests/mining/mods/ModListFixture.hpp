#pragma once
// A running game whose loader reads mods written by the test into a folder
// of its own (under the test's data home), the mod list shown on layer 2 of
// the application's container, a mod-service session a test may switch on
// (its sign-in answer a function written into the binding), the rows, the
// stored choices, the reloads counted, and keys and a gamepad for the
// picture tests. `Base` is MainFixture or the picture fixture.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/mods/ModButton.hpp"
#include "mining/mods/ModIO.hpp"
#include "mining/mods/ModList.hpp"
#include "mining/mods/Veskar.hpp"
#include "mining/support/StageInput.hpp"
#include "mining/support/WindowLayer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "platform/Lib.hpp"
#include "platform/app/Gamepad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace modlisttest {

using stageinput::KEY_DOWN, stageinput::KEY_ENTER, stageinput::KEY_LEFT, stageinput::KEY_RIGHT, stageinput::KEY_UP;

template <class Base>
class ModListFixture : public Base {
 protected:
  using ModList = mining::mods::ModList;
  using ModButton = mining::mods::ModButton;
  using ModIO = mining::mods::ModIO;
  using ModHandler = orvexfl::adv::ModHandler;
  using ModInfo = orvexfl::adv::ModInfo;

  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped()) return;
    platform::app::Gamepad::__disconnectAll();
    modRoot = this->home / "mods";
    std::filesystem::create_directories(modRoot);
    savedLoggedIn = mining::mods::Veskar::isLoggedIn;
    this->start();
    // The bridge library beside the test program gives the start-up a live session: the tests choose theirs.
    ModIO::instance = nullptr;
  }
  void TearDown() override {
    reloads.clear();
    pad.release();
    platform::app::Gamepad::__disconnectAll();
    ModIO::instance = nullptr;
    if (ModIO::username) ModIO::username->set(rt::Dynamic());
    mining::mods::Veskar::isLoggedIn = savedLoggedIn;
    Base::TearDown();
  }

  // A mod folder with its description; `extra` goes inside <mod>.
  void writeMod(const std::string& folder, const std::string& name, const std::string& extra = "") {
    std::filesystem::create_directories(modRoot / folder);
    std::ofstream(modRoot / folder / "mod.xml")
        << "<mod><name>" << name << "</name>" << extra << "<init><set id=\"x\" value=\"1\"/></init></mod>";
  }
  void removeMod(const std::string& folder) { std::filesystem::remove_all(modRoot / folder); }
  static rt::Ref<ModInfo> mod(const std::string& name) {
    for (const rt::Ref<ModInfo>& m : ModHandler::mods->items())
      if (m->name.std() == name) return m;
    return nullptr;
  }
  static std::string pathOf(const std::string& name) {
    rt::Ref<ModInfo> m = mod(name);
    return m && !m->path.isNull() ? m->path.std() : std::string();
  }

  // A session whose sign-in answer is `signedIn`, showing `name`.
  void session(bool signedIn, const rt::Dynamic& name) {
    ModIO::instance = rt::make<ModIO>(rt::EmptyTag{});
    mining::mods::Veskar::isLoggedIn =
        rt::Dynamic(rt::nativeFunction([signedIn](rt::Args) { return rt::Dynamic(signedIn); }, 0));
    ModIO::username->set(name);
  }

  // The loader reads the test's folder again (only its mods, no others),
  // then the list opens.
  rt::Ref<ModList> open() {
    load();
    countReloads();
    auto l = rt::make<ModList>(rt::Ref<rt::Object>(mining::Main::getContainer()));
    mining::Main::getContainer()->addDisplay(l, 2);
    this->frame(12);
    return l;
  }
  void load() {
    auto roots = rt::make<rt::Array<rt::String>>();
    roots->push(rt::String(modRoot.string()));
    ModHandler::modRoots = roots;
    ModHandler::reloadData();
  }
  void countReloads() {
    reloadCount = 0;
    reloads = rt::Subscription(ModHandler::dispatcher, rt::Atom("reload"), rt::nativeFunction([this](rt::Args) {
                                 ++reloadCount;
                                 return rt::Dynamic();
                               }));
  }

  static std::vector<rt::Ref<ModButton>> rows(const rt::Ref<ModList>& l) {
    return stageinput::rowsOf<ModButton>(l->list->list);
  }
  static std::vector<std::string> names(const rt::Ref<ModList>& l) {
    std::vector<std::string> out;
    for (const auto& r : rows(l)) out.push_back(r->info->name.std());
    return out;
  }
  static rt::Ref<ModButton> row(const rt::Ref<ModList>& l, const std::string& name) {
    for (const auto& r : rows(l))
      if (r->info->name.std() == name) return r;
    return nullptr;
  }
  // What the settings store holds under a path: "true", "false" or "missing".
  static std::string stored(const std::string& path) {
    rt::Ref<rt::Anon> record = ModInfo::settingsRecord();
    if (!record) return "no store";
    const rt::Dynamic v = record->get(rt::Atom(rt::String(path)));
    if (v.isNull()) return "missing";
    return v.toBool() ? "true" : "false";
  }
  static std::string text(const char* section, const char* key) { return stageinput::text(section, key); }
  static void press(int32_t code) { stageinput::press(code); }
  void stick(int32_t axis, double value) { pad.stick(axis, value); }

  std::filesystem::path modRoot;
  rt::Dynamic savedLoggedIn;
  rt::Subscription reloads;
  int reloadCount = 0;
  stageinput::TestPad pad;
};

}  // namespace modlisttest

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

constexpr int32_t KEY_UP = 38, KEY_DOWN = 40, KEY_LEFT = 37, KEY_RIGHT = 39, KEY_ENTER = 13;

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
    pad = nullptr;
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
    std::vector<rt::Ref<ModButton>> out;
    auto grid = l->list->list;
    for (int32_t i = 0; i < grid->get_numChildren(); ++i)
      if (auto b = rt::as<ModButton>(grid->getChildAt(i))) out.push_back(b);
    return out;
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
  static std::string text(const char* section, const char* key) {
    return orvex::common::Lang::getText(rt::String(section), rt::String(key))->getValue().toString().std();
  }
  static void press(int32_t code) {
    using platform::events::KeyboardEvent;
    platform::Lib::stage()->dispatchEvent(rt::make<KeyboardEvent>(KeyboardEvent::KEY_DOWN, true, false, 0, code));
    platform::Lib::stage()->dispatchEvent(rt::make<KeyboardEvent>(KeyboardEvent::KEY_UP, true, false, 0, code));
  }
  void stick(int32_t axis, double value) {
    if (!pad) pad = platform::app::Gamepad::__connect(rt::String("pad"), rt::String("guid"));
    pad->__axis(axis, value);
    pad->__axis(axis, 0.0);
  }

  std::filesystem::path modRoot;
  rt::Dynamic savedLoggedIn;
  rt::Subscription reloads;
  int reloadCount = 0;
  rt::Ref<platform::app::Gamepad> pad;
};

}  // namespace modlisttest

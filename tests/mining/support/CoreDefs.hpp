#pragma once
// Reads a file of the core data's definitions (data/core/defs/<name>) and
// hands every child element to the data loader of its kind, as a mod load
// does. `loaders` is the data-kind table (`Main::addActionEntries`);
// `loadCoreDefsWithSounds` also registers the file's own "sound" elements.
// `CoreDefsTest` is a fixture over it that keeps what the loaders log.

#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace minetest {

// Every child element of data/core/defs/<name>, in order, handed to `f`.
inline void forEachCoreDef(const char* name, const std::function<void(const rt::Ref<rt::Xml>&)>& f) {
  const std::string path = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/defs/" + name;
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::stringstream text;
  text << in.rdbuf();
  rt::Ref<rt::Xml> root = rt::Xml::parseElement(rt::String(text.str()));
  const rt::Dynamic it(root->elements());
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool())
    f(rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>());
}

// Hands one element to the data loader of its kind, from the defs folder.
inline void loadCoreDef(const rt::Ref<rt::DynStringMap>& loaders, const rt::Ref<rt::Xml>& x) {
  rt::Ref<rt::Function> loader = loaders->get(x->get_nodeName()).as<rt::Function>();
  ASSERT_TRUE(loader) << x->get_nodeName().std();
  rt::Dynamic args[] = {rt::Dynamic(x), rt::Dynamic(rt::String("data/core/defs/"))};
  loader->call(rt::Args(args, 2));
}

inline void loadCoreDefs(const rt::Ref<rt::DynStringMap>& loaders, const char* name) {
  forEachCoreDef(name, [&](const rt::Ref<rt::Xml>& x) { loadCoreDef(loaders, x); });
}

// As loadCoreDefs, for a file that also holds "sound" elements: those are no
// data kind of the table (the mod loader reads them itself), so they are
// registered as sounds here.
inline void loadCoreDefsWithSounds(const rt::Ref<rt::DynStringMap>& loaders, const char* name) {
  forEachCoreDef(name, [&](const rt::Ref<rt::Xml>& x) {
    if (x->get_nodeName() == rt::String("sound"))
      orvexfl::adv::sound::Sound::load(*x, rt::String("data/core/defs/"));
    else
      loadCoreDef(loaders, x);
  });
}

// Fresh statics, the data-kind table, and every logged line in `lines`.
class CoreDefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ClassInfo::resetAllStatics();
    loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    traced() = &lines;
    old = rt::Trace::setFunction(&capture);
  }
  void TearDown() override {
    rt::Trace::setFunction(old);
    traced() = nullptr;
    rt::ClassInfo::resetAllStatics();
  }
  void loadFile(const char* name) { loadCoreDefs(loaders, name); }
  void loadFileWithSounds(const char* name) { loadCoreDefsWithSounds(loaders, name); }
  static rt::Ref<mining::item::ItemInfo> def(const char* id) {
    rt::Ref<mining::item::ItemInfo> d = mining::item::ItemInfo::_get(rt::String(id));
    EXPECT_TRUE(d) << id;
    return d;
  }

  rt::Ref<rt::DynStringMap> loaders;
  std::vector<std::string> lines;

 private:
  static std::vector<std::string>*& traced() {
    static std::vector<std::string>* t = nullptr;
    return t;
  }
  static void capture(const rt::Dynamic& v, const rt::PosInfos&) {
    if (traced()) traced()->push_back(v.toString().std());
  }
  rt::TraceFn old = nullptr;
};

}  // namespace minetest

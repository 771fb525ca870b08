#pragma once
// Reads a file of the core data's definitions (data/core/defs/<name>) and
// hands every child element to the data loader of its kind, as a mod load
// does. `loaders` is the data-kind table (`Main::addActionEntries`).
// `CoreDefsTest` is a fixture over it that keeps what the loaders log.

#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace minetest {

inline void loadCoreDefs(const rt::Ref<rt::DynStringMap>& loaders, const char* name) {
  const std::string path = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/defs/" + name;
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::stringstream text;
  text << in.rdbuf();
  rt::Ref<rt::Xml> root = rt::Xml::parseElement(rt::String(text.str()));
  const rt::Dynamic it(root->elements());
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    rt::Ref<rt::Xml> x = rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>();
    rt::Ref<rt::Function> loader = loaders->get(x->get_nodeName()).as<rt::Function>();
    ASSERT_TRUE(loader) << x->get_nodeName().std();
    rt::Dynamic args[] = {rt::Dynamic(x), rt::Dynamic(rt::String("data/core/defs/"))};
    loader->call(rt::Args(args, 2));
  }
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

#pragma once
// Reads a file of the core data's definitions (data/core/defs/<name>) and
// hands every child element to the data loader of its kind, as a mod load
// does. `loaders` is the data-kind table (`Main::addActionEntries`).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/StringMap.hpp"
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

}  // namespace minetest

// The object layers named in data.
#include "mining/world/BasicObjectInfo.hpp"

#include <gtest/gtest.h>

namespace {

using mining::world::BasicObjectInfo;

TEST(BasicObjectInfo, LayerNames) {
  struct Case {
    const char* name;
    int32_t plain, anyLayer;
  };
  // Names match case-sensitively, so "Back", the empty string and null all count as unknown. An
  // unknown name gives 3 by default, the same number as "npc"; passing true gives -1 instead,
  // which lets a caller tell the two apart.
  for (const Case& c : {Case{"back", 0, 0}, Case{"bush", 1, 1}, Case{"tree", 1, 1}, Case{"item", 2, 2},
                        Case{"enemy", 4, 4}, Case{"trap", 5, 5}, Case{"player", 6, 6}, Case{"top", 7, 7},
                        Case{"npc", 3, 3}, Case{"Back", 3, -1}, Case{"", 3, -1}, Case{nullptr, 3, -1}}) {
    const rt::String name = c.name ? rt::String(c.name) : rt::String();
    EXPECT_EQ(BasicObjectInfo::parseLayer(name), c.plain) << (c.name ? c.name : "null");
    EXPECT_EQ(BasicObjectInfo::parseLayer(name, true), c.anyLayer) << (c.name ? c.name : "null");
  }
}

}  // namespace

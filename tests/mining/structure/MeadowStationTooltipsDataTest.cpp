// The up control operates a structure only while its key tooltip has a
// message. The meadow's stations, placed in the core areas without a
// "tooltip" element of their own, each take theirs from the
// "structure.tooltip" texts, in English and in German, of the language
// files the core mod includes; so does every door and signpost kind of the
// core data, which a player may place anywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Xml.hpp"
#include "support/Paths.hpp"

namespace {

using orvex::common::Lang;

std::string readData(const std::string& relative) {
  std::ifstream in(std::filesystem::path(CRAGMERE_SOURCE_DIR) / "data/core" / relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class F>
void eachElement(const rt::Ref<rt::Object>& it, F&& f) {
  while (it && orvex::common::iteratorHasNext(rt::Dynamic(it)))
    if (auto e = orvex::common::iteratorNext(rt::Dynamic(it)).as<rt::Xml>()) f(*e);
}

// Every element of the document and below it, depth first.
template <class F>
void eachDescendant(const rt::Xml& x, F&& f) {
  eachElement(x.elements(), [&](const rt::Xml& e) {
    f(e);
    eachDescendant(e, f);
  });
}

// The files the core mod includes from `folder` ("lang/", "defs/"), parsed.
template <class F>
void eachIncluded(const std::string& folder, F&& f) {
  rt::Ref<rt::Xml> mod = rt::Xml::parseElement(rt::String(readData("mod.xml")));
  ASSERT_TRUE(mod);
  eachDescendant(*mod, [&](const rt::Xml& e) {
    const std::string id = e.get(rt::String("id")).isNull() ? "" : e.get(rt::String("id")).std();
    if (e.get_nodeName().std() != "include" || id.rfind(folder, 0) != 0) return;
    rt::Ref<rt::Xml> doc = rt::Xml::parseElement(rt::String(readData(id)));
    ASSERT_TRUE(doc) << id;
    f(*doc);
  });
}

class MeadowStationTooltipsDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The languages of every language file the core mod includes.
    int files = 0;
    eachIncluded("lang/", [&](const rt::Xml& doc) {
      ++files;
      eachElement(doc.elementsNamed(rt::String("lang")),
                  [](const rt::Xml& lang) { Lang::loadLanguage(lang, rt::String("data/")); });
    });
    ASSERT_GT(files, 0);
  }
  void TearDown() override { Lang::reset(); }

  static void expectOperationOffered(const std::string& kind) {
    SCOPED_TRACE(kind);
    for (const char* language : {"en", "de"}) {
      Lang::setLang(rt::String(language));
      EXPECT_TRUE(Lang::hasText(rt::String("structure.tooltip"), rt::String(kind))) << language;
    }
  }
};

TEST_F(MeadowStationTooltipsDataTest, EveryMeadowStationOffersItsOperationInEachLanguage) {
  // The structures placed in the meadow.
  std::set<std::string> placed;
  rt::Ref<rt::Xml> areas = rt::Xml::parseElement(rt::String(readData("defs/areas.xml")));
  ASSERT_TRUE(areas);
  eachElement(areas->elementsNamed(rt::String("area")), [&](const rt::Xml& area) {
    if (area.get(rt::String("id")).std() != "meadow") return;
    eachElement(area.elementsNamed(rt::String("structure")),
                [&](const rt::Xml& s) { placed.insert(s.get(rt::String("id")).std()); });
  });
  const char* stations[] = {"crafting_table", "joiners_bench", "enchanting_altar", "rune_bench", "modify_station",
                            "uncraft_bench",  "repair_anvil",  "change_station",   "herb_rack",  "furnace",
                            "stove",          "power_plant",   "farmstead",        "marsh_pen"};
  for (const char* station : stations) {
    EXPECT_EQ(placed.count(station), 1u) << station << " placed in the meadow";
    expectOperationOffered(station);
  }
}

// A door without such a text could never be gone through (its hatch sat
// inert under the player's feet), nor a signpost read.
TEST_F(MeadowStationTooltipsDataTest, EveryDoorAndSignpostKindOffersItsOperationInEachLanguage) {
  std::set<std::string> kinds;
  eachIncluded("defs/", [&](const rt::Xml& doc) {
    eachElement(doc.elementsNamed(rt::String("structure")), [&](const rt::Xml& s) {
      const rt::String type = s.get(rt::String("type"));
      bool own = false;
      eachElement(s.elementsNamed(rt::String("tooltip")), [&](const rt::Xml&) { own = true; });
      if (!own && (type == rt::String("door") || type == rt::String("dialogue")))
        kinds.insert(s.get(rt::String("id")).std());
    });
  });
  EXPECT_EQ(kinds.count("cellar_hatch"), 1u);
  for (const std::string& kind : kinds) expectOperationOffered(kind);
}

}  // namespace

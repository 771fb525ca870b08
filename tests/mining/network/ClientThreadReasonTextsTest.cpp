// Every reason a join can end with reads as a sentence in every language of
// the core data: the host's refusals, the joining side's own reasons, and
// the notices around them (the "error" line that holds the reason, the lost
// connection, the missing mods).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mining/network/ClientThread.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Xml.hpp"
#include "support/Paths.hpp"

namespace reasontextstest {

using orvex::common::Lang;

std::string readCore(const std::string& relative) {
  std::ifstream in(std::filesystem::path(CRAGMERE_SOURCE_DIR) / "data/core" / relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every language file the core mod includes, loaded.
int loadCoreLanguages() {
  const std::string mod = readCore("mod.xml");
  int files = 0;
  const std::string tag = "<include id=\"lang/";
  for (size_t at = mod.find(tag); at != std::string::npos; at = mod.find(tag, at + 1)) {
    const size_t from = at + tag.size() - 5, to = mod.find('"', from);
    rt::Ref<rt::Xml> doc = rt::Xml::parseElement(rt::String(readCore(mod.substr(from, to - from))));
    if (!doc) continue;
    ++files;
    rt::Ref<rt::Object> langs = doc->elementsNamed(rt::String("lang"));
    while (langs && orvex::common::iteratorHasNext(rt::Dynamic(langs)))
      if (auto l = orvex::common::iteratorNext(rt::Dynamic(langs)).as<rt::Xml>()) Lang::loadLanguage(*l, rt::String("data/"));
  }
  return files;
}

TEST(ClientThreadReasonTextsTest, EveryReasonAJoinEndsWithHasATextInEveryLanguage) {
  ASSERT_GT(loadCoreLanguages(), 0);
  std::vector<std::string> keys = mining::network::ClientThread::reasons();
  for (const char* notice : {"error", "disconnect", "missing_mods", "no_host", "connect"}) keys.push_back(notice);
  ASSERT_GE(Lang::languageCount(), 2);
  for (int32_t i = 0; i < Lang::languageCount(); ++i) {
    rt::Ref<Lang> lang = Lang::getLang(Lang::getLanguage(i));
    ASSERT_TRUE(lang);
    for (const std::string& key : keys)
      EXPECT_TRUE(lang->_hasText(rt::String("multiplayer"), rt::String(key)))
          << Lang::getLanguage(i).std() << " has no text for \"" << key << "\"";
  }
  Lang::reset();
}

}  // namespace reasontextstest

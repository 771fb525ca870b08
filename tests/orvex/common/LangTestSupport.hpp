#pragma once
// A clean slate for tests of the language tables: the registry, the caches,
// the font and keyboard caches, the asset cache and the default font are
// emptied, the trace is captured, and the working folder is a new temporary
// folder (so "data/..." paths name files the test writes). Everything is put
// back afterwards.

#include <gtest/gtest.h>
#include "support/Paths.hpp"
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orvex/common/Lang.hpp"
#include "runtime/Xml.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Assets.hpp"
#include "runtime/Trace.hpp"

namespace langtest {

inline std::vector<std::string>& traced() {
  static std::vector<std::string> lines;
  return lines;
}
inline void capture(const rt::Dynamic& v, const rt::PosInfos&) { traced().push_back(v.toString().std()); }

// The traced lines that start with a prefix.
inline std::vector<std::string> tracedWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : traced())
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

class LangFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    using orvex::common::Lang;
    old_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/langtest-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::filesystem::current_path(dir_);
    parse_ = Lang::parse;
    clear();
    traced().clear();
    oldTrace_ = rt::Trace::setFunction(&capture);
  }
  void TearDown() override {
    using orvex::common::Lang;
    rt::Trace::setFunction(oldTrace_);
    Lang::parse = parse_;
    clear();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  static void clear() {
    using orvex::common::Lang;
    Lang::reset();
    Lang::defaultKeyboard = nullptr;
    Lang::fontCache = nullptr;
    Lang::keyboardCache = nullptr;
    Lang::text_cache = rt::make<rt::StringMap<rt::Ref<orvex::common::MutableString>>>();
    Lang::message_cache = rt::make<rt::StringMap<rt::Ref<orvex::common::MutableMessage>>>();
    Lang::template_cache = rt::make<rt::StringMap<rt::Ref<orvex::common::MutableXml>>>();
    Lang::key_cache = rt::make<rt::StringMap<rt::Ref<orvex::common::MutableKey>>>();
    orvexfl::Assets::reset();
    orvex::text::FontManager::defaultFont->value = rt::Dynamic();
    orvex::text::FontManager::defaultFont->removeAllListeners();
    Lang::dispatcher->removeAllListeners();
  }

  // Writes a file below the working folder, creating its folders.
  static void write(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  // Hands a "lang" element to the loader, as the data loader does.
  static void load(const char* xml, const char* prefix = "data/") {
    rt::Ref<rt::Xml> e = rt::Xml::parseElement(xml);
    orvex::common::Lang::loadLanguage(*e, prefix);
  }

  static std::string fixture(const char* name) {
    std::ifstream in(std::string(CRAGMERE_SOURCE_DIR) + "/tests/orvex/text/fixtures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path old_, dir_;
  rt::Ref<rt::Function> parse_;
  rt::TraceFn oldTrace_ = nullptr;
};

}  // namespace langtest

#pragma once
// Shared pieces of the event-script tests: a fixture with fresh statics, a
// captured trace, a scratch folder for included files, a variable map with
// a `note` function that records what scripts pass it, and handlers over
// XML text.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "orvexfl/Assets.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace eventstest {

inline std::vector<std::string>& traceLines() {
  static std::vector<std::string> lines;
  return lines;
}
inline void captureTrace(const rt::Dynamic& v, const rt::PosInfos&) { traceLines().push_back(v.toString().std()); }

inline rt::Ref<rt::Xml> xml(const std::string& text) { return rt::Xml::parseElement(rt::String(text)); }

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ClassInfo::resetAllStatics();
    orvexfl::Assets::reset();
    traceLines().clear();
    previousTrace_ = rt::Trace::setFunction(&captureTrace);
    static std::atomic<int> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("cragmere-events-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(dir_);
    vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("note"), rt::Dynamic(rt::nativeFunction([this](rt::Args a) {
                notes.push_back(rt::arg(a, 0).toString().std());
                return rt::Dynamic();
              })));
  }
  void TearDown() override {
    rt::Trace::setFunction(previousTrace_);
    rt::ClassInfo::resetAllStatics();
    orvexfl::Assets::reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The scratch folder as a resource base ("/tmp/.../").
  std::string base() const { return dir_.string() + "/"; }
  // Writes a file into the scratch folder; its full path.
  std::string write(const std::string& name, const std::string& text) {
    std::filesystem::path p = dir_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

  // A handler over the children of the root element of `text`, with path
  // `path`, `vars`, and a completion callback noting "complete".
  template <class H = orvexfl::events::EventHandler>
  rt::Ref<H> handler(const std::string& text, const std::string& path = "") {
    rt::Ref<orvexfl::XmlPath> view = rt::make<orvexfl::XmlPath>(xml(text), rt::String(path));
    return rt::make<H>(view->elements(), rt::nativeFunction([this](rt::Args) {
                         notes.push_back("complete");
                         return rt::Dynamic();
                       }),
                       vars);
  }
  // Runs a script to its end (or first wait); the notes made.
  std::vector<std::string> run(const std::string& text, const std::string& path = "") {
    handler(text, path)->start();
    return notes;
  }
  bool traced(const std::string& part) const {
    for (const std::string& l : traceLines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  rt::Ref<rt::DynStringMap> vars;
  std::vector<std::string> notes;

 private:
  rt::TraceFn previousTrace_ = nullptr;
  std::filesystem::path dir_;
};

using Notes = std::vector<std::string>;

}  // namespace eventstest

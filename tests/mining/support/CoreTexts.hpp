#pragma once
// Small loaders the player fixtures share: a language file of the core data
// and item definitions written inline in a test.

#include <fstream>
#include "support/Paths.hpp"
#include <iterator>
#include <string>

#include "mining/item/ItemInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"

namespace playertest {

// Loads data/core/lang/<file> and selects English; false when the file is
// missing or holds no language element.
inline bool loadCoreTexts(const std::string& file) {
  std::ifstream in(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/lang/" + file, std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t from = all.find("<lang"), to = all.find("</lang>");
  if (from == std::string::npos || to == std::string::npos) return false;
  orvex::common::Lang::loadLanguage(*rt::Xml::parseElement(rt::String(all.substr(from, to + 7 - from))),
                                    rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
  return true;
}

// Registers an item definition from its XML text and gives it back.
inline rt::Ref<mining::item::ItemInfo> defineItem(const std::string& xml) {
  auto lookup = rt::fn([](rt::String id) { return rt::Dynamic(mining::item::ItemInfo::_get(id)); });
  rt::Ref<orvexfl::IXml> v = orvexfl::adv::ModHandler::makeXML(rt::Xml::parseElement(rt::String(xml)),
                                                               rt::String("data/"), rt::Dynamic(lookup));
  mining::item::ItemInfo::loadItem(v);
  return mining::item::ItemInfo::_get(v->get(rt::String("id")));
}

}  // namespace playertest

#pragma once
// A counted record that also keeps the XML element it was made from (loot
// entries read their other attributes from it when loot is drawn).

#include <cstdint>

#include "mining/item/ItemCt.hpp"
#include "runtime/Xml.hpp"

namespace mining::item {

class ItemXmlCt : public ItemCt {
 public:
  RT_CLASS(ItemXmlCt)

  ItemXmlCt() = default;
  ItemXmlCt(rt::Ref<rt::Xml> xml, rt::Ref<ItemInfo> item, int32_t count)
      : ItemCt(std::move(item), count), xml(std::move(xml)) {}

  rt::Ref<rt::Xml> xml;
};

}  // namespace mining::item

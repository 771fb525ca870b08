#pragma once
// An item stack that also keeps the element it was read from.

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

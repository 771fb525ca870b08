#pragma once
// One requirement, option or value line of an XML-described row, drawn like
// an item: its "title" (a text reference) as the name and the tile named by
// "icon" as the icon (none without "icon"; an unregistered id is reported
// by the tile registry and gives no icon). It shows no element.

#include "mining/item/Iconable.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class XmlItemIcon : public rt::Object, public item::Iconable {
 public:
  RT_CLASS(XmlItemIcon)

  explicit XmlItemIcon(const rt::Ref<orvexfl::IXml>& xml);
  explicit XmlItemIcon(rt::EmptyTag) {}

  rt::Ref<orvexfl::IXml> xml;

  rt::Dynamic getName() override;
  rt::Dynamic createIcon() override;
  rt::Dynamic getElement() override;
};

}  // namespace mining::ui

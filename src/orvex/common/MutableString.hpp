#pragma once
// The observable text of one plain text of the language tables: the current
// language's text, or the default language's when the current one lacks it
// or holds it empty. Never null; "" while no language is current. Lang hands
// out one shared value per section and id (Lang::getText) and refreshes it on
// every language switch.

#include "orvex/common/mutable/Mutable.hpp"

namespace orvex::common {

class MutableString : public mutables::Mutable {
 public:
  RT_CLASS(MutableString)

  MutableString(rt::String section, rt::String id);

  rt::String section;
  rt::String id;

  rt::Dynamic getValue() override;
  // The text reference section + ">" + id (not the text), which
  // Lang::getTextFromTitle resolves back to this value.
  rt::String toString() override;
};

}  // namespace orvex::common

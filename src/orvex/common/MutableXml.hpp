#pragma once
// The observable template element of the language tables: the current
// language's stored element itself (shared, not a copy), or null. No
// fallback to the default language.

#include "orvex/common/mutable/Mutable.hpp"

namespace orvex::common {

class MutableXml : public mutables::Mutable {
 public:
  RT_CLASS(MutableXml)

  MutableXml(rt::String section, rt::String id);

  rt::String section;
  rt::String id;

  // Reading it while no language is current throws "Null Object Reference".
  rt::Dynamic getValue() override;
};

}  // namespace orvex::common

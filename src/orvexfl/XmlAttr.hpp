#pragma once
// Number attributes of data elements as the tile engine reads them: an
// integer attribute takes the leading integer of its text (rt::parseInt:
// sign, decimal digits, or hex after 0x), 0 when the text holds none; a
// number attribute takes the leading decimal number (rt::parseFloat), NaN
// when there is none. An absent attribute gives the caller's default.

#include <cstdint>

#include "runtime/Xml.hpp"

namespace orvexfl {

class XmlAttr {
 public:
  static int32_t intOf(const rt::Xml& e, const char* name, int32_t absent);
  static double numberOf(const rt::Xml& e, const char* name, double absent);
  // The integer rule on a text (0 without a leading integer).
  static int32_t parseInt(const rt::String& text);
};

}  // namespace orvexfl

#include "mining/network/PlayerName.hpp"

#include <locale.h>
#include <wctype.h>

#include <iterator>

namespace mining::network {

namespace {

struct Range {
  int32_t first, last;
};

// General category Cf (Unicode 15).
constexpr Range kFormat[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

bool in(const Range* begin, const Range* end, int32_t c) {
  for (const Range* r = begin; r != end; ++r)
    if (c >= r->first && c <= r->last) return true;
  return false;
}

// The C library's Unicode classification (C.UTF-8 is built into the C
// library), or none: then only the explicit rules hold.
locale_t unicode() {
  static const locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return l;
}

}  // namespace

bool PlayerName::isFormat(int32_t c) { return in(std::begin(kFormat), std::end(kFormat), c); }

bool PlayerName::isPrivateUse(int32_t c) {
  return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) || (c >= 0x100000 && c <= 0x10FFFD);
}

bool PlayerName::allowed(int32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029) return false;
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  // Noncharacters: U+FDD0..U+FDEF and the last two of every plane.
  if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return false;
  if (isFormat(c) || isPrivateUse(c)) return false;
  if (locale_t l = unicode()) return iswprint_l(static_cast<wint_t>(c), l) != 0;
  return true;
}

}  // namespace mining::network

/*
 * Sends an attack as its XML text and rebuilds it on the other side. On receipt attackOf parses
 * the text, walks the whole definition for refused paths and excessive nesting, and only then
 * reads attributes into a new attack. The numeric helpers saturate, so extreme text ends at a
 * 32-bit bound. Refusals are thrown as strings prefixed with the class name.
 */
#include "mining/network/event/XmlAttackNetworkEvent.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "runtime/String.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

const rt::String XmlAttackNetworkEvent::DATA_PATH("data/");

namespace {

// A double holds both bounds exactly, so a value clamped to them can be cast to int32_t without
// leaving its range.
constexpr double kIntMin = std::numeric_limits<int32_t>::min();
constexpr double kIntMax = std::numeric_limits<int32_t>::max();

bool isSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// The attribute's number, 0 when absent or not a number; an infinity stays
// (the caller saturates).
double numberOf(const rt::Ref<rt::Xml>& x, const char* name) {
  const rt::String v = x->get(rt::String(name));
  if (v.isNull()) return 0;
  const double d = rt::parseFloat(v.view());
  return std::isnan(d) ? 0 : d;
}

// `v` (no NaN) within the 32-bit integer range, fractions kept.
double saturated(double v) { return v < kIntMin ? kIntMin : v > kIntMax ? kIntMax : v; }

// A range in tiles as the attack keeps it, floor(16 * tiles + 0.5) pixels,
// at the nearest 32-bit bound when it does not fit.
int32_t pixelsOf(double tiles) {
  // Rounds to the nearest pixel: 1.5 tiles give floor(24.5) = 24, and 0.1 gives floor(2.1) = 2. An
  // infinite range stays infinite here and is brought to a bound before the cast, which would be
  // undefined otherwise.
  const double px = std::floor(16 * tiles + 0.5);
  return static_cast<int32_t>(saturated(px));
}

[[noreturn]] void refuse(const std::string& why) { rt::throwString("XmlAttackNetworkEvent: " + why); }

// Every element of the definition, depth first without recursion: each
// attribute value must stay inside the data, and the nesting within limits.
void checkDefinition(const pugi::xml_node& top) {
  int32_t depth = 1;
  pugi::xml_node n = top;
  while (n) {
    if (n.type() == pugi::node_element) {
      // The top element counts as 1, so 64 levels pass and an element at level 65 is refused.
      if (depth > XmlAttackNetworkEvent::MAX_DEPTH)
        refuse("the attack's definition nests deeper than " + std::to_string(XmlAttackNetworkEvent::MAX_DEPTH) +
               " elements");
      for (pugi::xml_attribute a : n.attributes())
        if (XmlAttackNetworkEvent::escapesData(a.value()))
          refuse(std::string("resource name refused, it climbs or is absolute: ") + n.name() + " " + a.name() +
                 "=\"" + a.value() + "\"");
    }
    if (pugi::xml_node c = n.first_child()) {
      n = c;
      ++depth;
      continue;
    }
    // Climbs until a node has a next sibling, undoing one depth step per parent. Stopping at `top`
    // keeps the walk from running on into the siblings of the attack element.
    while (n && n != top && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (!n || n == top) break;
    n = n.next_sibling();
  }
}

}  // namespace

bool XmlAttackNetworkEvent::escapesData(std::string_view v) {
  size_t i = 0;
  while (i < v.size() && isSpace(v[i])) ++i;
  // Leading white space is dropped first, so " /x" is judged like "/x".
  v.remove_prefix(i);
  if (v.empty()) return false;
  if (v[0] == '/' || v[0] == '\\') return true;
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (v.size() >= 3 && letter(v[0]) && v[1] == ':' && (v[2] == '/' || v[2] == '\\')) return true;
  size_t start = 0;
  // Runs one step past the last character so that the final segment is tested too. Whole segments
  // are compared: "a/../b" and "a/.." are caught, while "a..b" passes.
  for (size_t k = 0; k <= v.size(); ++k) {
    if (k == v.size() || v[k] == '/' || v[k] == '\\') {
      if (v.substr(start, k - start) == "..") return true;
      start = k + 1;
    }
  }
  return false;
}

int32_t XmlAttackNetworkEvent::saturatedInt(const rt::String& text) {
  if (text.isNull()) return 0;
  const std::string_view t = text.view();
  size_t i = 0;
  while (i < t.size() && isSpace(t[i])) ++i;
  bool neg = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
    neg = t[i] == '-';
    ++i;
  }
  // The magnitude, held at one past the largest that matters.
  constexpr int64_t cap = static_cast<int64_t>(1) << 32;
  int64_t v = 0;
  // Capping after each digit bounds v at 2^32, so the next multiplication by 16 or 10 stays far
  // inside 64 bits however many digits follow.
  const auto add = [&](int32_t base, int32_t d) { v = std::min(cap, v * base + d); };
  if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    for (size_t j = i + 2; j < t.size(); ++j) {
      const char c = t[j];
      const int32_t d = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      // The first character that is no digit ends the number and keeps what was read: "0x1Fz"
      // gives 31, and "0x" alone gives 0. The decimal branch stops the same way.
      if (d < 0) break;
      add(16, d);
    }
  } else {
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) add(10, t[i] - '0');
  }
  // The sign is applied in 64 bits, so "-2147483648" comes out exact, whereas "2147483648" is
  // clamped to 2147483647.
  const int64_t s = neg ? -v : v;
  return static_cast<int32_t>(std::clamp<int64_t>(s, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void XmlAttackNetworkEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  // An event without an attack or definition writes a null text, from which the receiver's
  // attackOf returns null.
  const rt::String text = attack && attack->xml ? attack->xml->toString() : rt::String();
  // Checked before anything is written: an event that cannot carry its
  // attack is not sent at all.
  if (!text.isNull() && text.view().size() > static_cast<size_t>(MAX_TEXT))
    rt::throwString("XmlAttackNetworkEvent: the attack's XML text takes " + std::to_string(text.view().size()) +
                    " bytes, more than " + std::to_string(MAX_TEXT));
  AttackNetworkEvent::write(out, users);
  out->writeStr(text);
}

void XmlAttackNetworkEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  AttackNetworkEvent::read(in, users);
  attack = attackOf(in->readStr());
}

rt::Ref<enemy::Attack> XmlAttackNetworkEvent::attackOf(const rt::String& text) {
  if (text.isNull()) return nullptr;
  rt::Ref<rt::Xml> x = rt::Xml::parse(text)->firstElement();
  if (!x) return nullptr;
  // Has to run before the attributes are used, so that a refused definition throws while no attack
  // has been built from it.
  checkDefinition(x->node());
  const rt::String type = x->exists(rt::String("type")) ? x->get(rt::String("type")) : rt::String();
  const rt::String animation =
      x->exists(rt::String("animation")) ? x->get(rt::String("animation")) : rt::String("attack");
  auto a = rt::make<enemy::Attack>(saturatedInt(x->get(rt::String("damage"))), type, animation, 0.0,
                                   saturated(numberOf(x, "cost")));
  a->range = pixelsOf(numberOf(x, "range"));
  // Without the attribute the cooldown stays as construction left it; one that is present but not
  // a number sets it to 0.
  if (x->exists(rt::String("cooldown"))) a->cooldown = saturated(numberOf(x, "cooldown"));
  a->xml = x;
  a->path = DATA_PATH;
  return a;
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::XmlAttackNetworkEvent, "com.tamsinvoll.mining.network.event.XmlAttackNetworkEvent",
            mining::network::event::AttackNetworkEvent)
void mining::network::event::XmlAttackNetworkEvent::__reflect(rt::ClassBuilder<XmlAttackNetworkEvent>& b) {
  using E = mining::network::event::XmlAttackNetworkEvent;
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<mining::enemy::Attack>, rt::String, int32_t, double>()
      .field("attack", &E::attack).staticMethod("attackOf", &E::attackOf).staticValue("CODE", E::CODE);
}

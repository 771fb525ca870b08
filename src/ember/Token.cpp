/*
 * Converts tokens between the parser's small value and the enum value scripts see, and gives their
 * equality and message text. Both conversions cast directly between Kind and the constructor
 * index, so the list in info() must keep the order of Kind, and its parameter counts must match
 * the payloads toValue() passes.
 */
#include "ember/Token.hpp"

namespace ember {

const rt::EnumInfo& Token::info() {
  // Defined once, on the first call; later calls return the same object, so fromValue() can
  // compare enum types by address.
  static const rt::EnumInfo& e = rt::EnumInfo::define(
      "ember.Token", {{"TEof", 0},     {"TConst", 1},     {"TId", 1},       {"TOp", 1},        {"TPOpen", 0},
                      {"TPClose", 0},  {"TBrOpen", 0},    {"TBrClose", 0},  {"TDot", 0},       {"TComma", 0},
                      {"TSemicolon", 0}, {"TBkOpen", 0},  {"TBkClose", 0},  {"TQuestion", 0},  {"TDoubleDot", 0},
                      {"TMeta", 1},    {"TPrepro", 1}});
  return e;
}

namespace {
// Defined at start-up, so that the enum can be found by name before first use.
[[maybe_unused]] const rt::EnumInfo& kDefined = Token::info();
}  // namespace

rt::Ref<rt::EnumValue> Token::toValue() const {
  auto index = static_cast<int32_t>(kind);
  switch (kind) {
    case Kind::TConst:
      return info().make(index, {rt::Dynamic(constant)});
    case Kind::TId:
    case Kind::TOp:
    case Kind::TMeta:
    case Kind::TPrepro:
      return info().make(index, {rt::Dynamic(text)});
    default:
      return info().make(index);
  }
}

Token Token::fromValue(const rt::Dynamic& v) {
  rt::Object* o = v.object();
  if (!o || o->__kind() != rt::ObjKind::Enum) return Token();
  auto* e = static_cast<rt::EnumValue*>(o);
  // An index has meaning only within its own enum type: without this test, index 2 of another enum
  // would pass as a TId.
  if (&e->enumInfo() != &info()) return Token();
  auto k = static_cast<Kind>(e->index());
  switch (k) {
    case Kind::TConst:
      return Token(Const::fromValue(e->param(0)));
    case Kind::TId:
    case Kind::TOp:
    case Kind::TMeta:
    case Kind::TPrepro:
      return Token(k, e->param(0).toStringOrNull());
    default:
      return Token(k);
  }
}

bool Token::operator==(const Token& o) const {
  if (kind != o.kind) return false;
  switch (kind) {
    case Kind::TConst:
      // A null constant equals only another null one; past this line both are set, so the
      // structural comparison can dereference them.
      if (!constant || !o.constant) return constant.get() == o.constant.get();
      return constant->equals(*o.constant);
    case Kind::TId:
    case Kind::TOp:
    case Kind::TMeta:
    case Kind::TPrepro:
      return text == o.text;
    default:
      return true;
  }
}

rt::String Token::message() const {
  switch (kind) {
    case Kind::TEof: return rt::String("<eof>");
    case Kind::TConst: return constant ? constant->text() : rt::String("null");
    case Kind::TId:
    case Kind::TOp: return text;
    case Kind::TPOpen: return rt::String("(");
    case Kind::TPClose: return rt::String(")");
    case Kind::TBrOpen: return rt::String("{");
    case Kind::TBrClose: return rt::String("}");
    case Kind::TDot: return rt::String(".");
    case Kind::TComma: return rt::String(",");
    case Kind::TSemicolon: return rt::String(";");
    case Kind::TBkOpen: return rt::String("[");
    case Kind::TBkClose: return rt::String("]");
    case Kind::TQuestion: return rt::String("?");
    case Kind::TDoubleDot: return rt::String(":");
    case Kind::TMeta: return "@" + text;
    case Kind::TPrepro: return "#" + text;
  }
  // Every enumerator returns above, so this is reached only when kind holds a number outside the
  // enum, such as 17.
  return rt::String("<eof>");
}

}  // namespace ember

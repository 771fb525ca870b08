#include "runtime/Xml.hpp"

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "runtime/Array.hpp"
#include "runtime/Throw.hpp"
#include "runtime/XmlIterator.hpp"

namespace rt {

// The parsed document and the live value of each of its nodes. Values are
// registered here while they live (their destructor takes them out), so a
// node asked for twice gives the same object. The lock guards the table:
// values may be released on any thread.
struct Xml::Doc {
  pugi::xml_document doc;
  std::mutex lock;
  std::unordered_map<pugi::xml_node_struct*, Xml*> values;
  // The last String made for each attribute read, so that reading the same
  // attribute again allocates nothing. Checked against the attribute's
  // current text on every read: a changed value, or an attribute whose
  // memory pugixml gave to a new one, simply makes a fresh String.
  std::unordered_map<pugi::xml_attribute_struct*, String> attrValues;
  // Guards the answer tables of the document's element values (Xml::get).
  std::atomic_flag memoBusy = ATOMIC_FLAG_INIT;

  // Called with the lock held.
  String attributeValue(const pugi::xml_attribute& a) {
    const std::string_view text(a.value());
    String& known = attrValues[a.internal_object()];
    if (known.isNull() || known.view() != text) known = String(text);
    return known;
  }
};

namespace {

// Options shared by both modes: no entity decoding, attribute values as
// written, several top-level nodes allowed. "\r\n" still becomes "\n".
constexpr unsigned kBaseOptions =
    (pugi::parse_default & ~pugi::parse_escapes & ~pugi::parse_wconv_attribute) | pugi::parse_fragment;
constexpr unsigned kDataOptions = kBaseOptions | pugi::parse_ws_pcdata_single;
constexpr unsigned kVerbatimOptions = kBaseOptions | pugi::parse_ws_pcdata | pugi::parse_comments;

// Line and column (from 1; columns in code points) of a byte offset.
std::pair<int32_t, int32_t> position(std::string_view text, size_t offset) {
  if (offset > text.size()) offset = text.size();
  int32_t line = 1, column = 1;
  for (size_t i = 0; i < offset; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column;  // continuation bytes of a UTF-8 sequence do not count
    }
  }
  return {line, column};
}

void writeNode(std::string& out, const pugi::xml_node& n);

void writeAttributes(std::string& out, const pugi::xml_node& n) {
  for (pugi::xml_attribute a : n.attributes()) {
    std::string_view v = a.value();
    // Values are kept as written: quote with whichever mark the value does not use.
    char q = v.find('"') != std::string_view::npos && v.find('\'') == std::string_view::npos ? '\'' : '"';
    out += ' ';
    out += a.name();
    out += '=';
    out += q;
    if (q == '"') {
      for (char c : v) {
        if (c == '"')
          out += "&quot;";
        else
          out += c;
      }
    } else {
      out += v;
    }
    out += q;
  }
}

void writeChildren(std::string& out, const pugi::xml_node& n) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) writeNode(out, c);
}

void writeNode(std::string& out, const pugi::xml_node& n) {
  switch (n.type()) {
    case pugi::node_document: writeChildren(out, n); break;
    case pugi::node_element:
      out += '<';
      out += n.name();
      writeAttributes(out, n);
      if (!n.first_child()) {
        out += "/>";
      } else {
        out += '>';
        writeChildren(out, n);
        out += "</";
        out += n.name();
        out += '>';
      }
      break;
    case pugi::node_pcdata: out += n.value(); break;
    case pugi::node_cdata:
      out += "<![CDATA[";
      out += n.value();
      out += "]]>";
      break;
    case pugi::node_comment:
      out += "<!--";
      out += n.value();
      out += "-->";
      break;
    case pugi::node_doctype:
      out += "<!DOCTYPE ";
      out += n.value();
      out += '>';
      break;
    case pugi::node_pi:
    case pugi::node_declaration:
      out += "<?";
      out += n.name();
      if (*n.value()) {
        out += ' ';
        out += n.value();
      }
      out += "?>";
      break;
    case pugi::node_null: break;
  }
}

}  // namespace

Xml::Xml(Key, std::shared_ptr<Doc> doc, pugi::xml_node node) : doc_(std::move(doc)), node_(node) {}

Xml::~Xml() {
  if (!doc_) return;
  std::lock_guard<std::mutex> g(doc_->lock);
  auto it = doc_->values.find(node_.internal_object());
  // A newer value may have taken the node's place while this one was dying.
  if (it != doc_->values.end() && it->second == this) doc_->values.erase(it);
}

Ref<Xml> Xml::wrapIn(const std::shared_ptr<Doc>& doc, const pugi::xml_node& n) {
  if (!n) return nullptr;
  std::lock_guard<std::mutex> g(doc->lock);
  Xml*& slot = doc->values[n.internal_object()];
  if (slot && slot->tryRetain()) return Ref<Xml>(slot, adopt);
  Ref<Xml> v = make<Xml>(Key{}, doc, n);
  slot = v.get();
  return v;
}

Ref<Xml> Xml::wrap(const pugi::xml_node& n) const { return doc_ ? wrapIn(doc_, n) : nullptr; }

Ref<Xml> Xml::parse(const String& text, Mode mode, const char* errorPrefix) {
  auto doc = std::make_shared<Doc>();
  std::string_view v = text.view();
  pugi::xml_parse_result r = doc->doc.load_buffer(v.data(), v.size(), mode == Mode::Data ? kDataOptions : kVerbatimOptions,
                                                  pugi::encoding_utf8);
  if (!r) {
    auto [line, column] = position(v, r.offset < 0 ? 0 : static_cast<size_t>(r.offset));
    throwString(String(errorPrefix) + r.description() + " at line " + String::fromInt(line) + ", column " +
                String::fromInt(column));
  }
  return wrapIn(doc, doc->doc);
}

Ref<Xml> Xml::parseElement(const String& text, Mode mode, const char* errorPrefix) {
  Ref<Xml> root = parse(text, mode, errorPrefix)->firstElement();
  if (!root) throwString(String(errorPrefix) + "no root element");
  return root;
}

// --- kinds ------------------------------------------------------------------------------------

Xml::Type Xml::typeOf(const pugi::xml_node& n) {
  switch (n.type()) {
    case pugi::node_element: return Element;
    case pugi::node_pcdata: return PCData;
    case pugi::node_cdata: return CData;
    case pugi::node_comment: return Comment;
    case pugi::node_doctype: return DocType;
    case pugi::node_pi:
    case pugi::node_declaration: return ProcessingInstruction;
    case pugi::node_document:
    case pugi::node_null: break;
  }
  return Document;
}

const char* Xml::typeName(Type t) {
  switch (t) {
    case Element: return "Element";
    case PCData: return "PCData";
    case CData: return "CData";
    case Comment: return "Comment";
    case DocType: return "DocType";
    case ProcessingInstruction: return "ProcessingInstruction";
    case Document: return "Document";
  }
  return "Document";
}

Xml::Type Xml::nodeType() const { return typeOf(node_); }

void Xml::requireElement() const {
  if (!isElement()) throwString(String("Bad node type, expected Element but found ") + typeName(nodeType()));
}

void Xml::requireContainer() const {
  Type t = nodeType();
  if (t != Element && t != Document)
    throwString(String("Bad node type, expected Element or Document but found ") + typeName(t));
}

String Xml::valueOf(const pugi::xml_node& n) {
  Type t = typeOf(n);
  if (t == Element || t == Document) throwString(String("Bad node type, unexpected ") + typeName(t));
  return String(n.value());
}

String Xml::get_nodeName() const {
  requireElement();
  return String(node_.name());
}

String Xml::get_nodeValue() const { return valueOf(node_); }

Ref<Xml> Xml::get_parent() const { return wrap(node_.parent()); }

// --- attributes -------------------------------------------------------------------------------

namespace {

// How many names one element remembers; names asked beyond them are looked
// up in the node each time. The answers stand in an open-addressed table by
// the names' hash (kept by the strings), at most half full.
constexpr size_t kRememberedNames = 48;

// Holds a document's answer tables for the few instructions a lookup takes.
class MemoHold {
 public:
  explicit MemoHold(std::atomic_flag& busy) : busy_(busy) {
    while (busy_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  ~MemoHold() { busy_.clear(std::memory_order_release); }
  MemoHold(const MemoHold&) = delete;
  MemoHold& operator=(const MemoHold&) = delete;

 private:
  std::atomic_flag& busy_;
};

}  // namespace

bool Xml::readAttribute(const String& name, String* value) const {
  if (name.isNull()) {
    // Looked up as "" (no attribute has that name); not remembered.
    std::lock_guard<std::mutex> hold(doc_->lock);
    pugi::xml_attribute a = node_.attribute("");
    if (a && value) *value = doc_->attributeValue(a);
    return static_cast<bool>(a);
  }
  const uint32_t hash = name.hashCode();
  {
    MemoHold hold(doc_->memoBusy);
    if (!attributeMemo_.empty()) {
      const size_t mask = attributeMemo_.size() - 1;
      for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const AttributeMemo& m = attributeMemo_[i];
        if (m.name.isNull()) break;  // not remembered
        if (m.name.data() == name.data() || (m.name.hashCode() == hash && m.name == name)) {
          if (value) *value = m.value;
          return m.present;
        }
      }
    }
  }
  // Not remembered: the node answers, and the answer is kept.
  String text;
  bool present = false;
  {
    std::lock_guard<std::mutex> hold(doc_->lock);
    pugi::xml_attribute a = node_.attribute(name.c_str());
    present = static_cast<bool>(a);
    if (a) text = doc_->attributeValue(a);
  }
  {
    MemoHold hold(doc_->memoBusy);
    size_t count = 0;
    for (const AttributeMemo& m : attributeMemo_) count += m.name.isNull() ? 0 : 1;
    if (count < kRememberedNames) {
      if ((count + 1) * 2 > attributeMemo_.size()) {
        // Grown to twice the size (8 at first), the answers placed anew.
        std::vector<AttributeMemo> old;
        old.swap(attributeMemo_);
        attributeMemo_.resize(old.empty() ? 8 : old.size() * 2);
        const size_t mask = attributeMemo_.size() - 1;
        for (AttributeMemo& m : old) {
          if (m.name.isNull()) continue;
          size_t i = m.name.hashCode() & mask;
          while (!attributeMemo_[i].name.isNull()) i = (i + 1) & mask;
          attributeMemo_[i] = std::move(m);
        }
      }
      const size_t mask = attributeMemo_.size() - 1;
      size_t i = hash & mask;
      bool known = false;
      while (!attributeMemo_[i].name.isNull()) {
        // Another reader may have kept the same name meanwhile.
        if (attributeMemo_[i].name == name) {
          known = true;
          break;
        }
        i = (i + 1) & mask;
      }
      if (!known) attributeMemo_[i] = AttributeMemo{name, text, present};
    }
  }
  if (value) *value = std::move(text);
  return present;
}

void Xml::forgetAttributes() {
  MemoHold hold(doc_->memoBusy);
  attributeMemo_.clear();
}

String Xml::get(const String& name) const {
  requireElement();
  String value;
  readAttribute(name, &value);
  return value;
}

void Xml::set(const String& name, const String& value) {
  requireElement();
  if (value.isNull()) {
    remove(name);
    return;
  }
  forgetAttributes();
  pugi::xml_attribute a = node_.attribute(name.c_str());
  if (!a) a = node_.append_attribute(name.c_str());
  a.set_value(value.c_str());
}

void Xml::remove(const String& name) {
  requireElement();
  forgetAttributes();
  node_.remove_attribute(name.c_str());
}

bool Xml::exists(const String& name) const {
  requireElement();
  return readAttribute(name, nullptr);
}

Ref<Object> Xml::attributes() const {
  requireElement();
  auto names = make<Array<String>>();
  for (pugi::xml_attribute a : node_.attributes()) names->push(String(a.name()));
  return names->iterator();
}

// --- children ---------------------------------------------------------------------------------

Ref<Object> Xml::iterator() const {
  requireContainer();
  return make<XmlIterator>(Ref<Xml>(const_cast<Xml*>(this)), XmlIterator::Filter::All);
}

Ref<Object> Xml::elements() const {
  requireContainer();
  return make<XmlIterator>(Ref<Xml>(const_cast<Xml*>(this)), XmlIterator::Filter::Elements);
}

Ref<Object> Xml::elementsNamed(const String& name) const {
  requireContainer();
  return make<XmlIterator>(Ref<Xml>(const_cast<Xml*>(this)), XmlIterator::Filter::Named, name);
}

Ref<Xml> Xml::firstChild() const {
  requireContainer();
  return wrap(node_.first_child());
}

Ref<Xml> Xml::firstElement() const {
  requireContainer();
  for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return wrap(c);
  return nullptr;
}

String Xml::toString() {
  std::string out;
  writeNode(out, node_);
  return String(out);
}

}  // namespace rt

RT_REGISTER(rt::Xml, "Xml", rt::Object)
void rt::Xml::__reflect(rt::ClassBuilder<Xml>& b) {
  b.property("nodeType", &Xml::get_nodeType, nullptr)
      .property("nodeName", &Xml::get_nodeName, nullptr)
      .property("nodeValue", &Xml::get_nodeValue, nullptr)
      .property("parent", &Xml::get_parent, nullptr)
      .method("get", &Xml::get)
      .method("set", &Xml::set)
      .method("remove", &Xml::remove)
      .method("exists", &Xml::exists)
      .method("attributes", &Xml::attributes)
      .method("iterator", &Xml::iterator)
      .method("elements", &Xml::elements)
      .method("elementsNamed", &Xml::elementsNamed)
      .method("firstChild", &Xml::firstChild)
      .method("firstElement", &Xml::firstElement)
      .method("toString", &Xml::toString)
      .staticMethod("parse", +[](const String& text) { return Xml::parse(text); })
      .staticValue("Element", Dynamic(static_cast<int32_t>(Element)))
      .staticValue("PCData", Dynamic(static_cast<int32_t>(PCData)))
      .staticValue("CData", Dynamic(static_cast<int32_t>(CData)))
      .staticValue("Comment", Dynamic(static_cast<int32_t>(Comment)))
      .staticValue("DocType", Dynamic(static_cast<int32_t>(DocType)))
      .staticValue("ProcessingInstruction", Dynamic(static_cast<int32_t>(ProcessingInstruction)))
      .staticValue("Document", Dynamic(static_cast<int32_t>(Document)));
}

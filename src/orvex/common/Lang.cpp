/*
 * Keeps the registry of languages and serves their texts, messages, templates, keys, fonts and
 * keyboards. getLang creates a language on first request and addXml fills it from an XML element,
 * so several elements with one id add up in one object. Callers that want a value which follows
 * the language take a shared observable from the caches; setLang switches the language, announces
 * it and then updates those observables. Fonts and keyboards are kept in static caches by path,
 * and these outlive a reset of the registry.
 */
#include "orvex/common/Lang.hpp"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Assets.hpp"
#include "runtime/Event.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/Utf8.hpp"
#include "runtime/io/Zlib.hpp"

namespace orvex::common {

namespace {

// The clean-up `parse` starts with; applyParse calls escape directly while
// `parse` is still this one.
rt::Ref<rt::Function> g_escapeFn = rt::fn([](rt::String s) { return Lang::escape(s); });

template <class T>
rt::Ref<rt::StringMap<T>> newMap() {
  return rt::make<rt::StringMap<T>>();
}

// All bytes of the asset at a path. An asset that does not exist throws.
rt::Ref<rt::io::Bytes> readAsset(const rt::String& path) {
  rt::Ref<orvexfl::Asset> asset = orvexfl::Assets::getAsset(path);
  // A missing asset shows as a null `file`, so this check has to come before the read.
  if (asset->file.isNull()) rt::throwString("Cannot open asset " + path);
  return asset->readAll();
}

rt::String textOf(const rt::Ref<rt::io::Bytes>& b) { return rt::io::Utf8::decode(b->ptr(), b->size()); }

}  // namespace

// The registry, the default keyboard and the font and keyboard caches start out null and are made
// on first use, so code that reads them has to allow for null.
rt::Ref<rt::Array<rt::String>> Lang::languageIds;
rt::Ref<rt::StringMap<rt::Ref<Lang>>> Lang::languages;
rt::Ref<Lang> Lang::lang;
rt::Ref<Keyboard> Lang::defaultKeyboard;
rt::Ref<rt::StringMap<rt::Ref<text::Font>>> Lang::fontCache;
rt::Ref<rt::StringMap<rt::Ref<Keyboard>>> Lang::keyboardCache;
rt::Ref<rt::EventDispatcher> Lang::dispatcher = rt::make<rt::EventDispatcher>();
// g_escapeFn is defined further up in the same source file and is therefore initialised before
// this copy. applyParse compares the two pointers to learn whether `parse` has been replaced.
rt::Ref<rt::Function> Lang::parse = g_escapeFn;
// The observable caches exist from static initialisation on, which is why the getters and
// updateCaches use them without a null check.
rt::Ref<rt::StringMap<rt::Ref<MutableString>>> Lang::text_cache = newMap<rt::Ref<MutableString>>();
rt::Ref<rt::StringMap<rt::Ref<MutableMessage>>> Lang::message_cache = newMap<rt::Ref<MutableMessage>>();
rt::Ref<rt::StringMap<rt::Ref<MutableXml>>> Lang::template_cache = newMap<rt::Ref<MutableXml>>();
rt::Ref<rt::StringMap<rt::Ref<MutableKey>>> Lang::key_cache = newMap<rt::Ref<MutableKey>>();

// Takes the default keyboard and the default font as they are at this moment. setLang changes the
// default font, so a language created after a switch starts with the font of the language then in
// use. Both stay until addXml loads others, and the id serves as display name until a "name"
// attribute replaces it.
Lang::Lang(rt::String id)
    : name(id),
      keyboard(defaultKeyboard),
      font(text::FontManager::defaultFont->get().as<text::Font>()),
      displayName(id),
      sections(newMap<rt::Ref<Section>>()),
      names(newMap<rt::String>()) {}

// --- the registry ----------------------------------------------------------------------

void Lang::loadLanguage(const rt::Xml& xml, const rt::String& path) {
  // An element without an "id" is ignored. An id seen before leads to the existing language, which
  // the new element then extends.
  if (pugi::xml_attribute id = xml.node().attribute("id")) getLang(rt::String(id.value()))->addXml(xml, path);
}

rt::Ref<Lang> Lang::getLang(const rt::String& id) {
  // The default keyboard must be in place before a Lang is made, because the constructor copies
  // the reference.
  if (!defaultKeyboard) {
    // The program starts without the default layout too: a missing or
    // malformed file is traced and an empty layout takes its place.
    rt::String path(DEFAULT_KEYBOARD);
    if (const rt::Ref<Keyboard>* cached = keyboardCache ? keyboardCache->find(path) : nullptr) {
      defaultKeyboard = *cached;
    } else {
      rt::String xml;
      try {
        xml = textOf(readAsset(path));
      } catch (...) {
        // A null text tells parseOrEmpty that the file is missing, as opposed to malformed.
        xml = rt::String();
      }
      defaultKeyboard = Keyboard::parseOrEmpty(xml, path);
      // Text that could be read is cached with its layout, even if that layout came out empty, and
      // readKeyboard then finds it under the same path. A missing file leaves no cache entry.
      if (!xml.isNull()) {
        if (!keyboardCache) keyboardCache = newMap<rt::Ref<Keyboard>>();
        keyboardCache->set(path, defaultKeyboard);
      }
    }
  }
  if (!languages) {
    languages = newMap<rt::Ref<Lang>>();
    languageIds = rt::make<rt::Array<rt::String>>();
  }
  if (const rt::Ref<Lang>* l = languages->find(id)) return *l;
  auto l = rt::make<Lang>(id);
  // The map and the id list are extended together. The list keeps the order of registration, which
  // gives the language indexes and makes the first entry the default language.
  languages->set(id, l);
  languageIds->push(id);
  return l;
}

// Merges one element into this language. Attributes that are absent leave the current values
// alone, and a section that already exists is loaded into again instead of being replaced.
void Lang::addXml(const rt::Xml& element, const rt::String& path) {
  const pugi::xml_node& xml = element.node();
  rt::String prefix = path.isNull() ? rt::String("") : path;
  // A keyboard or font file that is missing or unreadable is traced and the
  // language keeps its current one: the texts still load.
  auto readFile = [&](const char* attr, auto&& load) {
    pugi::xml_attribute a = xml.attribute(attr);
    if (!a) return;
    rt::String p = resolveFile(prefix, rt::String(a.value()));
    // A null path means that resolveFile refused it; the current keyboard or font then stays.
    if (p.isNull()) return;
    try {
      load(p);
    } catch (const rt::LimitExceeded&) {
      // A exceeded limit must not be taken for an unreadable file, so it passes through; the
      // handler below would otherwise swallow it and loading would go on.
      throw;
    } catch (...) {
      RT_TRACE(rt::Dynamic("Warning: Cannot read the " + std::string(attr) + " file " + p.std()));
    }
  };
  readFile("keyboard", [&](const rt::String& p) { __keyboardLoaded(readKeyboard(p)); });
  readFile("font", [&](const rt::String& p) {
    if (rt::Ref<text::Font> f = fontAt(p)) __fontLoaded(f);
  });
  if (pugi::xml_attribute a = xml.attribute("name")) displayName = rt::String(a.value());
  if (pugi::xml_attribute a = xml.attribute("version")) version = rt::String(a.value());
  rt::Ref<Lang> self(this);
  for (pugi::xml_node e = xml.first_child(); e; e = e.next_sibling()) {
    if (e.type() != pugi::node_element) continue;
    if (std::strcmp(e.name(), "section") == 0) {
      pugi::xml_attribute id = e.attribute("id");
      if (!id) continue;
      rt::String sid(id.value());
      // The section is stored before it is loaded, so it stays registered even if load throws.
      rt::Ref<Section> section = sections->get(sid);
      if (!section) {
        section = rt::make<Section>(sid);
        sections->set(sid, section);
      }
      section->load(*element.wrap(e), self);
    } else if (std::strcmp(e.name(), "name") == 0) {
      pugi::xml_attribute id = e.attribute("id"), value = e.attribute("value");
      // A later entry with the same id replaces the earlier one; both attributes are needed.
      if (id && value) names->set(rt::String(id.value()), rt::String(value.value()));
    }
  }
}

// Only looks, whereas getLang would create the language.
bool Lang::exists(const rt::String& id) { return languages && languages->exists(id); }

// Switches the current language; an unknown id is registered as a new, empty language on the way.
// Choosing the current language again does nothing, so no event goes out. The order matters to
// listeners: `lang` and the default font are already the new ones when LANG_CHANGED is dispatched,
// while the cached observables are updated only after that.
void Lang::setLang(const rt::String& id) {
  rt::Ref<Lang> l = getLang(id);
  if (l == lang) return;
  lang = l;
  rt::Ref<mutables::Mutable> defaultFont = text::FontManager::defaultFont;
  // A language without a font sets the default font to the value it already has.
  defaultFont->set(l->font ? rt::Dynamic(l->font) : defaultFont->get());
  dispatcher->dispatchEvent(rt::make<rt::Event>(LANG_CHANGED));
  updateCaches();
}

// Drops the registry only. Fonts, keyboards, the default keyboard and the cached observables
// remain, and the next getLang starts a new registry.
void Lang::reset() {
  languageIds = nullptr;
  languages = nullptr;
  lang = nullptr;
}

// The first registered language is the default. Without a registry the result is the four-letter
// text "null", with an empty list it is a null string.
rt::String Lang::getDefaultLanguage() {
  if (!languageIds) return rt::String("null");
  if (languageIds->size() == 0) return rt::String();
  return (*languageIds)[0];
}

int32_t Lang::languageCount() { return languageIds ? languageIds->length() : 0; }

rt::String Lang::getLanguage(int32_t i) {
  if (!languageIds || i < 0 || i >= languageIds->length()) return rt::String();
  return (*languageIds)[static_cast<size_t>(i)];
}

// Gives -1 while there is no registry. Once there is one, `lang` has to be set before this is
// called.
int32_t Lang::getLanguageIdx() {
  if (!languageIds) return -1;
  return languageIds->indexOf(lang->name);
}

rt::String Lang::getLanguageName(const rt::String& id) {
  if (languages)
    if (const rt::Ref<Lang>* l = languages->find(id)) return (*l)->displayName;
  return id;
}

// Finds the best index for a language code; the registry must exist. An exact id wins at once.
// Otherwise an id matches if the code starts with its part before "_", and the last such id is
// taken: with "en_US", "de_DE" and "en_GB" registered, "de_DE" gives 1, "en_AU" gives 2 and
// "fr_FR" gives -1.
int32_t Lang::lookupLangId(const rt::String& code) {
  int32_t best = -1;
  const auto& ids = languageIds->items();
  for (size_t i = 0; i < ids.size(); ++i) {
    const rt::String& id = ids[i];
    if (id == code) return static_cast<int32_t>(i);
    int32_t cut = id.indexOf("_");
    rt::String base = cut >= 0 ? id.substr(0, cut) : id;
    if (code.startsWith(base)) best = static_cast<int32_t>(i);
  }
  return best;
}

// Asks the current language first and then the default one, unless they are the same. Without a
// current language the answer is false, even if the default has the text.
bool Lang::hasText(const rt::String& section, const rt::String& id) {
  if (!lang) return false;
  if (lang->_hasText(section, id)) return true;
  rt::String def = getDefaultLanguage();
  if (lang->name != def) return getLang(def)->_hasText(section, id);
  return false;
}

// A name without a mapping in the current language comes back unchanged.
rt::String Lang::getNameMapping(const rt::String& n) {
  if (lang)
    if (const rt::String* v = lang->names->find(n)) return *v;
  return n;
}

// --- text clean-up ---------------------------------------------------------------------

rt::String Lang::escape(const rt::String& s) {
  if (s.isNull()) return s;
  std::string_view v = s.view();
  // Text without "&" or a backslash has nothing to replace, so trimming is enough.
  if (v.find('&') == std::string_view::npos && v.find('\\') == std::string_view::npos) return s.trim();
  // "\\n" here is a backslash followed by the letter n, as written in the file; it becomes a real
  // line break. Trimming comes last and so sees the replaced text.
  return s.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("\\n", "\n").trim();
}

rt::String Lang::escapeSpecialChars(const rt::String& s) {
  rt::String t = escape(s);
  // Each sequence replaced below consists of bytes outside ASCII, so pure ASCII text can skip the
  // searches.
  if (t.isNull() || t.isAscii()) return t;
  return t.replace("\xE2\x80\x93", "-")
      .replace("\xE2\x80\x99", "'")
      .replace("\xE2\x80\xA6", "...")
      .replace("\xE2\x80\x9C", "\"")
      .replace("\xE2\x80\x9D", "\"");
}

rt::String Lang::applyParse(const rt::String& s) {
  if (parse.get() == g_escapeFn.get()) return escape(s);
  // A replaced `parse` is called dynamically, and a null result stays null.
  return rt::callFunction(rt::Dynamic(parse), {rt::Dynamic(s)}).toStringOrNull();
}

// --- fonts and keyboards -------------------------------------------------------------------

rt::String Lang::dataPath(const rt::String& path) {
  auto refuse = [&]() {
    RT_TRACE(rt::Dynamic("Warning: Refused path outside the data folders: " + rt::Dynamic(path).toString()));
    return rt::String();
  };
  if (path.isNull()) return refuse();
  std::string s = path.std();
  // Backslashes are unified first, so that the tests and the split below need to know one
  // separator only.
  for (char& c : s)
    if (c == '\\') c = '/';
  if (s.find('\0') != std::string::npos) return refuse();
  bool drive = s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
  if (s.empty() || s[0] == '/' || drive) return refuse();
  std::vector<std::string_view> parts;
  std::string_view rest(s);
  while (!rest.empty()) {
    size_t cut = rest.find('/');
    std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." with nothing left to remove would climb above the starting folder.
      if (parts.empty()) return refuse();
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  // At least one part must follow the folder, so "data" or ".modio/mods" alone is refused.
  bool inData = parts.size() >= 2 && parts[0] == "data";
  bool inMods = parts.size() >= 3 && parts[0] == ".modio" && parts[1] == "mods";
  if (!inData && !inMods) return refuse();
  std::string out;
  for (std::string_view p : parts) {
    if (!out.empty()) out += '/';
    out.append(p);
  }
  // The normalised text is also the cache key, so different spellings of one path share an entry.
  if (out == path.view()) return path;
  return rt::String(out);
}

// A replaceable hook that turns a file attribute into a path, or null to refuse it. The default
// joins both texts without a separator, so the folder has to end in one: "data/lang/" and "en.fnt"
// give "data/lang/en.fnt".
rt::String (*Lang::resolveFile)(const rt::String& folder, const rt::String& file) =
    [](const rt::String& folder, const rt::String& file) { return dataPath(folder + file); };

// Gives null for a refused path. The second parameter is not used.
rt::Ref<text::Font> Lang::getFontCached(const rt::String& path, bool) {
  rt::String p = dataPath(path);
  if (p.isNull()) return nullptr;
  return fontAt(p);
}

// Expects a path that has already been resolved, since it does no check of its own. An empty file
// gives null and is not cached; a missing file or bad XML throws.
rt::Ref<text::Font> Lang::fontAt(const rt::String& p) {
  if (!fontCache) fontCache = newMap<rt::Ref<text::Font>>();
  if (const rt::Ref<text::Font>* f = fontCache->find(p)) return *f;
  rt::Ref<rt::io::Bytes> bytes = readAsset(p);
  if (!bytes || bytes->size() == 0) return nullptr;
  rt::String xml;
  // Files not ending in ".fnt" are tried as gzip first. If unpacking throws or yields nothing, the
  // bytes are read as plain text instead.
  if (!p.endsWith(".fnt")) {
    try {
      xml = textOf(rt::io::Zlib::gunzip(bytes));
    } catch (const rt::Throw&) {
      xml = rt::String();
    }
    if (xml.isNull() || xml.empty()) xml = textOf(bytes);
  } else {
    xml = textOf(bytes);
  }
  rt::Ref<rt::Xml> root = rt::Xml::parseElement(xml);
  auto font = rt::make<text::Font>(root->node(), p);
  fontCache->set(p, font);
  return font;
}

// Calls back before returning, with null if the path was refused or the file is empty. An error
// while reading throws and skips the callback.
void Lang::loadFontCached(const rt::String& path, const rt::Ref<rt::Function>& callback) {
  rt::Ref<text::Font> f = getFontCached(path);
  rt::callFunction(rt::Dynamic(callback), {rt::Dynamic(f)});
}

// Like fontAt, takes a resolved path. The layout is cached only after parsing succeeded, so a
// failed file is read again next time.
rt::Ref<Keyboard> Lang::readKeyboard(const rt::String& p) {
  if (!keyboardCache) keyboardCache = newMap<rt::Ref<Keyboard>>();
  if (const rt::Ref<Keyboard>* k = keyboardCache->find(p)) return *k;
  rt::Ref<Keyboard> k = Keyboard::parse(textOf(readAsset(p)));
  keyboardCache->set(p, k);
  return k;
}

void Lang::loadKeyboardCached(const rt::String& path, const rt::Ref<rt::Function>& callback) {
  rt::String p = dataPath(path);
  // Unlike loadFontCached, a refused path ends here without a callback.
  if (p.isNull()) return;
  rt::Ref<Keyboard> k = readKeyboard(p);
  rt::callFunction(rt::Dynamic(callback), {rt::Dynamic(k)});
}

// --- lookups in one language ---------------------------------------------------------------

rt::String Lang::text(const rt::String& section, const rt::String& id) {
  if (const rt::Ref<Section>* s = sections->find(section))
    if ((*s)->text)
      if (const rt::String* t = (*s)->text->find(id))
        if (!t->isNull()) return *t;
  return rt::String("");
}

rt::Ref<Message> Lang::message(const rt::String& section, const rt::String& id) {
  if (const rt::Ref<Section>* s = sections->find(section))
    if ((*s)->messages)
      if (const rt::Ref<Message>* m = (*s)->messages->find(id))
        if (*m) return *m;
  // Each miss makes a new empty message, so a change to it does not show up in later lookups.
  return rt::make<Message>();
}

rt::Ref<rt::Xml> Lang::template_(const rt::String& section, const rt::String& id) {
  if (const rt::Ref<Section>* s = sections->find(section))
    if ((*s)->templates) return (*s)->templates->get(id);
  return nullptr;
}

bool Lang::_hasText(const rt::String& section, const rt::String& id) {
  if (const rt::Ref<Section>* s = sections->find(section))
    if ((*s)->text)
      if (const rt::String* t = (*s)->text->find(id)) return !t->isNull();
  return false;
}

// --- observable texts -----------------------------------------------------------------------

rt::String Lang::cacheKey(const rt::String& section, const rt::String& id) {
  return rt::Dynamic(section).toString() + "." + rt::Dynamic(id).toString();
}

// Gives the same observable for the same section and id each time. Being in the cache is what lets
// updateCaches reach it after a language change; the other getters below work alike.
rt::Ref<MutableString> Lang::getText(const rt::String& section, const rt::String& id) {
  rt::String key = cacheKey(section, id);
  if (const rt::Ref<MutableString>* v = text_cache->find(key)) return *v;
  auto v = rt::make<MutableString>(section, id);
  text_cache->set(key, v);
  return v;
}

rt::Ref<MutableMessage> Lang::getMessage(const rt::String& section, const rt::String& id) {
  rt::String key = cacheKey(section, id);
  if (const rt::Ref<MutableMessage>* v = message_cache->find(key)) return *v;
  auto v = rt::make<MutableMessage>(section, id);
  message_cache->set(key, v);
  return v;
}

rt::Ref<MutableXml> Lang::getTemplate(const rt::String& section, const rt::String& id) {
  rt::String key = cacheKey(section, id);
  if (const rt::Ref<MutableXml>* v = template_cache->find(key)) return *v;
  auto v = rt::make<MutableXml>(section, id);
  template_cache->set(key, v);
  return v;
}

rt::Ref<MutableKey> Lang::getKeyByName(const rt::String& n) {
  if (const rt::Ref<MutableKey>* v = key_cache->find(n)) return *v;
  auto v = rt::make<MutableKey>(n);
  key_cache->set(n, v);
  return v;
}

// Resolves a written reference to an observable. ">>Hello" is the literal "Hello";
// "menu>greet{name:Bob}" is the text "greet" of section "menu" with "{name}" set to "Bob". Null
// comes back for a null reference, one that names no section, or a text found in neither the
// current nor the default language.
rt::Ref<mutables::Mutable> Lang::getTextFromTitle(const rt::String& reference, const rt::Ref<rt::Function>& transform) {
  if (reference.isNull()) return nullptr;
  if (reference.startsWith(">>")) return rt::make<mutables::Static>(reference.substr(2));

  // Tokens: the maximal runs of characters other than "{" and "}".
  std::vector<rt::String> tokens;
  std::string_view v = reference.view();
  size_t i = 0;
  while (i < v.size()) {
    size_t j = v.find_first_of("{}", i);
    if (j == std::string_view::npos) j = v.size();
    if (j > i) tokens.emplace_back(v.substr(i, j - i));
    // Steps over the brace, so empty runs as in "}{" produce no token.
    i = j + 1;
  }
  if (tokens.empty()) return nullptr;

  const rt::String& head = tokens[0];
  rt::String section, id;
  // The first ">" separates section and id. Without one the last dot does, so "a.b.c" means
  // section "a.b" and id "c".
  int32_t gt = head.indexOf(">");
  if (gt >= 0) {
    section = head.substr(0, gt);
    id = head.substr(gt + 1);
  } else {
    int32_t dot = head.lastIndexOf(".");
    if (dot < 0) return nullptr;
    section = head.substr(0, dot);
    id = head.substr(dot + 1);
  }
  if (!hasText(section, id)) return nullptr;
  rt::Ref<MutableString> t = getText(section, id);

  rt::Ref<rt::StringMap<rt::Dynamic>> params;
  for (size_t k = 1; k < tokens.size(); ++k) {
    const rt::String& token = tokens[k];
    // Only the first colon splits, so "time:10:30" sets "{time}" to "10:30". A token without a
    // colon is skipped.
    int32_t colon = token.indexOf(":");
    if (colon < 0) continue;
    rt::String key = "{" + token.substr(0, colon) + "}";
    rt::String value = token.substr(colon + 1);
    if (value.startsWith(">>")) {
      // A value starting with ">>" is itself a reference, and the parameter takes its text as of
      // now. If it cannot be resolved the value stays as written, ">>" included.
      if (rt::Ref<mutables::Mutable> nested = getTextFromTitle(value.substr(2), transform))
        value = nested->get().toString();
    }
    if (transform) value = rt::callFunction(rt::Dynamic(transform), {rt::Dynamic(value)}).toString();
    if (!params) params = newMap<rt::Dynamic>();
    params->set(key, value);
  }
  // Without parameters the shared cached observable is returned; with them each call makes a new
  // template around it.
  if (!params) return t;
  auto tpl = rt::make<mutables::MutableTemplateStatic>(t, params);
  tpl->__string = reference;
  return tpl;
}

void Lang::updateCaches() {
  // Snapshots: a listener may ask for new texts while the values announce.
  for (const rt::Ref<MutableString>& v : text_cache->values()) v->update();
  for (const rt::Ref<MutableMessage>& v : message_cache->values()) v->update();
  for (const rt::Ref<MutableXml>& v : template_cache->values()) v->update();
  for (const rt::Ref<MutableKey>& v : key_cache->values()) v->update();
}

}  // namespace orvex::common

// --- reflection ---------------------------------------------------------------------------

namespace {

using orvex::common::Lang;

// The native functions take the element by reference, so a null argument has to be turned into an
// exception before it is dereferenced.
rt::Ref<rt::Xml> elementArg(rt::Args a, size_t i) {
  auto e = rt::fromDynamic<rt::Ref<rt::Xml>>(rt::arg(a, i));
  if (!e) rt::throwNullReference();
  return e;
}

rt::Dynamic loadLanguageByName(rt::Args a) {
  rt::Ref<rt::Xml> e = elementArg(a, 0);
  // A path that is null stays null here, and addXml then uses an empty folder prefix.
  Lang::loadLanguage(*e, rt::arg(a, 1).toStringOrNull());
  return rt::Dynamic();
}

rt::Dynamic addXmlByName(Lang& l, rt::Args a) {
  rt::Ref<rt::Xml> e = elementArg(a, 0);
  l.addXml(*e, rt::arg(a, 1).toStringOrNull());
  return rt::Dynamic();
}

}  // namespace

RT_REGISTER(orvex::common::Lang, "com.tamsinvoll.orvex.common.Lang", rt::Object)
void orvex::common::Lang::__reflect(rt::ClassBuilder<Lang>& b) {
  // The strings are the names that callers by name depend on, whatever the C++ members are called:
  // "template" maps to template_, as the plain word is reserved in C++. Functions taking an XML
  // element go through the wrappers above, with their argument count given by hand.
  b.ctor<rt::String>()
      .field("name", &Lang::name)
      .field("keyboard", &Lang::keyboard)
      .field("font", &Lang::font)
      .field("displayName", &Lang::displayName)
      .field("sections", &Lang::sections)
      .field("version", &Lang::version)
      .field("names", &Lang::names)
      .staticField("languageIds", &Lang::languageIds)
      .staticField("languages", &Lang::languages)
      .staticField("lang", &Lang::lang)
      .staticField("defaultKeyboard", &Lang::defaultKeyboard)
      .staticField("fontCache", &Lang::fontCache)
      .staticField("keyboardCache", &Lang::keyboardCache)
      .staticField("dispatcher", &Lang::dispatcher)
      .staticField("parse", &Lang::parse)
      .staticField("text_cache", &Lang::text_cache)
      .staticField("message_cache", &Lang::message_cache)
      .staticField("template_cache", &Lang::template_cache)
      .staticField("key_cache", &Lang::key_cache)
      .rawStatic("loadLanguage", &loadLanguageByName, 2)
      .staticMethod("getLang", &Lang::getLang)
      .rawMethod("addXml", &addXmlByName, 2)
      .staticMethod("exists", &Lang::exists)
      .staticMethod("setLang", &Lang::setLang)
      .staticMethod("reset", &Lang::reset)
      .staticMethod("getDefaultLanguage", &Lang::getDefaultLanguage)
      .staticMethod("getFirstLanguage", &Lang::getFirstLanguage)
      .staticMethod("languageCount", &Lang::languageCount)
      .staticMethod("getLanguage", &Lang::getLanguage)
      .staticMethod("getLanguageIdx", &Lang::getLanguageIdx)
      .staticMethod("getLanguageName", &Lang::getLanguageName)
      .staticMethod("lookupLangId", &Lang::lookupLangId)
      .staticMethod("hasText", &Lang::hasText)
      .staticMethod("getNameMapping", &Lang::getNameMapping)
      .staticMethod("escape", &Lang::escape)
      .staticMethod("escapeSpecialChars", &Lang::escapeSpecialChars)
      .staticMethod("getFontCached", &Lang::getFontCached)
      .staticMethod("loadFontCached", &Lang::loadFontCached)
      .staticMethod("loadKeyboardCached", &Lang::loadKeyboardCached)
      .method("text", &Lang::text)
      .method("message", &Lang::message)
      .method("template", &Lang::template_)
      .method("_hasText", &Lang::_hasText)
      .method("__fontLoaded", &Lang::__fontLoaded)
      .method("__keyboardLoaded", &Lang::__keyboardLoaded)
      .staticMethod("getText", &Lang::getText)
      .staticMethod("getMessage", &Lang::getMessage)
      .staticMethod("getTemplate", &Lang::getTemplate)
      .staticMethod("getKeyByName", &Lang::getKeyByName)
      .staticMethod("getTextFromTitle", &Lang::getTextFromTitle)
      .staticMethod("updateCaches", &Lang::updateCaches);
}

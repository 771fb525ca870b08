#pragma once
// The language tables: every user-visible text of the program, per language.
//
// A language is a set of named sections (plain texts, messages and template
// elements by id) plus its display name, version text, bitmap font,
// on-screen keyboard layout and name substitutions. Languages are built from
// the data's "lang" elements (loadLanguage); the core data and every mod may
// add to any language, a later entry replacing an earlier one (with an
// "Overwrite ...: " trace). The first language id seen is the default
// language, which is also the fallback for plain texts. One language is
// current at a time (setLang); a switch sets the default font, announces
// "lang_changed" on `dispatcher` and then makes every text value handed out
// so far announce "updated".
//
// Texts are handed out as shared observable values (getText, getMessage,
// getTemplate, getKeyByName) from caches that live as long as the program;
// data names texts by reference (getTextFromTitle).
//
// Fonts and keyboard layouts are read once per path and cached for the life
// of the program. Their paths come from data, so they are normalised and
// must stay inside the data folders ("data/", and the mod folders
// ".modio/mods/"): an absolute path, or one whose ".." leaves those folders,
// is refused with a "Warning: " trace. A language's own keyboard and font
// files go through `resolveFile`, which the application layer points at its
// resource resolver, so a mod's language finds them in the mod's folder
// wherever that lies. The default layout
// "data/keyboards/default.xml", read by the first getLang, may be missing or
// malformed: that is traced and an empty layout is used.
//
// Every field and method is reachable by name. Main thread only.

#include <pugixml.hpp>

#include "orvex/common/Keyboard.hpp"
#include "orvex/common/Message.hpp"
#include "orvex/common/MutableKey.hpp"
#include "orvex/common/MutableMessage.hpp"
#include "orvex/common/MutableString.hpp"
#include "orvex/common/MutableXml.hpp"
#include "orvex/common/Section.hpp"
#include "runtime/Xml.hpp"
#include "orvex/text/Font.hpp"
#include "runtime/Atom.hpp"
#include "runtime/Array.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/StringMap.hpp"

namespace orvex::common {

class Lang : public rt::Object {
 public:
  RT_CLASS(Lang)

  // A language with this id: the current default keyboard and default font,
  // display name = id, no sections, no version, no name substitutions.
  explicit Lang(rt::String id);

  rt::String name;  // the language id
  rt::Ref<Keyboard> keyboard;
  rt::Ref<text::Font> font;
  rt::String displayName;
  rt::Ref<rt::StringMap<rt::Ref<Section>>> sections;
  rt::String version;
  rt::Ref<rt::StringMap<rt::String>> names;

  // --- the registry -----------------------------------------------------------
  static rt::Ref<rt::Array<rt::String>> languageIds;  // in order of first appearance
  static rt::Ref<rt::StringMap<rt::Ref<Lang>>> languages;
  static rt::Ref<Lang> lang;  // the current language
  static rt::Ref<Keyboard> defaultKeyboard;
  static rt::Ref<rt::StringMap<rt::Ref<text::Font>>> fontCache;
  static rt::Ref<rt::StringMap<rt::Ref<Keyboard>>> keyboardCache;
  static rt::Ref<rt::EventDispatcher> dispatcher;  // announces "lang_changed"
  // Applied to the content of every "text" and "message" element while it is
  // loaded; escape at start-up.
  static rt::Ref<rt::Function> parse;
  static rt::Ref<rt::StringMap<rt::Ref<MutableString>>> text_cache;
  static rt::Ref<rt::StringMap<rt::Ref<MutableMessage>>> message_cache;
  static rt::Ref<rt::StringMap<rt::Ref<MutableXml>>> template_cache;
  static rt::Ref<rt::StringMap<rt::Ref<MutableKey>>> key_cache;

  static constexpr const char* DEFAULT_KEYBOARD = "data/keyboards/default.xml";
  static inline const rt::Atom LANG_CHANGED{"lang_changed"};

  // The loader of the data kind "lang": getLang(id).addXml(xml, path) when
  // the element has an "id", else nothing.
  static void loadLanguage(const rt::Xml& xml, const rt::String& path);
  // The language with this id, created (and listed) on demand. Never null.
  static rt::Ref<Lang> getLang(const rt::String& id);
  // Applies one "lang" element: "keyboard", "font" (both read from path +
  // value), "name", "version", then the "section" and "name" children.
  void addXml(const rt::Xml& xml, const rt::String& path);
  static bool exists(const rt::String& id);
  // Makes a language current (nothing happens when it already is).
  static void setLang(const rt::String& id);
  // Forgets the registry and the current language; caches, fonts, keyboards
  // and the default keyboard stay.
  static void reset();
  // The first language id; null when the list is empty; "null" when no
  // language was created since start-up or reset().
  static rt::String getDefaultLanguage();
  static rt::String getFirstLanguage() { return getDefaultLanguage(); }
  static int32_t languageCount();
  static rt::String getLanguage(int32_t i);
  // Index of the current language's id; -1 without a registry.
  static int32_t getLanguageIdx();
  static rt::String getLanguageName(const rt::String& id);
  // The exact match of a code such as "pt_BR", else the last language whose
  // part before "_" begins the code, else -1.
  static int32_t lookupLangId(const rt::String& code);
  // Whether a plain text exists in the current language or, failing that, in
  // the default one.
  static bool hasText(const rt::String& section, const rt::String& id);
  static rt::String getNameMapping(const rt::String& name);

  // --- text clean-up ------------------------------------------------------------
  // "&amp;" -> "&", then "&lt;" -> "<", then "&gt;" -> ">" (each on the result
  // of the one before), a written backslash-n -> line break, then the blanks
  // (space, 9..13) at both ends trimmed. Null stays null.
  static rt::String escape(const rt::String& s);
  // escape(), then EN DASH -> "-", RIGHT SINGLE QUOTATION MARK -> "'",
  // HORIZONTAL ELLIPSIS -> "...", curly double quotes -> '"'.
  static rt::String escapeSpecialChars(const rt::String& s);
  // `parse` applied to a text (escape() while `parse` is the start-up one).
  static rt::String applyParse(const rt::String& s);

  // --- fonts and keyboards --------------------------------------------------------
  // The font at a data path, read once. A path not ending in ".fnt" is read as
  // gzip, falling back to plain text. A file without bytes gives null and is
  // not cached; a missing file throws "Cannot open asset <path>"; a refused
  // path gives null. The flag is accepted for the callers that pass one and
  // has no effect.
  static rt::Ref<text::Font> getFontCached(const rt::String& path, bool flag = false);
  static void loadFontCached(const rt::String& path, const rt::Ref<rt::Function>& callback);
  // Calls callback(layout) at once with the keyboard layout at a data path,
  // read once. A missing file throws "Cannot open asset <path>"; a refused
  // path calls nothing.
  static void loadKeyboardCached(const rt::String& path, const rt::Ref<rt::Function>& callback);
  // A data path in its normal form ("a/./b/../c" -> "a/c", "\" -> "/"), or
  // null (with a "Warning: " trace) when it is absolute or leaves the data
  // and mod folders.
  static rt::String dataPath(const rt::String& path);
  // Where a language's keyboard or font file is: `file` inside the folder the
  // language was read from, or null when the path is refused. The application
  // layer sets it to its resource resolver, which knows the folders of
  // installed, imported and downloaded mods (absolute ones among them); until
  // then it is dataPath(folder + file).
  static rt::String (*resolveFile)(const rt::String& folder, const rt::String& file);
  // The font at a path a resolver already accepted, read once and cached.
  static rt::Ref<text::Font> fontAt(const rt::String& path);

  // --- lookups in one language --------------------------------------------------------
  // The stored plain text; "" when missing or null. Never null.
  rt::String text(const rt::String& section, const rt::String& id);
  // The stored message; a new empty Message when missing. Never null.
  rt::Ref<Message> message(const rt::String& section, const rt::String& id);
  // The stored template element ("template" by name), or null.
  rt::Ref<rt::Xml> template_(const rt::String& section, const rt::String& id);
  // True when the section holds a non-null text under the id ("" counts).
  bool _hasText(const rt::String& section, const rt::String& id);
  void __fontLoaded(const rt::Ref<text::Font>& f) { font = f; }
  void __keyboardLoaded(const rt::Ref<Keyboard>& k) { keyboard = k; }

  // --- observable texts ---------------------------------------------------------------
  // The shared value for section + "." + id (null parts written "null"),
  // made at the first request. Never null; needs no current language.
  static rt::Ref<MutableString> getText(const rt::String& section, const rt::String& id);
  static rt::Ref<MutableMessage> getMessage(const rt::String& section, const rt::String& id);
  static rt::Ref<MutableXml> getTemplate(const rt::String& section, const rt::String& id);
  static rt::Ref<MutableKey> getKeyByName(const rt::String& name);
  // Resolves a text reference as written in data: ">>" + a literal text; or
  // a head "section>id" / "section.id" (the id after the last dot) followed by
  // parameters "{key:value}", where a value starting with ">>" is a nested
  // reference resolved to its current text. `transform` (or null) is applied
  // to every parameter value. Null when the reference does not resolve or
  // names a text that does not exist. A plain reference gives the shared
  // cached value; a literal or a reference with parameters a new one.
  static rt::Ref<mutables::Mutable> getTextFromTitle(const rt::String& reference,
                                                     const rt::Ref<rt::Function>& transform = nullptr);
  // Makes every cached value announce "updated" and recompute on its next read.
  static void updateCaches();

 private:
  static rt::Ref<Keyboard> readKeyboard(const rt::String& path);
  static rt::String cacheKey(const rt::String& section, const rt::String& id);
};

}  // namespace orvex::common

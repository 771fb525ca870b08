// Language tables: loading and merging "lang" elements, overwrite traces,
// the registry and its lookups, switching with its announcements, fallback
// to the default language, and the fonts and keyboards a language names
// (read once, paths kept inside the data folders, a missing default layout).
#include <functional>
#include <string>
#include <vector>

#include "orvex/common/LangTestSupport.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/File.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/Zlib.hpp"

using namespace rt;
using namespace orvex::common;
using orvex::text::Font;
using orvex::text::FontManager;
using langtest::traced;
using langtest::tracedWith;

namespace {

// Gives the text of the thrown value, or "" when f returns normally, so comparing with "" asserts
// that nothing was thrown. Exceptions other than Throw pass through and fail the test.
std::string thrownBy(const std::function<void()>& f) {
  try {
    f();
  } catch (const Throw& t) {
    return t.value().toString().std();
  }
  return "";
}

// The listener holds log by reference and tag by copy. The log therefore has to outlive the
// listener, which is why tests take their listeners off before their local vectors go.
Ref<Function> recorder(std::vector<std::string>& log, const std::string& tag) {
  return nativeFunction([&log, tag](Args) {
    log.push_back(tag);
    return Dynamic();
  });
}

}  // namespace

using LangTest = langtest::LangFixture;

TEST_F(LangTest, LoadsAndMergesLanguages) {
  // The order of the texts matters here: copy takes the value ok has at that moment, while early
  // points at late, which has not been read yet, and so gets an entry without a text.
  load(R"(<lang id="en" name="English" version="1.0">
    <section id="ui">
      <message id="hello" title="Greeting" voice="v1">  Hello &amp;lt;you&amp;gt;  </message>
      <text id="ok">  O\nK </text>
      <text id="copy" equals="ok"/>
      <text id="early" equals="late"/>
      <text id="late">Late</text>
      <text>no id</text>
      <template id="row"><cell>{x}</cell></template>
      <other id="ignored">x</other>
    </section>
    <section>no id</section>
    <name id="Bob" value="Robert"/>
    <junk/>
  </lang>)");
  // The raw string needs its own delimiter because "English (merged)" contains a closing
  // parenthesis followed by a quote, which would end a plain R"( literal.
  load(R"xml(<lang id="en" name="English (merged)">
    <section id="ui">
      <text id="ok">Okay</text>
      <text id="cd"><![CDATA[ a <b> &amp; c ]]></text>
      <message id="hello">Hi</message>
      <template id="row"><cell>{y}</cell></template>
    </section>
    <section id="menu"><text id="play">Play</text></section>
  </lang>)xml");
  // A language element without an id is dropped whole: it adds no language, and its text "lost"
  // does not reach ui.ok.
  load(R"(<lang name="no id"><section id="ui"><text id="ok">lost</text></section></lang>)");

  Ref<Lang> en = Lang::getLang("en");
  EXPECT_EQ(Lang::languageCount(), 1);
  EXPECT_EQ(en->displayName.std(), "English (merged)");
  // The second element has no version, so the first one's stays, while its name replaces the
  // earlier display name. Merging works attribute by attribute.
  EXPECT_EQ(en->version.std(), "1.0");
  struct Case {
    const char* section;
    const char* id;
    const char* text;
  };
  const Case texts[] = {
      {"ui", "ok", "Okay"},         {"ui", "copy", "O\nK"},  // copied when read, escaped, not a live link
      {"ui", "early", ""},          {"ui", "late", "Late"},  {"ui", "cd", "a <b> & c"},
      {"menu", "play", "Play"},     {"ui", "missing", ""},   {"nosection", "ok", ""},
  };
  for (const Case& c : texts) EXPECT_EQ(en->text(c.section, c.id).std(), c.text) << c.section << "." << c.id;
  EXPECT_FALSE(en->_hasText("ui", "early"));  // the entry is there, but null
  EXPECT_TRUE(en->sections->get("ui")->text->exists("early"));

  Ref<Message> hello = en->message("ui", "hello");
  EXPECT_EQ(hello->text.std(), "Hi");
  // A message is replaced as a whole, not merged: the second load gave hello no title, so
  // "Greeting" is gone. Contrast the language's own attributes above.
  EXPECT_TRUE(hello->title.isNull());
  // An unknown message still yields an object, with a null text, whereas an unknown template
  // yields a null reference.
  EXPECT_TRUE(en->message("ui", "none")->text.isNull());
  EXPECT_EQ(en->template_("ui", "row")->toString().std(), "<template id=\"row\"><cell>{y}</cell></template>");
  EXPECT_FALSE(en->template_("ui", "none"));
  EXPECT_EQ(Lang::getNameMapping("Bob").std(), "Bob");  // no current language yet
  Lang::setLang("en");
  EXPECT_EQ(Lang::getNameMapping("Bob").std(), "Robert");
  EXPECT_EQ(Lang::getNameMapping("Ann").std(), "Ann");

  // One trace for each id that was already there, in document order. New entries such as cd and
  // menu.play are not reported.
  std::vector<std::string> overwrites = tracedWith("Overwrite ");
  EXPECT_EQ(overwrites, (std::vector<std::string>{"Overwrite Text: ui.ok", "Overwrite Message: ui.hello",
                                                  "Overwrite Template: ui.row"}));
}

TEST_F(LangTest, MessageAttributesAndContent) {
  load(R"(<lang id="en"><section id="s">
    <message id="m" title="T" voice="V">  Body\nline  </message>
    <text id="t">Text</text>
    <text id="cd">
      <![CDATA[x]]>
    </text>
    <text id="blank"> </text>
  </section></lang>)");
  // Title and voice are taken from the attributes as they stand, while the content is trimmed and
  // its written \n becomes a line break.
  Ref<Message> m = Lang::getLang("en")->message("s", "m");
  EXPECT_EQ(m->title.std(), "T");
  EXPECT_EQ(m->voice.std(), "V");
  EXPECT_EQ(m->getText().std(), "Body\nline");
  // White space around a CDATA section is not its first child; blank content is a text.
  EXPECT_EQ(Lang::getLang("en")->text("s", "cd").std(), "x");
  EXPECT_TRUE(Lang::getLang("en")->_hasText("s", "blank"));
}

TEST_F(LangTest, MessageViewsFollowTheirMessage) {
  load(R"(<lang id="en"><section id="s"><message id="m" title="T1" voice="V1">Text 1</message></section></lang>)");
  load(R"(<lang id="de"><section id="s"><message id="m" title="T2">Text 2</message></section></lang>)");
  Lang::setLang("en");
  // The message value looks its message up in the current language, so the same object shows T1
  // under en and T2 under de. The three views hold no text of their own and read through the
  // parent set below.
  Ref<MutableMessage> m = Lang::getMessage("s", "m");
  m->title = make<MutableTitle>();
  m->text = make<MutableText>();
  m->voice = make<MutableVoice>();
  m->title->set_parent(m);
  m->text->set_parent(m);
  m->voice->set_parent(m);
  std::vector<std::string> order;
  m->addEventListener(mutables::Mutable::UPDATED, recorder(order, "message"));
  m->title->addEventListener(mutables::Mutable::UPDATED, recorder(order, "title"));
  m->text->addEventListener(mutables::Mutable::UPDATED, recorder(order, "text"));
  m->voice->addEventListener(mutables::Mutable::UPDATED, recorder(order, "voice"));
  EXPECT_EQ(m->title->get(), Dynamic("T1"));
  EXPECT_EQ(m->text->get(), Dynamic("Text 1"));
  EXPECT_EQ(m->voice->get(), Dynamic("V1"));

  Lang::setLang("de");
  // The parent is announced before its views, so a view's listener runs when the message has
  // already changed. The views follow in the order title, text, voice.
  EXPECT_EQ(order, (std::vector<std::string>{"message", "title", "text", "voice"}));
  EXPECT_EQ(m->title->get(), Dynamic("T2"));
  EXPECT_EQ(m->text->get(), Dynamic("Text 2"));
  EXPECT_TRUE(m->voice->get().isNull());
  // The recorders write into the local order, so they are removed before it is destroyed. The
  // element type is spelled out because the four references have different types.
  for (const Ref<mutables::Mutable>& v : std::vector<Ref<mutables::Mutable>>{m, m->title, m->text, m->voice})
    v->removeAllListeners();

  // A view without a parent has nothing to read from and fails with the null reference error
  // instead of giving an empty value.
  EXPECT_EQ(thrownBy([] { make<MutableTitle>()->get(); }), kNullObjectReference);
}

TEST_F(LangTest, TextWithoutContentStopsTheElement) {
  // The first child decides: the text B after <i/> does not help. An element with no child at all
  // fails differently, and its error names the entry as section.id.
  EXPECT_EQ(thrownBy([] { load(R"(<lang id="en"><section id="s"><text id="a">A</text><text id="b"><i/>B</text></section></lang>)"); }),
            "Bad node type, unexpected Element");
  EXPECT_EQ(thrownBy([] { load(R"(<lang id="en"><section id="s"><text id="c"/></section></lang>)"); }),
            "Missing text content: s.c");
  // For a message without content just the failure is required; its wording is left open.
  EXPECT_NE(thrownBy([] { load(R"(<lang id="en"><section id="s"><message id="m"/></section></lang>)"); }), "");
  EXPECT_EQ(Lang::getLang("en")->text("s", "a").std(), "A");  // read before the error: kept
}

TEST_F(LangTest, ParseFunctionCanBeReplaced) {
  // The replacement receives the content as written, blanks and &amp; included, so trimming and
  // entity decoding are the work of the default function. It has to be set before loading, because
  // texts are converted while they are read.
  Lang::parse = fn([](String s) { return "[" + s + "]"; });
  load(R"(<lang id="en"><section id="s"><text id="a"> &amp; </text></section></lang>)");
  EXPECT_EQ(Lang::getLang("en")->text("s", "a").std(), "[ &amp; ]");
}

TEST_F(LangTest, Registry) {
  // With nothing loaded the default language is the text "null", not a null String, which is why
  // it can be passed to setLang below.
  EXPECT_EQ(Lang::getDefaultLanguage().std(), "null");
  EXPECT_EQ(Lang::languageCount(), 0);
  // No languages gives -1, but languages with none selected is an error, as checked further down;
  // callers have to tell the two states apart.
  EXPECT_EQ(Lang::getLanguageIdx(), -1);
  EXPECT_FALSE(Lang::exists("en"));
  EXPECT_EQ(thrownBy([] { Lang::lookupLangId("en"); }), kNullObjectReference);

  Lang::setLang(Lang::getDefaultLanguage());  // creates and selects an empty language "null"
  EXPECT_EQ(Lang::lang->name.std(), "null");
  EXPECT_EQ(Lang::getLanguageIdx(), 0);
  // Removes the language "null", which would otherwise take index 0 and be the default in the
  // checks that follow.
  Lang::reset();

  // Load order fixes the indexes: en is 0, pt_PT is 1 and pt_BR is 2. The first one loaded is also
  // the default language.
  for (const char* id : {"en", "pt_PT", "pt_BR"}) load(("<lang id=\"" + std::string(id) + "\"/>").c_str());
  EXPECT_EQ(Lang::getDefaultLanguage().std(), "en");
  EXPECT_EQ(Lang::getFirstLanguage().std(), "en");
  EXPECT_EQ(Lang::languageCount(), 3);
  EXPECT_EQ(Lang::getLanguage(2).std(), "pt_BR");
  // An index outside the list, on either side, gives null instead of an error.
  EXPECT_TRUE(Lang::getLanguage(3).isNull());
  EXPECT_TRUE(Lang::getLanguage(-1).isNull());
  // A language without a display name is shown by its id, and an unknown id comes back unchanged.
  EXPECT_EQ(Lang::getLanguageName("pt_PT").std(), "pt_PT");
  EXPECT_EQ(Lang::getLanguageName("xx").std(), "xx");
  EXPECT_EQ(thrownBy([] { Lang::getLanguageIdx(); }), kNullObjectReference);  // languages, none current

  struct Case {
    const char* code;
    int32_t idx;
  };
  // An exact id wins; otherwise the part before the underscore is matched. pt_AO and pt could both
  // take pt_PT at 1 or pt_BR at 2, and get 2, the later one. en_US finds en at 0, and de finds
  // nothing and gives -1.
  for (const Case& c : {Case{"pt_BR", 2}, Case{"pt_AO", 2}, Case{"pt", 2}, Case{"en_US", 0}, Case{"de", -1}})
    EXPECT_EQ(Lang::lookupLangId(c.code), c.idx) << c.code;
  Lang::reset();
  load("<lang id=\"en\"/>");
  EXPECT_EQ(Lang::lookupLangId("pt_BR"), -1);
  EXPECT_EQ(Lang::lookupLangId("pt_AO"), -1);

  // Asking for an unknown id creates and lists an empty language.
  Lang::getLang("zz");
  EXPECT_TRUE(Lang::exists("zz"));
  EXPECT_EQ(Lang::languageCount(), 2);
}

TEST_F(LangTest, SwitchingAnnouncesAndRefreshes) {
  load(R"(<lang id="en"><section id="ui"><text id="ok">OK</text></section></lang>)");
  load(R"(<lang id="de"><section id="ui"><text id="ok">Gut</text></section></lang>)");
  // The value is fetched before any language is selected and kept throughout; a switch refreshes
  // this same object.
  Ref<MutableString> ok = Lang::getText("ui", "ok");
  std::vector<std::string> log;
  std::vector<Dynamic> data;
  ok->addEventListener(mutables::Mutable::UPDATED, nativeFunction([&](Args a) {
                         data.push_back(arg(a, 0).as<orvexfl::events::ObjectEvent>()->data);
                         log.push_back("updated:" + ok->get().toString().std());
                         return Dynamic();
                       }));
  // The dispatcher outlives the test: the listener, which writes into this
  // frame, leaves with it.
  const Ref<Function> onChange = nativeFunction([&](Args) {
    // Reads the value field rather than calling get, so the log shows what is cached at the moment
    // of the announcement.
    log.push_back("lang_changed:" + ok->value.toString().std());
    return Dynamic();
  });
  Lang::dispatcher->addEventListener(Lang::LANG_CHANGED, onChange);
  // A destructor does the removal so that it also happens when the ASSERT below leaves the test
  // early.
  struct Unlisten {
    Ref<Function> fn;
    ~Unlisten() { Lang::dispatcher->removeEventListener(Lang::LANG_CHANGED, fn); }
  } unlisten{onChange};

  Lang::setLang("en");
  EXPECT_EQ(ok->get().toString().std(), "OK");
  // The first switch, from no language to en, wrote into both lists as well; they are emptied so
  // that the next checks see the switch to de alone.
  log.clear();
  data.clear();
  Lang::setLang("de");
  // "lang_changed" first, while the cached text is still the old one.
  EXPECT_EQ(log, (std::vector<std::string>{"lang_changed:OK", "updated:Gut"}));
  ASSERT_EQ(data.size(), 1u);
  // The update event carries the previous text, while get inside the listener already gives the
  // new one. A listener can thus compare both.
  EXPECT_EQ(data[0], Dynamic("OK"));

  log.clear();
  Lang::setLang("de");  // already current: nothing
  EXPECT_TRUE(log.empty());

  // After a reload the switch is always announced.
  Lang::reset();
  load(R"(<lang id="de"><section id="ui"><text id="ok">Gut!</text></section></lang>)");
  Lang::setLang("de");
  // The id is the same as before the reset, yet both the announcement and the update arrive, since
  // reset also forgets the current language.
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(ok->get().toString().std(), "Gut!");
  EXPECT_EQ(Lang::getText("ui", "ok").get(), ok.get());  // the caches survive reset
  ok->removeAllListeners();
}

TEST_F(LangTest, FallbackToTheDefaultLanguage) {
  // Loaded first, so en is the default language that fr falls back to.
  load(R"(<lang id="en"><section id="ui">
      <text id="only">Only EN</text><text id="blank">EN blank</text><message id="m">EN msg</message>
    </section></lang>)");
  load(R"(<lang id="fr"><section id="ui"><text id="blank">  </text><text id="own">FR</text></section></lang>)");
  Lang::setLang("fr");
  EXPECT_EQ(Lang::getText("ui", "only")->get().toString().std(), "Only EN");
  // The blank text of fr is present but trims to nothing, and that counts as missing here: the
  // default language's text is shown.
  EXPECT_EQ(Lang::getText("ui", "blank")->get().toString().std(), "EN blank");
  EXPECT_EQ(Lang::getText("ui", "own")->get().toString().std(), "FR");
  // When neither language has the text the result is empty, not null and not an error.
  EXPECT_EQ(Lang::getText("ui", "none")->get().toString().std(), "");
  EXPECT_TRUE(Lang::getMessage("ui", "m")->get().as<Message>()->text.isNull());  // messages do not fall back

  struct Case {
    const char* section;
    const char* id;
    bool has;
  };
  // hasText takes the fallback into account: "only" exists just in en, yet it is reported while fr
  // is current.
  for (const Case& c : {Case{"ui", "only", true}, Case{"ui", "own", true}, Case{"ui", "none", false},
                        Case{"xx", "only", false}})
    EXPECT_EQ(Lang::hasText(c.section, c.id), c.has) << c.id;
}

TEST_F(LangTest, TextBeforeAnyLanguageIsEmpty) {
  Ref<MutableString> t = Lang::getText("ui", "ok");
  // Without a current language a text reads as empty, but messages and keys fail with the null
  // reference error.
  EXPECT_EQ(t->get(), Dynamic(""));
  EXPECT_FALSE(Lang::hasText("ui", "ok"));
  EXPECT_EQ(thrownBy([] { Lang::getMessage("ui", "m")->get(); }), kNullObjectReference);
  EXPECT_EQ(thrownBy([] { Lang::getKeyByName("esc")->get(); }), kNullObjectReference);

  load(R"(<lang id="en"><section id="ui"><text id="ok">OK</text></section></lang>)");
  Lang::setLang("en");  // refreshes the value that was read too early
  EXPECT_EQ(t->get(), Dynamic("OK"));
}

TEST_F(LangTest, CachedValuesAndTheirKeys) {
  EXPECT_EQ(Lang::getText("ui", "ok").get(), Lang::getText("ui", "ok").get());
  Ref<MutableString> first = Lang::getText("a", "b.c");
  // Cached values are filed under section and id joined with a dot, so a + b.c and a.b + c both
  // become a.b.c. The object made first is shared and keeps its own section, a.
  Ref<MutableString> second = Lang::getText("a.b", "c");  // same joined key: the first one's value
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(second->section.std(), "a");
  // A null section is joined as the word null, so it meets the section that is really named
  // "null".
  EXPECT_EQ(Lang::getText(String(), "x").get(), Lang::getText("null", "x").get());
  // The separator is > rather than a dot, so a section or id that contains dots can still be read
  // back from this text.
  EXPECT_EQ(Lang::getText("ui", "ok")->toString().std(), "ui>ok");
  // Texts and messages are cached apart, so equal keys do not collide. The casts to void pointers
  // allow comparing two different types.
  EXPECT_NE(static_cast<void*>(Lang::getMessage("ui", "ok").get()), static_cast<void*>(Lang::getText("ui", "ok").get()));
}

TEST_F(LangTest, TextReferences) {
  load(R"(<lang id="en"><section id="ui">
      <text id="ok">OK</text><text id="greet">Hello {name}, {name}!</text>
    </section>
    <section id="items"><text id="sword">Sword</text></section>
    <section id="a.b"><text id="c.d">Deep</text><text id="e">E</text></section>
    <section id="a"><text id="b.c">Dotted</text></section>
  </lang>)");
  Lang::setLang("en");

  struct Case {
    const char* ref;
    const char* text;  // null: no value
  };
  // Without a > the last dot splits section and id, so a.b.e means a.b and e. A parameter splits
  // at its first colon, so {name:a:b} inserts a:b; one with no colon or no name is ignored, and of
  // two with the same name the last counts. A value beginning with >> is looked up as a reference
  // and stays as written when nothing is found. A reference to an unknown text gives null, with or
  // without parameters.
  const Case cases[] = {
      {"ui.ok", "OK"},
      {"ui>ok", "OK"},
      {"a.b>c.d", "Deep"},
      {"a.b.e", "E"},
      {"ui.greet{name:Ann}", "Hello Ann, Ann!"},
      {"ui.greet{name}", "Hello {name}, {name}!"},
      {"ui.greet{:x}", "Hello {name}, {name}!"},
      {"ui.greet{name:>>items.sword}", "Hello Sword, Sword!"},
      {"ui.greet{name:>>items.axe}", "Hello >>items.axe, >>items.axe!"},
      {"ui.greet{name:a:b}", "Hello a:b, a:b!"},
      {"ui.greet{name:A}{name:B}", "Hello B, B!"},
      {"{ui.ok}", "OK"},
      {"ui.missing", nullptr},
      {"ui.missing{name:x}", nullptr},
      {"plain", nullptr},
      {"{}", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    Ref<mutables::Mutable> m = Lang::getTextFromTitle(c.ref);
    if (!c.text) {
      EXPECT_FALSE(m) << c.ref;
      continue;
    }
    ASSERT_TRUE(m) << c.ref;
    EXPECT_EQ(m->get().toString().std(), c.text) << c.ref;
  }
  EXPECT_FALSE(Lang::getTextFromTitle(String()));

  // A plain reference gives the shared cached value, which turns back into the reference.
  Ref<MutableString> ok = Lang::getText("ui", "ok");
  EXPECT_EQ(Lang::getTextFromTitle("ui.ok").get(), ok.get());
  // The value's own text is ui>ok, so this also covers the round trip through the other separator.
  EXPECT_EQ(Lang::getTextFromTitle(ok->toString()).get(), ok.get());
  // A reference with parameters gives a new template that turns back into the reference.
  Ref<mutables::Mutable> greet = Lang::getTextFromTitle("ui.greet{name:Ann}");
  EXPECT_EQ(greet->toString().std(), "ui.greet{name:Ann}");
  // Two equal references with parameters give separate objects; templates are not cached as plain
  // texts are.
  EXPECT_NE(greet.get(), Lang::getTextFromTitle("ui.greet{name:Ann}").get());
  // A literal keeps everything after ">>".
  Ref<mutables::Mutable> lit = Lang::getTextFromTitle(">>Hello {x} &amp;");
  EXPECT_EQ(lit->get().toString().std(), "Hello {x} &amp;");
  EXPECT_EQ(lit->__class()->name().std(), "com.tamsinvoll.orvex.common.mutable.Static");
  // The transform applies to every parameter value.
  Ref<Function> upper = fn([](String s) { return s.toUpperCase(); });
  // The transform runs after the lookup, turning Sword into SWORD, and leaves the surrounding
  // Hello of the template alone.
  EXPECT_EQ(Lang::getTextFromTitle("ui.greet{name:>>items.sword}", upper)->get().toString().std(),
            "Hello SWORD, SWORD!");
}

TEST_F(LangTest, KeysOfTheCurrentLayout) {
  // Both layouts have to be on disk before the first load, because creating a language already
  // reads the default layout. The keyboard attribute below is given relative to data/.
  write("data/keyboards/default.xml", R"(<keyboard><key name="esc" type="medium">Esc</key></keyboard>)");
  write("data/lang/de.xml", R"(<keyboard><key name="esc">Abbr.</key></keyboard>)");
  load("<lang id=\"en\"/>");
  load("<lang id=\"de\" keyboard=\"lang/de.xml\"/>");
  Lang::setLang("en");
  Ref<MutableKey> esc = Lang::getKeyByName("esc");
  // The label view takes its key as parent in the constructor, so no set_parent call follows.
  esc->text = make<MutableKeyText>(esc);
  std::vector<std::string> order;
  esc->addEventListener(mutables::Mutable::UPDATED, recorder(order, "key"));
  esc->text->addEventListener(mutables::Mutable::UPDATED, recorder(order, "label"));
  EXPECT_EQ(esc->get().as<Key>()->type, 1);
  EXPECT_EQ(esc->text->get(), Dynamic("Esc"));

  Lang::setLang("de");
  EXPECT_EQ(order, (std::vector<std::string>{"key", "label"}));  // the view right after its parent
  EXPECT_EQ(esc->text->get(), Dynamic("Abbr."));

  Ref<MutableKey> f13 = Lang::getKeyByName("f13");
  // An unknown key gets a label made of a question mark and its name instead of an error. The
  // placeholder goes into the layout of the current language, de, and the default layout that en
  // uses stays as it was.
  EXPECT_EQ(f13->get().as<Key>()->text.std(), "?f13");
  EXPECT_TRUE(Lang::getLang("de")->keyboard->keys->exists("f13"));  // the layout keeps the placeholder
  EXPECT_FALSE(Lang::getLang("en")->keyboard->keys->exists("f13"));
  esc->removeAllListeners();
  esc->text->removeAllListeners();
}

TEST_F(LangTest, MissingOrMalformedDefaultLayoutDoesNotStopStartUp) {
  load(R"(<lang id="en"><section id="ui"><text id="ok">OK</text></section></lang>)");
  ASSERT_TRUE(Lang::defaultKeyboard);
  EXPECT_EQ(Lang::defaultKeyboard->keys->size(), 0);
  // Languages that name no keyboard share the one default object rather than each holding a copy,
  // so the missing file is reported once.
  EXPECT_EQ(Lang::getLang("en")->keyboard.get(), Lang::defaultKeyboard.get());
  EXPECT_EQ(tracedWith("Keyboard layout data/keyboards/default.xml not found").size(), 1u);
  Lang::setLang("en");
  EXPECT_EQ(Lang::getKeyByName("esc")->get().as<Key>()->text.std(), "?esc");

  // Both memories have to be cleared for a second attempt: the default layout already set, and the
  // asset cache's record of the missing file. Creating de then triggers the read of the malformed
  // file.
  Lang::defaultKeyboard = nullptr;
  orvexfl::Assets::reset();  // the asset cache remembers that the file was missing
  write("data/keyboards/default.xml", "<keyboard><key name=");
  Lang::getLang("de");
  ASSERT_TRUE(Lang::defaultKeyboard);
  EXPECT_EQ(Lang::defaultKeyboard->keys->size(), 0);
  EXPECT_EQ(tracedWith("Keyboard layout data/keyboards/default.xml could not be read").size(), 1u);
}

TEST_F(LangTest, FontsAndKeyboardsAreReadOnce) {
  write("data/fonts/tessel.fnt", fixture("tessel.fnt"));
  load("<lang id=\"en\" font=\"fonts/tessel.fnt\"/>");
  load("<lang id=\"de\" font=\"fonts/./tessel.fnt\"/>");  // the same file, normalised
  Ref<Font> f = Lang::getLang("en")->font;
  ASSERT_TRUE(f);
  EXPECT_EQ(f->fontName.std(), "Tessel");
  EXPECT_EQ(f->file.std(), "data/fonts/tessel_0.png");
  EXPECT_EQ(Lang::getLang("de")->font.get(), f.get());

  // The new content is not a font, so a second read could not give the same object back.
  write("data/fonts/tessel.fnt", "changed");  // never read again
  EXPECT_EQ(Lang::getFontCached("data/fonts/tessel.fnt", false).get(), f.get());
  Ref<Font> viaCallback;
  Lang::loadFontCached("data/fonts/tessel.fnt", fn([&](Ref<Font> x) { viaCallback = x; }));
  EXPECT_EQ(viaCallback.get(), f.get());

  // Setting the language sets the default font; a language without one leaves it.
  Lang::setLang("en");
  EXPECT_EQ(FontManager::defaultFont->get().object(), f.get());
  load("<lang id=\"xx\"/>");
  // A new language is given the default font when it is created; it has to be taken away to get a
  // language without one.
  Lang::getLang("xx")->font = nullptr;
  Lang::setLang("xx");
  EXPECT_EQ(FontManager::defaultFont->get().object(), f.get());
  // A new language starts with the default font's value.
  EXPECT_EQ(Lang::getLang("yy")->font.get(), f.get());

  // Another extension is read through gzip, falling back to plain text.
  auto gz = io::Zlib::gzip(io::Bytes::ofString(fixture("tessel.fnt")));
  platform::File::saveBytes("data/fonts/tessel.fnt.gz", gz);
  write("data/fonts/plain.font", fixture("tessel.fnt"));
  Ref<Font> zipped = Lang::getFontCached("data/fonts/tessel.fnt.gz");
  ASSERT_TRUE(zipped);
  // The cache goes by path, not by content: the zipped copy of the same font is an object of its
  // own.
  EXPECT_NE(zipped.get(), f.get());
  EXPECT_EQ(zipped->lineHeight, 16);
  ASSERT_TRUE(Lang::getFontCached("data/fonts/plain.font"));

  // An empty file gives null and is tried again later; a missing one is an error.
  write("data/fonts/empty.fnt", "");
  EXPECT_FALSE(Lang::getFontCached("data/fonts/empty.fnt"));
  EXPECT_FALSE(Lang::fontCache->exists("data/fonts/empty.fnt"));
  EXPECT_EQ(thrownBy([] { Lang::getFontCached("data/fonts/none.fnt"); }), "Cannot open asset data/fonts/none.fnt");
  // A language whose keyboard file is missing still loads its texts; the file is named in a warning.
  EXPECT_EQ(thrownBy([] {
              load("<lang id=\"en\" keyboard=\"keyboards/none.xml\"><section id=\"s\">"
                   "<text id=\"t\">kept</text></section></lang>");
            }),
            "");
  EXPECT_EQ(tracedWith("Warning: Cannot read the keyboard file data/keyboards/none.xml").size(), 1u);
  EXPECT_EQ(Lang::getLang("en")->text("s", "t"), String("kept"));

  write("data/keyboards/k.xml", "<k><key name=\"a\">A</key></k>");
  int calls = 0;
  Ref<Function> count = fn([&](Ref<Keyboard>) { ++calls; });
  Lang::loadKeyboardCached("data/keyboards/k.xml", count);
  write("data/keyboards/k.xml", "broken");
  Lang::loadKeyboardCached("data/keyboards/./k.xml", count);
  // The callback runs both times, although the file is broken by then: the second path normalises
  // to the first one's key and is served from the cache.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Lang::keyboardCache->get("data/keyboards/k.xml")->keys->get("a")->text.std(), "A");
}

TEST_F(LangTest, PathsLeavingTheDataFoldersAreRefused) {
  struct Case {
    const char* in;
    const char* out;  // null: refused
  };
  // The decision falls on the normalised path: backslashes become slashes, empty parts and single
  // dots vanish, and .. takes one part away. So data/../.modio/mods/12/f.fnt passes, since it ends
  // up below .modio/mods, while data/../etc/passwd ends up at etc/passwd and is refused. Absolute
  // paths, drive letters and paths climbing above the start give null, and so does the bare folder
  // name data.
  const Case cases[] = {
      {"data/fonts/a.fnt", "data/fonts/a.fnt"},
      {"data//fonts/./a.fnt", "data/fonts/a.fnt"},
      {"data\\fonts\\a.fnt", "data/fonts/a.fnt"},
      {"data/mods/m/../../fonts/a.fnt", "data/fonts/a.fnt"},
      {".modio/mods/12/f.fnt", ".modio/mods/12/f.fnt"},
      {"data/../.modio/mods/12/f.fnt", ".modio/mods/12/f.fnt"},
      {"data/../../etc/passwd", nullptr},
      {"data/../etc/passwd", nullptr},
      {"../data/fonts/a.fnt", nullptr},
      {"/etc/passwd", nullptr},
      {"C:/Windows/win.ini", nullptr},
      {"\\\\server\\share\\a.fnt", nullptr},
      {"fonts/a.fnt", nullptr},
      {".modio/other/a.fnt", nullptr},
      {"data", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    String out = Lang::dataPath(c.in);
    if (c.out)
      EXPECT_EQ(out.std(), c.out) << c.in;
    else
      EXPECT_TRUE(out.isNull()) << c.in;
  }
  // One warning for each of the ten refused rows, the empty path included.
  EXPECT_EQ(tracedWith("Warning: Refused path outside the data folders: ").size(), 10u);

  // From data: the attribute is refused with a warning and the language keeps what it had.
  write("data/fonts/tessel.fnt", fixture("tessel.fnt"));
  load("<lang id=\"en\" font=\"fonts/tessel.fnt\"/>");
  Ref<Font> f = Lang::getLang("en")->font;
  // Drops the ten warnings from the table, so that the count below covers this one load: one for
  // the font and one for the keyboard.
  traced().clear();
  load("<lang id=\"en\" font=\"../../etc/passwd\" keyboard=\"../keys.xml\" name=\"English\"/>");
  EXPECT_EQ(Lang::getLang("en")->font.get(), f.get());
  EXPECT_EQ(Lang::getLang("en")->keyboard.get(), Lang::defaultKeyboard.get());
  EXPECT_EQ(Lang::getLang("en")->displayName.std(), "English");
  EXPECT_EQ(tracedWith("Warning: ").size(), 2u);
  // A refused path gives null, whereas an accepted path whose file is missing throws.
  EXPECT_FALSE(Lang::getFontCached("/etc/passwd"));
}

TEST_F(LangTest, ReachableByName) {
  const ClassInfo* ci = ClassInfo::byName("com.tamsinvoll.orvex.common.Lang");
  ASSERT_NE(ci, nullptr);
  Dynamic cls = ci->value();
  Dynamic xml = Xml::parseElement(R"(<lang id="en"><section id="ui"><text id="ok">OK</text>
      <template id="t"><row/></template></section></lang>)");
  // The second argument is the folder that the element's relative paths start from.
  Reflect::callField(cls, "loadLanguage", {xml, "data/"});
  Reflect::callField(cls, "setLang", {"en"});
  Dynamic text = Reflect::callField(cls, "getText", {"ui", "ok"});
  EXPECT_EQ(Reflect::callField(text, "get", {}), Dynamic("OK"));
  EXPECT_EQ(Reflect::field(text, "section"), Dynamic("ui"));
  Dynamic en = Reflect::field(cls, "lang");
  EXPECT_EQ(Reflect::callField(en, "text", {"ui", "ok"}), Dynamic("OK"));
  // Reached by name the method is called template; in C++ it carries an underscore because
  // template is a keyword.
  Dynamic tpl = Reflect::callField(en, "template", {"ui", "t"});
  EXPECT_EQ(Reflect::getProperty(tpl, "nodeName"), Dynamic("template"));
  EXPECT_EQ(Reflect::callField(cls, "escape", {" a &amp; b "}), Dynamic("a & b"));
  // Compares identity: the template value hands out the language's own element, not a copy.
  EXPECT_EQ(Reflect::callField(Reflect::callField(cls, "getTemplate", {"ui", "t"}), "get", {}).object(),
            tpl.object());
  EXPECT_EQ(Reflect::field(cls, "languageIds").toString().std(), "[en]");
}

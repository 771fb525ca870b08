// Reading mod descriptions and the player's stored choice.
#include <gtest/gtest.h>

#include "ModTestSupport.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "runtime/Throw.hpp"

namespace {

using modtest::ModTest;
using orvexfl::adv::AdvApp;
using orvexfl::adv::ModInfo;
using rt::String;

// Writes XML into the test's scratch folder, builds descriptions from it, and checks the parsed
// fields, the failures, the stored choice and the run of the init block. read() registers the
// scratch folder as a mod root before it constructs the description, and failure() turns whatever
// is thrown into text that can be compared. Unless a test passes another name, each read()
// overwrites the same file, so a description keeps what it parsed earlier and not what the file
// holds now.
class ModInfoTest : public ModTest {
 protected:
  rt::Ref<ModInfo> read(const std::string& text, const std::string& name = "m/mod.xml") {
    useRoots({scratch()});  // the scratch folder is a mod root: its files resolve
    return rt::make<ModInfo>(String(write(name, text)));
  }
  // An empty result means nothing was thrown. Callers look for a non-empty message, so a call that
  // unexpectedly succeeds still fails the test.
  static std::string failure(const std::function<void()>& f) {
    try {
      f();
    } catch (...) {
      return rt::currentExceptionValue().toString().std();
    }
    return "";
  }
  static std::vector<std::string> list(const rt::Ref<rt::Array<String>>& a) {
    std::vector<std::string> out;
    for (const String& s : a->items()) out.push_back(s.std());
    return out;
  }
};

TEST_F(ModInfoTest, FieldsComeFromTheElements) {
  auto m = read(R"(<anything>
    <name>First</name>
    <name>  Big &lt;Pack&gt; &amp; more  </name>
    <description>Line one\nline two</description>
    <author>A. Uthor</author>
    <version>1.10</version>
    <website>https://example.org/pack</website>
    <disableWarning>Saves need it</disableWarning>
    <versionCheck>v1</versionCheck>
    <requires>Core</requires>
    <requires>Other Mod</requires>
    <loadAfter>Later</loadAfter>
    <tag>tools</tag>
    <unknown>ignored</unknown>
    <set id="x" value="1"/>
    <init multiplayerSync="false"><tile id="t"/></init>
  </anything>)");
  // The second name element replaces the first, while repeated requires elements add up. The text
  // is trimmed and its entities are decoded.
  EXPECT_EQ(m->name.std(), "Big <Pack> & more");
  // Inside the raw string the \n is a backslash and a letter; the expected value has a real line
  // break, so the reader has to translate the escape.
  EXPECT_EQ(m->description.std(), "Line one\nline two");
  // Without a steamDesc element the plain description fills this field.
  EXPECT_EQ(m->steamDescription.std(), "Line one\nline two");
  EXPECT_EQ(m->author.std(), "A. Uthor");
  EXPECT_EQ(m->version.std(), "1.10");
  EXPECT_EQ(m->website.std(), "https://example.org/pack");
  EXPECT_EQ(m->disableWarning.std(), "Saves need it");
  EXPECT_EQ(m->versionCheck.std(), "v1");
  EXPECT_EQ(list(m->requires_), (std::vector<std::string>{"Core", "Other Mod"}));
  EXPECT_EQ(list(m->load_after), std::vector<std::string>{"Later"});
  EXPECT_EQ(list(m->tags), std::vector<std::string>{"tools"});
  ASSERT_TRUE(m->init);
  EXPECT_EQ(m->init->get_nodeName().std(), "init");
  EXPECT_EQ(m->path.std(), scratch() + "/m/");
  EXPECT_FALSE(m->multiplayerSync());
  EXPECT_FALSE(m->enabled);
  EXPECT_FALSE(m->error);
  // By name, as scripts and the mod list read them.
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(m), rt::Atom("requires")).toString().std(), "[Core,Other Mod]");
}

TEST_F(ModInfoTest, AnEmptyInitGivesEmptyFields) {
  auto m = read("<mod><init/></mod>");
  EXPECT_TRUE(m->name.isNull());
  EXPECT_TRUE(m->steamDescription.isNull());
  EXPECT_EQ(m->requires_->length(), 0);
  EXPECT_EQ(m->tags->length(), 0);
  ASSERT_TRUE(m->init);
  EXPECT_TRUE(m->multiplayerSync());
  // steamDesc comes first here, so the description after it must not overwrite it.
  EXPECT_EQ(read("<mod><steamDesc>S</steamDesc><description>D</description><init/></mod>")->steamDescription.std(),
            "S");
}

TEST_F(ModInfoTest, MultiplayerSyncIsFalseOnlyForTheExactText) {
  for (auto [attr, expected] : std::vector<std::pair<std::string, bool>>{
           {"", true}, {" multiplayerSync='false'", false}, {" multiplayerSync='False'", true},
           {" multiplayerSync='true'", true}}) {
    // The blank at the start of attr separates it from the tag name, as in <init
    // multiplayerSync='False'/>. An absent attribute counts as true.
    EXPECT_EQ(read("<mod><init" + attr + "/></mod>")->multiplayerSync(), expected) << attr;
  }
}

TEST_F(ModInfoTest, DescriptionsThatCannotBeReadFail) {
  struct Case {
    const char* text;
    const char* failure;
  };
  // An init whose condition is false counts as no init at all. The last case leaves the root
  // element unclosed.
  for (const Case& c : {
           Case{"<mod><name>x</name></mod>", "No init block."},
           Case{"<mod><init if='false'/></mod>", "No init block."},
           Case{"<mod><name><b>bold</b></name><init/></mod>", "Bad node type, unexpected Element"},
           Case{"<mod><name></name><init/></mod>", "has no content"},
           Case{"<mod><name>x</name><init/>", "Invalid XML"},
       }) {
    const std::string f = failure([&] { read(c.text); });
    EXPECT_NE(f.find(c.failure), std::string::npos) << c.text << " -> " << f;
  }
  // This path lies outside the scratch folder, by now the only mod root, and fails with the same
  // message as a description without an init block.
  EXPECT_EQ(failure([] { rt::make<ModInfo>(String("tests/fixtures/mods/nothing/mod.xml")); }), "No init block.");
}

TEST_F(ModInfoTest, AnInitInAnIncludedFileRecordsThatFilesFolder) {
  write("m/parts/init.xml", "<data><init><set id='a' value='1'/></init></data>");
  auto m = read("<mod><name>Split</name><include id='parts/init.xml'/></mod>");
  // The include id resolves against the including file's folder, and path then follows the file
  // that held the init, while the name still comes from the outer file.
  EXPECT_EQ(m->path.std(), scratch() + "/m/parts/");
  EXPECT_EQ(m->name.std(), "Split");
}

TEST_F(ModInfoTest, TheStoredChoiceTakesEffectAtTheNextLoadOnly) {
  auto m = read("<mod><name>Choice</name><init/></mod>");
  // With nothing stored yet, the mod counts as wanted.
  EXPECT_TRUE(m->shouldEnable());
  m->enabled = true;
  // Changes the stored choice only; enabled keeps the state of the current load.
  m->setEnabled(false);
  EXPECT_FALSE(m->shouldEnable());
  EXPECT_TRUE(m->enabled);
  // Written through to the store.
  platform::SharedObject::closeAll();
  // Reopening after closeAll() makes the next answer come from the saved data and not from memory.
  AdvApp::openStores(String("Cragmere"));
  EXPECT_FALSE(m->shouldEnable());
  EXPECT_FALSE(ModHandler::defaultShouldEnable(m));
  m->setEnabled(true);
  EXPECT_TRUE(m->shouldEnable());
  // Without a path the answer is false, even though true was stored just before.
  m->path = String();
  EXPECT_FALSE(m->shouldEnable());
}

TEST_F(ModInfoTest, EnableRunsTheInitBlockWithTheGivenMaps) {
  auto m = read("<mod><init><set id='v' value='40 + 2'/><thing id='a'/></init></mod>");
  auto vars = orvexfl::events::EventHandler::createVariables();
  // Maps an element name to its handler. set has no entry here and still works, its value being
  // evaluated as an expression: 40 + 2 gives 42.
  auto actions = rt::make<rt::DynStringMap>();
  std::string seen;
  actions->set(String("thing"), rt::Dynamic(rt::nativeFunction([&](rt::Args a) {
                 seen = rt::arg(a, 0).as<rt::Xml>()->get(String("id")).std() + "@" + rt::arg(a, 1).toString().std();
                 return rt::Dynamic();
               })));
  // enable() hands back something that must be started. The results are checked right after
  // start(), so a block like this one has to finish within that call.
  m->enable(actions, vars)->start();
  EXPECT_EQ(vars->get(String("v")).toInt(), 42);
  EXPECT_EQ(seen, "a@" + scratch() + "/m/");
}

}  // namespace

#include "platform/SharedObject.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/File.hpp"
#include "platform/System.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"

using namespace rt;
using platform::SharedObject;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_traces;
void captureTrace(const Dynamic& v, const PosInfos&) { g_traces.push_back(v.toString().std()); }

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class SharedObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cragmere-store-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    home_ = tmpl;
    platform::System::setDataHome(home_.string());
    SharedObject::closeAll();
    g_traces.clear();
    previous_ = Trace::setFunction(&captureTrace);
  }
  void TearDown() override {
    Trace::setFunction(previous_);
    platform::File::setReplaceHook(nullptr);
    SharedObject::closeAll();
    platform::System::setDataHome("");
    fs::remove_all(home_);
  }
  fs::path storeFile(const char* name = "settings") const { return home_ / "cragmere" / (std::string(name) + ".store"); }
  Ref<SharedObject> reopen(const char* name = "settings") {
    SharedObject::closeAll();
    return SharedObject::getLocal(name, "cragmere");
  }

  fs::path home_;
  TraceFn previous_ = nullptr;
};

template <class F>
std::string thrownText(F&& f) {
  try {
    f();
  } catch (const Throw& t) {
    return t.value().toString().std();
  }
  return "(nothing thrown)";
}

}  // namespace

TEST_F(SharedObjectTest, EveryValueKindRoundTripsInOrder) {
  auto so = SharedObject::getLocal("settings", "cragmere");
  auto list = make<DynArray>();
  list->push(Dynamic(1));
  list->push(Dynamic(anon({{"deep", "yes"}})));
  so->data->set("fullscreen", true);
  so->data->set("notifications", 3);
  so->data->set("bgm_vol", 0.5);
  so->data->set("whole", 2.0);
  so->data->set("chat_pre", "[me] ");
  so->data->set("slot0", io::Bytes::ofData(std::vector<uint8_t>{120, 156, 0, 255}));
  so->data->set("slot1", Dynamic());
  so->data->set("data/mods/m1/", false);
  so->data->set("list", list);
  so->data->set("record", anon({{"a", 1}, {"$b", 2.5}}));
  EXPECT_EQ(so->flush(), "flushed");
  std::string first = readText(storeFile());
  EXPECT_EQ(first.rfind(SharedObject::kHeader, 0), 0u);

  auto back = reopen();
  EXPECT_NE(back.get(), so.get());
  std::vector<std::string> names;
  for (const auto& [n, v] : back->data->entries()) names.emplace_back(n.view());
  EXPECT_EQ(names, (std::vector<std::string>{"fullscreen", "notifications", "bgm_vol", "whole", "chat_pre", "slot0", "slot1",
                                             "data/mods/m1/", "list", "record"}));
  const Anon& d = *back->data;
  EXPECT_EQ(d.get("fullscreen"), Dynamic(true));
  EXPECT_TRUE(d.get("notifications").isInt());
  EXPECT_TRUE(d.get("whole").isFloat());
  EXPECT_EQ(d.get("bgm_vol"), Dynamic(0.5));
  EXPECT_EQ(d.get("chat_pre"), Dynamic("[me] "));
  EXPECT_EQ(d.get("slot0").as<io::Bytes>()->data(), (std::vector<uint8_t>{120, 156, 0, 255}));
  EXPECT_TRUE(d.has("slot1"));
  EXPECT_TRUE(d.get("slot1").isNull());
  EXPECT_EQ(d.get("data/mods/m1/"), Dynamic(false));
  auto l = d.get("list").as<DynArray>();
  ASSERT_TRUE(l);
  EXPECT_EQ(Reflect::field(l->get(1), "deep"), Dynamic("yes"));
  EXPECT_EQ(Reflect::field(d.get("record"), "$b"), Dynamic(2.5));

  // Equal data gives an equal file.
  back->flush();
  EXPECT_EQ(readText(storeFile()), first);
}

TEST_F(SharedObjectTest, ByteBlocksAreKeptRawAfterTheText) {
  auto bytes = [](std::string_view s) { return io::Bytes::ofData(reinterpret_cast<const uint8_t*>(s.data()), s.size()); };
  auto so = SharedObject::getLocal("saves", "cragmere");
  auto list = make<DynArray>();
  list->push(Dynamic(bytes(std::string_view("\n\0", 2))));
  list->push(Dynamic(anon({{"deeper", bytes("{\"$blob\":[0,1]}")}})));
  so->data->set("slot0", bytes("xy"));
  so->data->set("meta", anon({{"empty", bytes("")}, {"name", "one\ntwo"}}));
  so->data->set("list", list);
  so->data->set("slot1", bytes("z"));
  so->flush();
  std::string file = readText(storeFile("saves"));
  EXPECT_EQ(file, "cragmere-store 2\n"
                  "{\"slot0\":{\"$blob\":[0,2]},\"meta\":{\"empty\":{\"$blob\":[2,0]},\"name\":\"one\\ntwo\"},"
                  "\"list\":[{\"$blob\":[2,2]},{\"deeper\":{\"$blob\":[4,15]}}],\"slot1\":{\"$blob\":[19,1]}}\n"
                  "xy" + std::string("\n\0", 2) + "{\"$blob\":[0,1]}z");

  auto back = reopen("saves");
  auto text = [](const Dynamic& v) {
    auto b = v.as<io::Bytes>();
    return b ? std::string(reinterpret_cast<const char*>(b->ptr()), b->size()) : std::string("(not bytes)");
  };
  const Anon& d = *back->data;
  EXPECT_EQ(text(d.get("slot0")), "xy");
  EXPECT_EQ(text(Reflect::field(d.get("meta"), "empty")), "");
  EXPECT_EQ(Reflect::field(d.get("meta"), "name"), Dynamic("one\ntwo"));
  auto l = d.get("list").as<DynArray>();
  ASSERT_TRUE(l);
  EXPECT_EQ(text(l->get(0)), std::string("\n\0", 2));
  EXPECT_EQ(text(Reflect::field(l->get(1), "deeper")), "{\"$blob\":[0,1]}");
  EXPECT_EQ(text(d.get("slot1")), "z");
  back->flush();
  EXPECT_EQ(readText(storeFile("saves")), file);
}

TEST_F(SharedObjectTest, VersionOneFilesStillReadAndAreRewrittenAsVersionTwo) {
  writeText(storeFile("saves"), std::string(SharedObject::kHeaderV1) +
                                    "{\"slot0\":{\"$bytes\":\"eJwA/w==\"},\"meta\":{\"n\":1,\"e\":{\"$bytes\":\"\"}}}\n");
  auto so = reopen("saves");
  EXPECT_EQ(so->data->get("slot0").as<io::Bytes>()->data(), (std::vector<uint8_t>{120, 156, 0, 255}));
  EXPECT_EQ(Reflect::field(so->data->get("meta"), "n"), Dynamic(1));
  EXPECT_EQ(Reflect::field(so->data->get("meta"), "e").as<io::Bytes>()->size(), 0u);
  EXPECT_TRUE(g_traces.empty());
  so->flush();
  EXPECT_EQ(readText(storeFile("saves")),
            std::string("cragmere-store 2\n{\"slot0\":{\"$blob\":[0,4]},\"meta\":{\"n\":1,\"e\":{\"$blob\":[4,0]}}}\n") +
                std::string("\x78\x9c\x00\xff", 4));
}

TEST_F(SharedObjectTest, OneObjectPerNameAndPathUnderTheDataHome) {
  auto a = SharedObject::getLocal("saves", "cragmere");
  EXPECT_EQ(SharedObject::getLocal("saves", "cragmere").get(), a.get());
  EXPECT_NE(SharedObject::getLocal("saves", "other/game").get(), a.get());
  EXPECT_NE(SharedObject::getLocal("settings", "cragmere").get(), a.get());
  EXPECT_EQ(a->filePath(), (home_ / "cragmere" / "saves.store").string());
  EXPECT_EQ(SharedObject::getLocal("saves").get(), a.get());  // the default folder
  EXPECT_FALSE(fs::exists(a->filePath()));                      // nothing written before a flush
  SharedObject::getLocal("saves", "other/game")->flush();
  EXPECT_TRUE(fs::exists(home_ / "other" / "game" / "saves.store"));
}

TEST_F(SharedObjectTest, TornWriteKeepsTheOldContent) {
  auto so = SharedObject::getLocal("saves", "cragmere");
  so->data->set("slot0", "old");
  so->flush();
  std::string old = readText(storeFile("saves"));

  // A real crash: the child dies after the new content is complete and
  // synced in the temporary file, before the rename.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::File::setReplaceHook([](const std::string&, const std::string&) { ::_exit(7); });
    so->data->set("slot0", "new");
    so->flush();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(readText(storeFile("saves")), old);
  auto leftovers = namesIn(home_ / "cragmere");
  ASSERT_EQ(leftovers.size(), 2u);  // the store and the dead writer's temporary file
  EXPECT_EQ(leftovers[1].rfind("saves.store.tmp-", 0), 0u);
  EXPECT_NE(readText(home_ / "cragmere" / leftovers[1]).find("\"new\""), std::string::npos);
  // Opening the store again reads the old content and removes the dead writer's leftover.
  EXPECT_EQ(reopen("saves")->data->get("slot0"), Dynamic("old"));
  EXPECT_EQ(namesIn(home_ / "cragmere"), (std::vector<std::string>{"saves.store"}));

  // A failure at the same point in this process: the flush throws, the old
  // content stays, and no temporary file is left.
  so = SharedObject::getLocal("saves", "cragmere");
  so->data->set("slot0", "newer");
  platform::File::setReplaceHook([](const std::string&, const std::string&) { throwString("disk gone"); });
  EXPECT_EQ(thrownText([&] { so->flush(); }), "disk gone");
  platform::File::setReplaceHook(nullptr);
  EXPECT_EQ(readText(storeFile("saves")), old);
  EXPECT_EQ(namesIn(home_ / "cragmere"), (std::vector<std::string>{"saves.store"}));

  so->flush();
  EXPECT_EQ(reopen("saves")->data->get("slot0"), Dynamic("newer"));
}

TEST_F(SharedObjectTest, DamagedFileOpensEmptyAndIsKeptAside) {
  std::string header = SharedObject::kHeader;
  const std::string cases[] = {
      "",
      "garbage",
      "cragmere-store 3\n{}\n",
      header + "{\"a\":",
      header + "[1,2]\n",
      header + "{\"a\":1}trailing\n",
      header + "{\"a\":\"\xFF\"}\n",
      header + "{\"$class\":\"platform.SharedObject\",\"fields\":{}}\n",
      header + "{\"a\":{\"$blob\":[0,1]}}",                // no end of the text
      header + "{\"a\":{\"$blob\":[0,4]}}\nabc",           // blob section cut short
      header + "{\"a\":{\"$blob\":[3,1]}}\nabc",           // offset at the end
      header + "{\"a\":{\"$blob\":[-1,1]}}\nabc",          // negative offset
      header + "{\"a\":{\"$blob\":[2147483647,1]}}\nabc",  // range past any size
      header + "{\"a\":{\"$blob\":[0]}}\nabc",             // no length
      std::string(SharedObject::kHeaderV1) + "{\"a\":{\"$blob\":[0,1]}}\n",  // a block where none can be
  };
  for (const std::string& content : cases) {
    SCOPED_TRACE(content);
    fs::remove_all(home_ / "cragmere");
    writeText(storeFile(), content);
    g_traces.clear();
    auto so = reopen();
    EXPECT_EQ(so->data->size(), 0u);
    ASSERT_EQ(g_traces.size(), 1u);
    EXPECT_EQ(g_traces[0].rfind("Warning: ", 0), 0u) << g_traces[0];
    EXPECT_FALSE(fs::exists(storeFile()));
    auto names = namesIn(home_ / "cragmere");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("settings.store.damaged-", 0), 0u);
    EXPECT_NE(g_traces[0].find(names[0]), std::string::npos);

    // New writes go to a new file; the damaged one is never touched.
    so->data->set("k", 1);
    so->flush();
    EXPECT_EQ(readText(home_ / "cragmere" / names[0]), content);
    EXPECT_EQ(reopen()->data->get("k"), Dynamic(1));
  }
}

TEST_F(SharedObjectTest, UnsafeNamesAndPathsAreRefused) {
  const std::pair<String, String> cases[] = {
      {String(), "cragmere"},      {"", "cragmere"},         {"a/b", "cragmere"},
      {"..", "cragmere"},          {"a..b", "cragmere"},     {"a\\b", "cragmere"},
      {String(std::string_view("a\0b", 3)), "cragmere"},      {"settings", "/etc"},
      {"settings", "../outside"},  {"settings", "a/../../b"}, {"settings", "a\\b"},
      {"settings", String(std::string_view("a\0b", 3))},
  };
  for (const auto& [name, path] : cases) {
    std::string text = thrownText([&] { SharedObject::getLocal(name, path); });
    EXPECT_EQ(text.rfind("Invalid local store ", 0), 0u) << name.std() << " in " << path.std() << ": " << text;
  }
  EXPECT_TRUE(namesIn(home_).empty());
}

TEST_F(SharedObjectTest, ClearDeletesContentAndFile) {
  auto so = SharedObject::getLocal("settings", "cragmere");
  Ref<Anon> held = so->data;
  so->data->set("language", "de");
  so->flush();
  so->clear();
  EXPECT_EQ(held->size(), 0u);  // the same record, emptied
  EXPECT_FALSE(fs::exists(storeFile()));
  EXPECT_EQ(reopen()->data->size(), 0u);
  SharedObject::getLocal("never", "cragmere")->clear();  // nothing on disk: fine
}

TEST_F(SharedObjectTest, FlushAllWritesEveryStoreAndOnlyWarnsOnFailure) {
  auto settings = SharedObject::getLocal("settings", "cragmere");
  auto saves = SharedObject::getLocal("saves", "cragmere");
  settings->data->set("bad", nativeFunction([](Args) { return Dynamic(); }, 0));
  saves->data->set("slot0", "x");
  SharedObject::flushAll();
  ASSERT_EQ(g_traces.size(), 1u);
  EXPECT_EQ(g_traces[0], "Warning: local store \"settings\" was not written: Cannot serialize: function value");
  EXPECT_FALSE(fs::exists(storeFile("settings")));
  EXPECT_EQ(reopen("saves")->data->get("slot0"), Dynamic("x"));
}

TEST_F(SharedObjectTest, ReplacedOrNullDataAndAccessByName) {
  auto so = SharedObject::getLocal("settings", "cragmere");
  const ClassInfo* ci = ClassInfo::byName("platform.SharedObject");
  ASSERT_NE(ci, nullptr);
  Dynamic byName = ci->value()->__get("getLocal", false);
  Dynamic same = callFunction(byName, {Dynamic("settings"), Dynamic("cragmere")});
  EXPECT_EQ(same.object(), so.get());

  Reflect::setField(same, "data", Dynamic(anon({{"text_speed", 2.0}})));
  Reflect::callField(same, "flush", Args());
  EXPECT_EQ(readText(storeFile()), std::string(SharedObject::kHeader) + "{\"text_speed\":2.0}\n");  // no blob section
  EXPECT_EQ(reopen()->data->get("text_speed"), Dynamic(2.0));

  so = SharedObject::getLocal("settings", "cragmere");
  so->data = nullptr;
  so->flush();
  EXPECT_EQ(readText(storeFile()), std::string(SharedObject::kHeader) + "{}\n");
}

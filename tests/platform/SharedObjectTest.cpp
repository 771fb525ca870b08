/*
 * Runs the local store through its public calls and checks the exact bytes on disk, the entries
 * read back and the warnings traced. Each test works in a data home of its own, but the open
 * stores, the replace hook and the trace function belong to the process, so the fixture sets them
 * up and puts them back around every test. Files of each format version are built here by small
 * helpers, so the layout is checked against a second writer. The damage tests cut or change such
 * files and compare what the reader keeps, what it names as lost and what it leaves on disk.
 * Reopening always closes the stores first, because otherwise the object already in memory would
 * answer.
 */
#include "platform/SharedObject.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include "platform/File.hpp"
#include "platform/System.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"

using namespace rt;
using platform::SharedObject;
namespace fs = std::filesystem;

namespace {

// The trace function has no object to write to, so the texts gather here. SetUp clears the list,
// and loops over cases clear it again so that a count of one belongs to the case at hand.
std::vector<std::string> g_traces;
void captureTrace(const Dynamic& v, const PosInfos&) { g_traces.push_back(v.toString().std()); }

// Reads in binary so that byte blocks arrive unaltered. A missing file gives an empty string and
// no error.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces any earlier content. The stream is a temporary, so it is flushed and closed at the end
// of its statement, before a test opens the store on the same path.
void writeText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// One frame of a version 3 file, as the format defines it.
std::string frame(char kind, const std::string& text, const std::string& blobs = "") {
  // The checksum covers the text and the blobs as one run, but neither the first line nor the
  // closing line feed.
  const std::string payload = text + blobs;
  // Eight hexadecimal digits, padded with zeros, and the ending zero byte. A 32-bit checksum never
  // needs more.
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08lx", ::crc32(0, reinterpret_cast<const Bytef*>(payload.data()), payload.size()));
  // The two lengths tell the reader where the text ends and the blobs end, so both may hold any
  // byte, line feeds too. The text {"a":1} without blobs gives "E 7 0 ", eight digits and a line
  // feed (15 bytes), then 7 bytes of text and a line feed: 23 bytes in all.
  return std::string(1, kind) + " " + std::to_string(text.size()) + " " + std::to_string(blobs.size()) + " " + crc + "\n" +
         payload + "\n";
}

// A file of these entry frames as the store writes it now: the table gives
// each entry's name and where its frame starts after the table.
std::string framedFile(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Places count from the first byte after the table's frame, so the table's own length does not
  // change them. Two entries a and b with frames of 23 bytes give [["a",0],["b",23]].
  std::string table = "[", frames;
  for (const auto& [name, f] : entries) {
    // The table holds just its opening bracket before the first entry, so only later entries get a
    // comma. Names go in without escaping, so callers must pass names that need none.
    if (table.size() > 1) table += ',';
    table += "[\"" + name + "\"," + std::to_string(frames.size()) + "]";
    frames += f;
  }
  return SharedObject::kHeader + frame('T', table + "]") + frames;
}

// A directory is listed in no set order, so the names are sorted to be compared with fixed lists.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class SharedObjectTest : public ::testing::Test {
 protected:
  // mkdtemp writes the final name into its argument, which is why the template is a local array
  // and not a literal. Stores left open by an earlier test are closed so that none of them answers
  // for this home.
  void SetUp() override {
    char tmpl[] = "/tmp/cragmere-store-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    home_ = tmpl;
    platform::System::setDataHome(home_.string());
    SharedObject::closeAll();
    g_traces.clear();
    previous_ = Trace::setFunction(&captureTrace);
  }
  // The hook is cleared here as well as in the test that sets it, since a failed assertion can end
  // that test early and the next one would inherit the hook. The folder goes last, once no store
  // is open on it.
  void TearDown() override {
    Trace::setFunction(previous_);
    platform::File::setReplaceHook(nullptr);
    SharedObject::closeAll();
    platform::System::setDataHome("");
    fs::remove_all(home_);
  }
  fs::path storeFile(const char* name = "settings") const { return home_ / "cragmere" / (std::string(name) + ".store"); }
  // Without closeAll, getLocal would return the object in memory and the test would never see the
  // disk. This closes every store, not just the named one; a Ref taken earlier stays valid but is
  // then a different object from the one returned.
  Ref<SharedObject> reopen(const char* name = "settings") {
    SharedObject::closeAll();
    return SharedObject::getLocal(name, "cragmere");
  }

  fs::path home_;
  TraceFn previous_ = nullptr;
};

// Catches only Throw, so an exception of another type still fails the test. If nothing is thrown,
// the returned text matches no expected message and says so in the failure output.
template <class F>
std::string sharedObjectThrownText(F&& f) {
  try {
    f();
  } catch (const Throw& t) {
    return t.value().toString().std();
  }
  return "(nothing thrown)";
}

// A flush that would write the bytes the file already holds leaves the file
// as it is; changed entries, or a file of another mode, are written anew.
TEST_F(SharedObjectTest, AFlushOfUnchangedEntriesLeavesTheFileAlone) {
  auto so = SharedObject::getLocal("settings", "cragmere");
  so->data->set("bgm_vol", 0.5);
  so->flush();
  // The inode number shows whether the file was replaced, which its content could not show when
  // the same bytes are written again.
  struct stat before {};
  ASSERT_EQ(::stat(storeFile().c_str(), &before), 0);
  auto same = reopen();
  EXPECT_EQ(same->flush(), "flushed");
  struct stat after {};
  ASSERT_EQ(::stat(storeFile().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  same->data->set("bgm_vol", 0.25);
  same->flush();
  ASSERT_EQ(::stat(storeFile().c_str(), &after), 0);
  // The new file is written beside the old one before it takes its name, so both exist at once and
  // cannot share an inode number.
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(reopen()->data->get("bgm_vol"), Dynamic(0.25));
  // The entries stay the same here, so the mode alone must make the flush write. An
  // unchanged-content check that ignored the mode would leave the file at 0644.
  ASSERT_EQ(::chmod(storeFile().c_str(), 0644), 0);
  reopen()->flush();
  ASSERT_EQ(::stat(storeFile().c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 0777, 0600u);
  EXPECT_EQ(namesIn(home_ / "cragmere"), (std::vector<std::string>{"settings.store"}));
}

// Checks three things that a looser format would lose: the order of the entries, the difference
// between integer and float, and an entry whose value is null.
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
  // Holds a zero byte and a 255, which handling as a C string or as UTF-8 text would spoil.
  so->data->set("slot0", io::Bytes::ofData(std::vector<uint8_t>{120, 156, 0, 255}));
  so->data->set("slot1", Dynamic());
  so->data->set("data/mods/m1/", false);
  so->data->set("list", list);
  // The name "$b" starts like the markers "$blob" and "$bytes", yet the record must come back as a
  // plain one.
  so->data->set("record", anon({{"a", 1}, {"$b", 2.5}}));
  EXPECT_EQ(so->flush(), "flushed");
  std::string first = readText(storeFile());
  // rfind with position 0 can only match at the start, so a result of 0 means "begins with". The
  // tests use this form throughout.
  EXPECT_EQ(first.rfind(SharedObject::kHeader, 0), 0u);

  auto back = reopen();
  EXPECT_NE(back.get(), so.get());
  std::vector<std::string> names;
  for (const auto& [n, v] : back->data->entries()) names.emplace_back(n.view());
  EXPECT_EQ(names, (std::vector<std::string>{"fullscreen", "notifications", "bgm_vol", "whole", "chat_pre", "slot0", "slot1",
                                             "data/mods/m1/", "list", "record"}));
  const Anon& d = *back->data;
  EXPECT_EQ(d.get("fullscreen"), Dynamic(true));
  // The kind is checked apart from the value: 2.0 is written as "2.0" and must not come back as
  // the integer 2.
  EXPECT_TRUE(d.get("notifications").isInt());
  EXPECT_TRUE(d.get("whole").isFloat());
  EXPECT_EQ(d.get("bgm_vol"), Dynamic(0.5));
  EXPECT_EQ(d.get("chat_pre"), Dynamic("[me] "));
  EXPECT_EQ(d.get("slot0").as<io::Bytes>()->data(), (std::vector<uint8_t>{120, 156, 0, 255}));
  // has tells a stored null from an entry that is missing.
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
  // Passes the length along, so a block with a zero byte inside is not cut at it.
  auto bytes = [](std::string_view s) { return io::Bytes::ofData(reinterpret_cast<const uint8_t*>(s.data()), s.size()); };
  auto so = SharedObject::getLocal("saves", "cragmere");
  auto list = make<DynArray>();
  list->push(Dynamic(bytes(std::string_view("\n\0", 2))));
  // This block has the very text of a block marker. The reader must hand it back as bytes and not
  // parse it.
  list->push(Dynamic(anon({{"deeper", bytes("{\"$blob\":[0,1]}")}})));
  so->data->set("slot0", bytes("xy"));
  so->data->set("meta", anon({{"empty", bytes("")}, {"name", "one\ntwo"}}));
  so->data->set("list", list);
  so->data->set("slot1", bytes("z"));
  so->flush();
  std::string file = readText(storeFile("saves"));
  // Each marker holds a start and a length within the blobs of its own frame, so slot1 begins at 0
  // again although slot0 came before it. In "list" the first block takes bytes 0 and 1, and the
  // nested one starts at 2 and runs for its 15 bytes.
  EXPECT_EQ(file, framedFile({{"slot0", frame('E', "{\"slot0\":{\"$blob\":[0,2]}}", "xy")},
                              {"meta", frame('E', "{\"meta\":{\"empty\":{\"$blob\":[0,0]},\"name\":\"one\\ntwo\"}}")},
                              {"list", frame('E', "{\"list\":[{\"$blob\":[0,2]},{\"deeper\":{\"$blob\":[2,15]}}]}",
                                             std::string("\n\0", 2) + "{\"$blob\":[0,1]}")},
                              {"slot1", frame('E', "{\"slot1\":{\"$blob\":[0,1]}}", "z")}}));

  auto back = reopen("saves");
  // A value that is not bytes becomes a telling text, so a wrong kind shows up as a mismatch and
  // not as a null access.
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

// Version 1 keeps byte blocks as base64 inside the text. Reading such a file is no damage, so
// nothing may be traced, and the next flush writes frames although no entry was changed.
TEST_F(SharedObjectTest, VersionOneFilesStillReadAndAreRewrittenInTheCurrentForm) {
  writeText(storeFile("saves"), std::string(SharedObject::kHeaderV1) +
                                    "{\"slot0\":{\"$bytes\":\"eJwA/w==\"},\"meta\":{\"n\":1,\"e\":{\"$bytes\":\"\"}}}\n");
  auto so = reopen("saves");
  EXPECT_EQ(so->data->get("slot0").as<io::Bytes>()->data(), (std::vector<uint8_t>{120, 156, 0, 255}));
  EXPECT_EQ(Reflect::field(so->data->get("meta"), "n"), Dynamic(1));
  EXPECT_EQ(Reflect::field(so->data->get("meta"), "e").as<io::Bytes>()->size(), 0u);
  EXPECT_TRUE(g_traces.empty());
  so->flush();
  // The literal holds a zero byte, so its length of 4 is given. Without it the string would end
  // after two bytes.
  EXPECT_EQ(readText(storeFile("saves")),
            framedFile({{"slot0", frame('E', "{\"slot0\":{\"$blob\":[0,4]}}", std::string("\x78\x9c\x00\xff", 4))},
                        {"meta", frame('E', "{\"meta\":{\"n\":1,\"e\":{\"$blob\":[0,0]}}}")}}));
}

// Two callers that ask for the same name and path must share one object, or the later flush would
// overwrite the entries of the earlier one. The pointers are compared for that reason.
TEST_F(SharedObjectTest, OneObjectPerNameAndPathUnderTheDataHome) {
  auto a = SharedObject::getLocal("saves", "cragmere");
  EXPECT_EQ(SharedObject::getLocal("saves", "cragmere").get(), a.get());
  EXPECT_NE(SharedObject::getLocal("saves", "other/game").get(), a.get());
  EXPECT_NE(SharedObject::getLocal("settings", "cragmere").get(), a.get());
  EXPECT_EQ(a->filePath(), (home_ / "cragmere" / "saves.store").string());
  EXPECT_EQ(SharedObject::getLocal("saves").get(), a.get());  // the default folder
  EXPECT_FALSE(fs::exists(a->filePath()));                      // nothing written before a flush
  // This store has no entries, yet its flush makes a file and the two folders above it.
  SharedObject::getLocal("saves", "other/game")->flush();
  EXPECT_TRUE(fs::exists(home_ / "other" / "game" / "saves.store"));
}

// Stops a flush at the replace hook twice. A process that dies there cannot tidy up, so its
// temporary file waits for the next open; a flush that throws must remove its own.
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
    // The fork copied the hook setting, so this changes the child only. _exit skips the test's
    // TearDown, which would delete the folder the parent still uses. Status 7 proves that the hook
    // was reached; 0 would mean the flush returned.
    platform::File::setReplaceHook([](const std::string&, const std::string&) { ::_exit(7); });
    so->data->set("slot0", "new");
    so->flush();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit status has a meaning only if the child ended by exiting and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(readText(storeFile("saves")), old);
  auto leftovers = namesIn(home_ / "cragmere");
  ASSERT_EQ(leftovers.size(), 2u);  // the store and the dead writer's temporary file
  // The store's name is the start of the temporary file's name and so sorts before it, which puts
  // the leftover at index 1.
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
  EXPECT_EQ(sharedObjectThrownText([&] { so->flush(); }), "disk gone");
  platform::File::setReplaceHook(nullptr);
  EXPECT_EQ(readText(storeFile("saves")), old);
  EXPECT_EQ(namesIn(home_ / "cragmere"), (std::vector<std::string>{"saves.store"}));

  // The record still holds "newer", so the same call works once the failure has passed. Had the
  // failed flush counted its bytes as written, this one could be skipped as unchanged.
  so->flush();
  EXPECT_EQ(reopen("saves")->data->get("slot0"), Dynamic("newer"));
}

// Covers files from which no entry can be recovered. Each must open as an empty store, give one
// warning and be moved aside under a name which that warning contains.
TEST_F(SharedObjectTest, DamagedFileWithNothingWholeOpensEmptyAndIsKeptAside) {
  // Most cases use version 2, where the blobs follow the line feed after the text. With the three
  // bytes "abc", a marker [3,1] starts where the blobs end and [0,4] runs one byte past them. For
  // [2147483647,1] the sum of start and length no longer fits a signed 32-bit integer, so a check
  // that added them in that type would go wrong.
  std::string header = SharedObject::kHeaderV2;
  const std::string cases[] = {
      "",
      "garbage",
      "cragmere-store 3\n{}\n",
      "cragmere-store 9\n{}\n",
      std::string(SharedObject::kHeader) + "T 2 0 00000000\n[]\n",  // a checksum that does not hold
      header + "{\"a\":",
      header + "[1,2]\n",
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
    // Each case needs an empty folder, since the test expects exactly one name there afterwards.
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

// A name may hold no separator, no zero byte and no two dots in a row, so even "a..b" is refused.
// A path may have several parts, as "other/game" does elsewhere, but it must not be absolute or
// climb with "..".
TEST_F(SharedObjectTest, UnsafeNamesAndPathsAreRefused) {
  const std::pair<String, String> cases[] = {
      {String(), "cragmere"},      {"", "cragmere"},         {"a/b", "cragmere"},
      {"..", "cragmere"},          {"a..b", "cragmere"},     {"a\\b", "cragmere"},
      {String(std::string_view("a\0b", 3)), "cragmere"},      {"settings", "/etc"},
      {"settings", "../outside"},  {"settings", "a/../../b"}, {"settings", "a\\b"},
      {"settings", String(std::string_view("a\0b", 3))},
  };
  for (const auto& [name, path] : cases) {
    std::string text = sharedObjectThrownText([&] { SharedObject::getLocal(name, path); });
    EXPECT_EQ(text.rfind("Invalid local store ", 0), 0u) << name.std() << " in " << path.std() << ": " << text;
  }
  // The refusal comes before any folder is made.
  EXPECT_TRUE(namesIn(home_).empty());
}

TEST_F(SharedObjectTest, ClearDeletesContentAndFile) {
  auto so = SharedObject::getLocal("settings", "cragmere");
  // A second reference to the record, to show that clear empties it in place and does not swap in
  // a new one. Code that holds the record sees it emptied.
  Ref<Anon> held = so->data;
  so->data->set("language", "de");
  so->flush();
  so->clear();
  EXPECT_EQ(held->size(), 0u);  // the same record, emptied
  EXPECT_FALSE(fs::exists(storeFile()));
  EXPECT_EQ(reopen()->data->size(), 0u);
  SharedObject::getLocal("never", "cragmere")->clear();  // nothing on disk: fine
}

// A function value cannot be serialized, so one store fails while the other is fine. The failure
// must neither leave flushAll as an exception nor keep the other store from being written.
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

// Reaches the store through reflection, by class and member names, and expects the same object
// that the direct call gives.
TEST_F(SharedObjectTest, ReplacedOrNullDataAndAccessByName) {
  auto so = SharedObject::getLocal("settings", "cragmere");
  const ClassInfo* ci = ClassInfo::byName("platform.SharedObject");
  ASSERT_NE(ci, nullptr);
  Dynamic byName = ci->value()->__get("getLocal", false);
  Dynamic same = callFunction(byName, {Dynamic("settings"), Dynamic("cragmere")});
  EXPECT_EQ(same.object(), so.get());

  // Replaces the whole record instead of setting entries in it. The flush must write what the
  // field holds now, not the record made when the store was opened.
  Reflect::setField(same, "data", Dynamic(anon({{"text_speed", 2.0}})));
  Reflect::callField(same, "flush", Args());
  EXPECT_EQ(readText(storeFile()), framedFile({{"text_speed", frame('E', "{\"text_speed\":2.0}")}}));  // no blobs
  EXPECT_EQ(reopen()->data->get("text_speed"), Dynamic(2.0));

  so = SharedObject::getLocal("settings", "cragmere");
  // A null record is written like an empty one: the table is "[]" and no frame follows.
  so->data = nullptr;
  so->flush();
  EXPECT_EQ(readText(storeFile()), framedFile({}));
}

Ref<io::Bytes> bytesOf(const std::string& s) { return io::Bytes::ofData(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

// The saves the damaged-store tests start from: slots of distinct letters (no
// line feed inside, so each frame starts at the one "E " line before its text),
// a deleted slot and a record without byte blocks.
Ref<Anon> sampleSaves() {
  auto d = make<Anon>();
  d->set("slot0", bytesOf(std::string(300, 'a')));
  d->set("slot1", Dynamic());
  // No other run of 500 such letters exists in a file, so the damage tests find this slot's bytes
  // by searching for them.
  d->set("slot2", bytesOf(std::string(500, 'b')));
  d->set("meta", anon({{"last", "slot2"}, {"n", 2}}));
  d->set("slot3", bytesOf(std::string(200, 'c')));
  return d;
}

// The files the version 2 and version 1 writers made of a record.
std::string v2File(const Ref<Anon>& d) {
  // The whole record is one text, and the blocks of all entries follow in one section. The starts
  // therefore run on through the record: slot0 at [0,300], slot2 at [300,500] and slot3 at
  // [800,200].
  std::string text = SharedObject::kHeaderV2;
  std::string blobs;
  Serializer::serializeTo(text, Dynamic(d), true,
                          [&blobs](const io::Bytes& b) { blobs.append(reinterpret_cast<const char*>(b.ptr()), b.size()); });
  return text + "\n" + blobs;
}
// Version 3: the same frames, with a table of names only.
std::string v3File(const Ref<Anon>& d) {
  // The names are quoted by the serializer, so unlike framedFile this also takes names that need
  // escaping.
  std::string table = "[", frames;
  for (const auto& [name, value] : d->entries()) {
    if (table.size() > 1) table += ',';
    Serializer::quote(table, name.view());
    // Each entry becomes a record of its own, so its text is complete by itself and the block
    // starts count from 0 in every frame.
    auto one = make<Anon>();
    one->set(name, value);
    std::string text, blobs;
    Serializer::serializeTo(text, Dynamic(one), true,
                            [&blobs](const io::Bytes& b) { blobs.append(reinterpret_cast<const char*>(b.ptr()), b.size()); });
    frames += frame('E', text, blobs);
  }
  return SharedObject::kHeaderV3 + frame('T', table + "]") + frames;
}
// No block callback is passed, so the bytes stay inside the text.
std::string v1File(const Ref<Anon>& d) {
  std::string text = SharedObject::kHeaderV1;
  Serializer::serializeTo(text, Dynamic(d), true);
  return text + "\n";
}

// Keeps the order of the entries, so comparing two lists checks order as well as names.
std::vector<std::string> namesOf(const Ref<Anon>& d) {
  std::vector<std::string> out;
  for (const auto& [n, v] : d->entries()) out.emplace_back(n.view());
  return out;
}
std::vector<std::string> namesOf(const std::vector<String>& list) {
  std::vector<std::string> out;
  for (const String& n : list) out.push_back(n.std());
  return out;
}
// A value's full text (byte blocks as base64), to compare values.
std::string textOf(const Dynamic& v) { return Serializer::serialize(v).std(); }

// Where a version 3 file's frame of an entry starts and ends (past its line feed).
std::pair<size_t, size_t> frameOf(const std::string& file, const std::string& name) {
  // The brace before the name tells an entry's text from its row in the table. From there the
  // search goes back to the frame's first line and on to the next one; the last frame ends with
  // the file. The end is exclusive, so after a table that ends at T, two frames of 23 bytes give
  // {T, T+23} and {T+23, T+46}. The name must be in the file, and no block may hold a line feed
  // followed by "E ".
  const size_t text = file.find("{" + Serializer::serialize(Dynamic(String(name))).std() + ":");
  const size_t start = file.rfind("\nE ", text) + 1;
  const size_t next = file.find("\nE ", text);
  return {start, next == std::string::npos ? file.size() : next + 1};
}

// One damaged file and what reading it must give. unnamedLost is expected where the reader cannot
// rule out entries whose names it could not read, even if all of them turn out to be kept.
struct Damage {
  const char* what;
  std::string content;
  std::vector<std::string> kept;  // in order
  std::vector<std::string> lost;
  bool unnamedLost;
};

// The byte at the given place is the first one missing.
std::string cut(const std::string& s, size_t at) { return s.substr(0, at); }
// Changes the lowest bit, so the byte always differs and a digit stays a digit: a text length of
// 27 becomes 37 if its first digit is hit. The string is taken by value, so the caller's file
// stays whole for the next case.
std::string flip(std::string s, size_t at) {
  s[at] = static_cast<char>(s[at] ^ 0x01);
  return s;
}

// Every damaged file keeps what of it reads whole, names what it lost, keeps
// the damaged bytes aside, and the next save keeps the entries recovered.
TEST_F(SharedObjectTest, ADamagedStoreKeepsEveryWholeEntryAndNamesTheLostOnes) {
  const Ref<Anon> saves = sampleSaves();
  // v4 is what the store writes now, with names and places in its table; v3 has the same frames
  // but only names there.
  const std::string v4 = SharedObject::encode(saves);
  const std::string v3 = v3File(saves);
  // A cut inside the version 2 text takes every block with it, because the blocks come after the
  // text. slot0 and slot2 are then lost though their markers can be read, and only the null slot1
  // is whole.
  const std::string v2 = v2File(saves);
  const std::string v1 = v1File(saves);
  const std::vector<std::string> all = namesOf(saves);
  auto in = [](const std::string& file, const std::string& what) { return file.find(what); };
  const std::string slot2Bytes(500, 'b');
  // The header ends with a line feed of its own, so the search starts behind it. The text holds
  // line feeds only in escaped form, so the first one found is the border between text and blocks.
  const size_t v2TextEnd = v2.find('\n', std::strlen(SharedObject::kHeaderV2));
  // With a sound table, names are known even where frames are gone: a cut right after it loses all
  // five entries by name. With a damaged table, the frames are still found by looking for them, so
  // all entries are kept, but nothing proves the list complete. A frame without its closing line
  // feed counts as damaged even if its checksum holds. Damage to the file's first line costs no
  // entry as long as the table and frames are sound.
  const Damage cases[] = {
      // Version 3, cut.
      {"v4 cut in the first line", cut(v4, 5), {}, {}, true},
      {"v4 cut in the table", cut(v4, in(v4, "[\"slot0\"") + 4), {}, {}, true},
      {"v4 cut after the table", cut(v4, frameOf(v4, "slot0").first), {}, all, false},
      {"v4 cut in a frame line", cut(v4, frameOf(v4, "slot0").first + 3), {}, all, false},
      {"v4 cut in slot2's bytes", cut(v4, in(v4, slot2Bytes) + 250), {"slot0", "slot1"}, {"slot2", "meta", "slot3"}, false},
      {"v4 cut between two frames", cut(v4, frameOf(v4, "meta").first), {"slot0", "slot1", "slot2"}, {"meta", "slot3"}, false},
      {"v4 cut before the last line feed", cut(v4, v4.size() - 1), {"slot0", "slot1", "slot2", "meta"}, {"slot3"}, false},
      // Version 3, one byte changed.
      {"v4 flip in slot2's bytes", flip(v4, in(v4, slot2Bytes) + 10), {"slot0", "slot1", "meta", "slot3"}, {"slot2"}, false},
      {"v4 flip in a text length", flip(v4, frameOf(v4, "slot0").first + 2), {"slot1", "slot2", "meta", "slot3"}, {"slot0"}, false},
      {"v4 flip in a checksum", flip(v4, frameOf(v4, "slot2").first + 10), {"slot0", "slot1", "meta", "slot3"}, {"slot2"}, false},
      {"v4 flip in a record's text", flip(v4, in(v4, "\"last\"") + 2), {"slot0", "slot1", "slot2", "slot3"}, {"meta"}, false},
      {"v4 flip in a closing line feed", flip(v4, frameOf(v4, "slot1").second - 1), {"slot0", "slot2", "meta", "slot3"}, {"slot1"}, false},
      {"v4 flip in the table", flip(v4, in(v4, "[\"slot0\"") + 3), all, {}, true},
      {"v4 flip in the first line", flip(v4, 3), all, {}, false},
      {"v4 bytes after the last frame", v4 + "junk", all, {}, false},
      // Version 3 (a table of names only), cut and changed.
      {"v3 cut in slot2's bytes", cut(v3, in(v3, slot2Bytes) + 250), {"slot0", "slot1"}, {"slot2", "meta", "slot3"}, false},
      {"v3 flip in slot2's bytes", flip(v3, in(v3, slot2Bytes) + 10), {"slot0", "slot1", "meta", "slot3"}, {"slot2"}, false},
      {"v3 flip in a text length", flip(v3, frameOf(v3, "slot0").first + 2), {"slot1", "slot2", "meta", "slot3"}, {"slot0"}, false},
      {"v3 flip in the table", flip(v3, in(v3, "[\"slot0\"") + 3), all, {}, true},
      // Version 2, cut.
      {"v2 cut in the first line", cut(v2, 5), {}, {}, true},
      {"v2 cut in the text", cut(v2, in(v2, "\"meta\"") + 10), {"slot1"}, {"slot0", "slot2", "meta"}, true},
      {"v2 cut at the end of the text", cut(v2, v2TextEnd), {"slot1", "meta"}, {"slot0", "slot2", "slot3"}, false},
      {"v2 cut in slot2's bytes", cut(v2, in(v2, slot2Bytes) + 250), {"slot0", "slot1", "meta"}, {"slot2", "slot3"}, false},
      {"v2 cut before the last byte", cut(v2, v2.size() - 1), {"slot0", "slot1", "slot2", "meta"}, {"slot3"}, false},
      {"v2 text after the record", v2.substr(0, v2TextEnd) + "trailing" + v2.substr(v2TextEnd), all, {}, false},
      // Version 1, cut.
      {"v1 cut in slot2's bytes", cut(v1, in(v1, "\"slot2\"") + 20), {"slot0", "slot1"}, {"slot2"}, true},
      {"v1 cut in a name", cut(v1, in(v1, "\"meta\"") + 3), {"slot0", "slot1", "slot2"}, {}, true},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home_ / "cragmere");
    writeText(storeFile("saves"), c.content);
    g_traces.clear();
    auto so = reopen("saves");
    EXPECT_EQ(namesOf(so->data), c.kept);
    // Checks the values too, since a kept name with wrong content would be worse than a lost
    // entry.
    for (const auto& [n, v] : so->data->entries()) EXPECT_EQ(textOf(v), textOf(saves->get(n))) << n.view();
    EXPECT_EQ(namesOf(so->lost()), c.lost);
    EXPECT_EQ(so->unnamedLost(), c.unnamedLost);

    // One warning names every lost entry and the file kept aside, which holds the damaged bytes.
    ASSERT_EQ(g_traces.size(), 1u);
    EXPECT_EQ(g_traces[0].rfind("Warning: local store \"saves\" is damaged (", 0), 0u) << g_traces[0];
    for (const std::string& n : c.lost) EXPECT_NE(g_traces[0].find("\"" + n + "\""), std::string::npos) << g_traces[0];
    // Must stop the case here: searching for an empty path would succeed in any warning.
    ASSERT_FALSE(so->keptAside().empty());
    EXPECT_NE(g_traces[0].find(so->keptAside()), std::string::npos);
    EXPECT_EQ(readText(so->keptAside()), c.content);

    // What was kept is already in a sound file; the next save keeps it too.
    if (c.kept.empty()) {
      EXPECT_FALSE(fs::exists(storeFile("saves")));
    } else {
      // Reads the file directly and before any flush, which shows that opening the store already
      // wrote the recovered entries.
      SharedObject::Reading written = SharedObject::read(readText(storeFile("saves")));
      EXPECT_EQ(written.damage, "");
      EXPECT_EQ(namesOf(written.data), c.kept);
    }
    so->data->set("slot9", bytesOf("new"));
    so->flush();
    // Forgets the first warning, so that a second one from opening the repaired store would be
    // seen.
    g_traces.clear();
    auto back = reopen("saves");
    EXPECT_TRUE(g_traces.empty());
    std::vector<std::string> expected = c.kept;
    expected.push_back("slot9");
    EXPECT_EQ(namesOf(back->data), expected);
    EXPECT_TRUE(back->lost().empty());
    EXPECT_EQ(readText(so->keptAside()), c.content);
  }
}

// Any single damage to a version 3 file loses at most the entry whose frame
// it hits: every byte changed in turn, and every cut.
TEST_F(SharedObjectTest, OneDamagedFrameLosesOnlyItsEntry) {
  const Ref<Anon> saves = sampleSaves();
  const std::string file = SharedObject::encode(saves);
  const std::vector<std::string> all = namesOf(saves);
  std::vector<std::pair<size_t, size_t>> frames;
  for (const std::string& n : all) frames.push_back(frameOf(file, n));
  const size_t table = file.find('\n') + 1;  // the table frame runs from here to the first entry's frame
  // The untouched file must read without damage, or the loops below would prove nothing about the
  // changed byte.
  ASSERT_EQ(SharedObject::read(file).damage, "");
  for (size_t at = 0; at < file.size(); ++at) {
    SCOPED_TRACE("byte " + std::to_string(at));
    SharedObject::Reading r = SharedObject::read(flip(file, at));
    EXPECT_NE(r.damage, "");
    // The frame ranges meet but do not overlap, so a byte lies in one of them at most. The loop
    // thus erases once at most, and index i still fits the shortened list.
    std::vector<std::string> kept = all, lost;
    for (size_t i = 0; i < all.size(); ++i)
      if (at >= frames[i].first && at < frames[i].second) {
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
        lost.push_back(all[i]);
      }
    EXPECT_EQ(namesOf(r.data), kept);
    EXPECT_EQ(namesOf(r.lost), lost);
    // A change in the first line leaves the table readable, so nothing is in doubt. A change in
    // the table's frame does put the list in doubt, although every entry is kept.
    EXPECT_EQ(r.unnamedLost, at >= table && at < frames[0].first);
    for (const auto& [n, v] : r.data->entries()) EXPECT_EQ(textOf(v), textOf(saves->get(n)));
  }
  for (size_t at = 0; at < file.size(); ++at) {
    SCOPED_TRACE("cut at " + std::to_string(at));
    SharedObject::Reading r = SharedObject::read(cut(file, at));
    EXPECT_NE(r.damage, "");
    std::vector<std::string> kept, lost;
    // A frame is whole only if its closing line feed comes before the cut. If a frame ends at 500,
    // a cut at 500 keeps its entry and one at 499 loses it.
    for (size_t i = 0; i < all.size(); ++i) (frames[i].second <= at ? kept : lost).push_back(all[i]);
    EXPECT_EQ(namesOf(r.data), kept);
    // A cut before the first entry's frame ends has two outcomes: inside the table's frame no name
    // can be relied on, so none is listed; from the table's end on, every missing entry is named.
    EXPECT_EQ(namesOf(r.lost), at < frames[0].first ? std::vector<std::string>{} : lost);
    EXPECT_EQ(r.unnamedLost, at < frames[0].first);
  }
}

TEST_F(SharedObjectTest, VersionThreeFilesStillReadAndAreRewrittenInTheCurrentForm) {
  const Ref<Anon> saves = sampleSaves();
  writeText(storeFile("saves"), v3File(saves));
  auto so = reopen("saves");
  EXPECT_TRUE(g_traces.empty());
  EXPECT_TRUE(so->lost().empty());
  // One comparison of the whole text covers names, order, values and the bytes of every block.
  EXPECT_EQ(textOf(Dynamic(so->data)), textOf(Dynamic(saves)));
  so->flush();
  EXPECT_EQ(readText(storeFile("saves")), SharedObject::encode(saves));
  EXPECT_EQ(textOf(Dynamic(reopen("saves")->data)), textOf(Dynamic(saves)));
}

// A slot's bytes are partly chosen by whoever made the save (an imported one
// carries what its maker put after the game), so they may hold a whole frame
// of another slot. Damage to the slot holding it never makes that frame an entry.
TEST_F(SharedObjectTest, BytesInsideADamagedFrameAreNeverTakenForAnotherEntry) {
  // A complete frame with a correct checksum. Nothing in its own bytes gives it away; only its
  // place inside another frame does.
  const std::string fake = frame('E', "{\"slot1\":{\"$blob\":[0,4]}}", "fake");
  auto saves = make<Anon>();
  saves->set("slot0", bytesOf(std::string(100, 'a') + fake + std::string(100, 'a')));
  saves->set("slot1", bytesOf(std::string(200, 'b')));
  saves->set("slot2", bytesOf(std::string(50, 'c')));
  const std::string file = SharedObject::encode(saves);
  const size_t host = frameOf(file, "slot0").first;
  const size_t inside = file.find(fake);
  ASSERT_NE(inside, std::string::npos);
  // The first three cases break slot0 around the held frame, once in its bytes, once in its length
  // and once in its checksum; slot1 must then come from its real frame. The last cut leaves the
  // held frame whole but removes the real slot1, which must be reported lost and not be read as
  // "fake".
  const Damage cases[] = {
      {"a byte of the slot before the frame it holds", flip(file, inside - 10), {"slot1", "slot2"}, {"slot0"}, false},
      {"the slot's text length", flip(file, host + 2), {"slot1", "slot2"}, {"slot0"}, false},
      {"the slot's checksum", flip(file, host + 12), {"slot1", "slot2"}, {"slot0"}, false},
      {"cut after the frame it holds", cut(file, inside + fake.size() + 20), {}, {"slot0", "slot1", "slot2"}, false},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    SharedObject::Reading r = SharedObject::read(c.content);
    EXPECT_NE(r.damage, "");
    EXPECT_EQ(namesOf(r.data), c.kept);
    // For slot1 this is the main check: its value must be the 200 letters, not the four bytes from
    // inside slot0.
    for (const auto& [n, v] : r.data->entries()) EXPECT_EQ(textOf(v), textOf(saves->get(n))) << n.view();
    EXPECT_EQ(namesOf(r.lost), c.lost);
    EXPECT_EQ(r.unnamedLost, c.unnamedLost);
  }
}

// A table whose checksum holds but whose places do not fit its frames (a
// foreign or hand-made file) loses the entries it misplaces, and only those.
TEST_F(SharedObjectTest, ATableThatMisplacesFramesLosesOnlyTheEntriesItMisplaces) {
  const std::string a = frame('E', "{\"a\":1}"), b = frame('E', "{\"b\":2}");
  const std::string at = std::to_string(a.size());
  // The table gets a correct checksum whatever it says, so only its places can be at fault.
  auto file = [](const std::string& table, const std::string& frames) {
    return SharedObject::kHeader + frame('T', table) + frames;
  };
  // Both frames are 23 bytes long, so b belongs at 23. When b is listed at 0, the frame there
  // holds a, so b is lost even if its own frame stands at 23. An entry that the table does not
  // list is not taken from its frame either. A row without a place or with a negative one spoils
  // the table as a whole: the frames are then looked for, and unnamedLost is set.
  const struct {
    Damage d;
    bool sound;
  } cases[] = {
      {{"places that fit", file("[[\"a\",0],[\"b\"," + at + "]]", a + b), {"a", "b"}, {}, false}, true},
      {{"places as integral floats", file("[[\"a\",0.0],[\"b\"," + at + ".0]]", a + b), {"a", "b"}, {}, false}, true},
      {{"a place past the end", file("[[\"a\",0],[\"b\",999]]", a + b), {"a"}, {"b"}, false}, false},
      {{"a name listed twice", file("[[\"a\",0],[\"a\",0]]", a), {"a"}, {}, false}, false},
      {{"a place holding another entry", file("[[\"b\",0]]", a), {}, {"b"}, false}, false},
      {{"two names at one place", file("[[\"a\",0],[\"b\",0]]", a + b), {"a"}, {"b"}, false}, false},
      {{"places for some names only", file("[[\"a\",0],\"b\"]", a + b), {"a", "b"}, {}, true}, false},
      {{"a place below zero", file("[[\"a\",-1]]", a), {"a"}, {}, true}, false},
  };
  for (const auto& [c, sound] : cases) {
    SCOPED_TRACE(c.what);
    SharedObject::Reading r = SharedObject::read(c.content);
    EXPECT_EQ(r.damage.empty(), sound) << r.damage;
    EXPECT_EQ(namesOf(r.data), c.kept);
    EXPECT_EQ(namesOf(r.lost), c.lost);
    EXPECT_EQ(r.unnamedLost, c.unnamedLost);
  }
}

// Frame lines every 64 bytes, each claiming the rest of the file up to its
// last line feed, with checksums that never hold: checking each in full would
// cost the file's size squared over 128. The read gives up on them with one
// reason, found through the table's places or by looking for frames.
TEST_F(SharedObjectTest, MadeUpOverlappingFramesAreNotCheckedWithoutEnd) {
  // The file has 262144 bytes, so checking every claim in full would run the checksum over about
  // 537 million bytes.
  constexpr size_t kSize = 256 << 10, kStep = 64;
  // start is where this body will stand in the file, which the claimed lengths depend on. places
  // gets each frame line's distance from the start of the body, the measure a table uses.
  auto body = [&](size_t start, std::vector<size_t>& places) {
    std::string out;
    while (start + out.size() + kStep < kSize) {
      places.push_back(out.size());
      // The 20 is a first guess at the line's length. At position 262000, 143 bytes remain before
      // the last line feed, so the guess gives 123. That line has 17 bytes, which corrects the
      // length to 126; it has as many digits, so the value settles.
      size_t length = kSize - 1 - (start + out.size()) - 20;
      std::string line;
      for (int i = 0; i < 3; ++i) {  // the line's own length depends on the digits of the claimed length
        line = "E " + std::to_string(length) + " 0 00000000\n";
        length = kSize - 1 - (start + out.size()) - line.size();
      }
      out += line + std::string(kStep - line.size(), 'x');
    }
    // Fills up to exactly kSize, with the line feed as the last byte. Each claimed frame needs it
    // there as its closing byte, or it could be refused without a checksum.
    out += std::string(kSize - 1 - start - out.size(), 'x') + "\n";
    return out;
  };
  std::vector<size_t> ignored, places;
  // Without a table the reader has to look for frames itself. The places gathered here serve only
  // to choose the number of rows below.
  const std::string scanned = SharedObject::kHeader + body(std::strlen(SharedObject::kHeader), ignored);
  // A table of places for the first half of the made-up frames (the frames
  // sit every kStep bytes after the table whatever its length).
  const size_t rows = ignored.size() / 2;
  std::string table = "[";
  for (size_t i = 0; i < rows; ++i)
    table += std::string(i ? "," : "") + "[\"e" + std::to_string(i) + "\"," + std::to_string(i * kStep) + "]";
  table += "]";
  const std::string head = SharedObject::kHeader + frame('T', table);
  const std::string indexed = head + body(head.size(), places);
  // The table takes room from the body, so fewer frames fit behind it. Each row must still point
  // at one of them, or it would test a wrong place and not a costly check.
  ASSERT_GE(places.size(), rows);
  ASSERT_EQ(scanned.size(), kSize);
  ASSERT_EQ(indexed.size(), kSize);
  const std::string* const contents[] = {&scanned, &indexed};
  for (const std::string* content : contents) {
    SCOPED_TRACE(content == &scanned ? "no table" : "a table of places");
    SharedObject::Reading r = SharedObject::read(*content);
    EXPECT_NE(r.damage.find("more made-up frames than a store holds"), std::string::npos) << r.damage;
    EXPECT_EQ(r.data->size(), 0u);
    // With a table the names are known, so each row is reported lost; without one there is no name
    // to report.
    EXPECT_EQ(r.lost.size(), content == &scanned ? 0u : rows);
  }
}

// The rewrite must move the blocks as well as the text: slot2's marker [300,500] in the shared
// section becomes [0,500] in its own frame.
TEST_F(SharedObjectTest, VersionTwoFilesStillReadAndAreRewrittenInTheCurrentForm) {
  const Ref<Anon> saves = sampleSaves();
  writeText(storeFile("saves"), v2File(saves));
  auto so = reopen("saves");
  EXPECT_TRUE(g_traces.empty());
  EXPECT_TRUE(so->lost().empty());
  EXPECT_EQ(namesOf(so->data), namesOf(saves));
  EXPECT_EQ(textOf(Dynamic(so->data)), textOf(Dynamic(saves)));
  so->flush();
  EXPECT_EQ(readText(storeFile("saves")), SharedObject::encode(saves));
  EXPECT_EQ(textOf(Dynamic(reopen("saves")->data)), textOf(Dynamic(saves)));
}

// When the damaged file cannot be kept aside, what read whole is still there
// to read, and nothing is written over the damaged file.
TEST_F(SharedObjectTest, ADamagedStoreThatCannotBeKeptAsideKeepsItsEntriesUnwritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop root";
  const Ref<Anon> saves = sampleSaves();
  // The first line of slot2's frame takes 18 bytes, so place 20 is the third byte of its text. The
  // frame keeps its shape and only the checksum fails.
  const std::string damaged = flip(SharedObject::encode(saves), frameOf(SharedObject::encode(saves), "slot2").first + 20);
  writeText(storeFile("saves"), damaged);
  // Without write permission on the folder, the file can be read but neither renamed nor replaced.
  fs::permissions(home_ / "cragmere", fs::perms::owner_read | fs::perms::owner_exec);
  auto so = reopen("saves");
  // Given back before the first check, so that TearDown can empty the folder even if an assertion
  // ends the test.
  fs::permissions(home_ / "cragmere", fs::perms::owner_all);
  EXPECT_EQ(namesOf(so->data), (std::vector<std::string>{"slot0", "slot1", "meta", "slot3"}));
  EXPECT_EQ(namesOf(so->lost()), std::vector<std::string>{"slot2"});
  ASSERT_EQ(g_traces.size(), 1u);
  EXPECT_NE(g_traces[0].find("could not be kept aside"), std::string::npos) << g_traces[0];
  // The folder can be written again by now, so the refusal comes from the store itself: the
  // damaged file is still the only place that holds slot2's bytes.
  EXPECT_EQ(sharedObjectThrownText([&] { so->flush(); }).rfind("Cannot write local store \"saves\"", 0), 0u);
  EXPECT_EQ(readText(storeFile("saves")), damaged);
}

}  // namespace

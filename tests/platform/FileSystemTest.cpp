/*
 * Runs the file and folder calls against a real temporary folder, made new for each test and
 * removed after it. Paths are built with at, so the work stays below that folder, apart from the
 * root and empty paths whose deletion must be refused. Results are read back through the same two
 * classes, and failures are turned into text by thrownText so that a table of cases can compare
 * them.
 */
#include "platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "platform/File.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"

using namespace rt;
using platform::File;
using platform::FileSystem;
namespace fs = std::filesystem;

namespace {

// Runs f and returns the text of the runtime value it throws. The fallback matches no expected
// message, so a call that wrongly succeeds fails its check and shows why. Other exception types
// pass through.
template <class F>
std::string thrownText(F&& f) {
  try {
    f();
  } catch (const Throw& t) {
    return t.value().toString().std();
  }
  return "(nothing thrown)";
}

// The order of a directory listing is not fixed, so names are sorted before they are compared.
std::vector<std::string> sorted(const std::vector<String>& names) {
  std::vector<std::string> out;
  for (const String& n : names) out.push_back(n.std());
  std::sort(out.begin(), out.end());
  return out;
}

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/cragmere-fs-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    root_ = tmpl;
  }
  void TearDown() override {
    // The hook outlives the test, so it is cleared here too: a test that stops early would
    // otherwise leave later saves throwing.
    File::setReplaceHook(nullptr);
    fs::remove_all(root_);
  }
  // rel must be relative: joining an absolute path with / would discard root_ and leave the
  // temporary folder.
  String at(const std::string& rel) const { return String((root_ / rel).string()); }
  fs::path root_;
};

TEST_F(FileSystemTest, FoldersFilesAndListing) {
  // Creates the missing parents as well.
  FileSystem::createDirectory(at("a/b/c"));
  FileSystem::createDirectory(at("a/b/c"));  // already there: fine
  EXPECT_TRUE(FileSystem::exists(at("a/b")));
  EXPECT_TRUE(FileSystem::isDirectory(at("a/b/c")));
  EXPECT_FALSE(FileSystem::exists(at("a/nothing")));

  File::saveContent(at("a/b/c/x.txt"), "h\xC3\xA9llo");
  File::saveBytes(at("a/b/y.bin"), io::Bytes::ofData(std::vector<uint8_t>{0, 1, 2}));
  EXPECT_TRUE(FileSystem::exists(at("a/b/c/x.txt")));
  EXPECT_FALSE(FileSystem::isDirectory(at("a/b/c/x.txt")));
  // The size is in bytes: the accented letter takes two in UTF-8, so five characters make 6.
  EXPECT_EQ(FileSystem::fileSize(at("a/b/c/x.txt")), 6);
  EXPECT_EQ(File::getContent(at("a/b/c/x.txt")), "h\xC3\xA9llo");
  EXPECT_EQ(File::getBytes(at("a/b/y.bin"))->data(), (std::vector<uint8_t>{0, 1, 2}));
  EXPECT_EQ(sorted(FileSystem::readDirectory(at("a/b"))), (std::vector<std::string>{"c", "y.bin"}));

  FileSystem::rename(at("a/b/y.bin"), at("a/z.bin"));
  EXPECT_EQ(sorted(FileSystem::readDirectory(at("a"))), (std::vector<std::string>{"b", "z.bin"}));
  FileSystem::deleteFile(at("a/z.bin"));
  EXPECT_FALSE(FileSystem::exists(at("a/z.bin")));

  // The folder still holds b/c/x.txt, so this deletes the whole tree.
  FileSystem::deleteDirectory(at("a"));
  EXPECT_FALSE(FileSystem::exists(at("a")));
  EXPECT_TRUE(FileSystem::readDirectory(String(root_.string())).empty());
}

TEST_F(FileSystemTest, SavingReplacesWholeFilesAndAppendingAdds) {
  File::saveContent(at("f.txt"), "a much longer first content");
  // The second text is shorter on purpose: writing over the old file without cutting it would
  // leave the rest of the first text behind.
  File::saveContent(at("f.txt"), "short");
  EXPECT_EQ(File::getContent(at("f.txt")), "short");
  // Null bytes give an empty file, not an error.
  File::saveBytes(at("empty"), nullptr);
  EXPECT_EQ(FileSystem::fileSize(at("empty")), 0);

  File::append(at("log"), "one\n");  // created when missing
  File::append(at("log"), "two\n");
  File::appendBytes(at("log"), io::Bytes::ofString("3"));
  EXPECT_EQ(File::getContent(at("log")), "one\ntwo\n3");
  EXPECT_EQ(sorted(FileSystem::readDirectory(String(root_.string()))), (std::vector<std::string>{"empty", "f.txt", "log"}));

  // The hook throws at the moment the new file would replace the old one, which stands for a crash
  // in the middle of a save. The old content must survive.
  File::setReplaceHook([](const std::string&, const std::string&) { throwString("crash"); });
  EXPECT_EQ(thrownText([&] { File::saveContent(at("f.txt"), "lost"); }), "crash");
  File::setReplaceHook(nullptr);
  EXPECT_EQ(File::getContent(at("f.txt")), "short");
  EXPECT_EQ(FileSystem::readDirectory(String(root_.string())).size(), 3u);  // no temporary file left

  // Foreign bytes become text through the UTF-8 repair.
  File::saveBytes(at("bad.txt"), io::Bytes::ofData(std::vector<uint8_t>{'a', 0xFF, 'b'}));
  // 0xFF cannot occur in UTF-8 and becomes U+FFFD, three bytes. The literal is split because "b"
  // is also a hex digit and would be read as part of the escape.
  EXPECT_EQ(File::getContent(at("bad.txt")), "a\xEF\xBF\xBD" "b");
}

TEST_F(FileSystemTest, FailuresThrowWithThePath) {
  FileSystem::createDirectory(at("dir"));
  File::saveContent(at("file"), "x");
  // Each call is wrapped so that it runs inside thrownText. Besides missing paths, the cases use
  // the wrong kind of target, such as reading a folder as a file or listing a file.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"Cannot read file", [&] { File::getBytes(at("missing")); }},
      {"Cannot read file", [&] { File::getContent(at("dir")); }},
      {"Cannot write file", [&] { File::saveContent(at("no/such/folder/f"), "x"); }},
      {"Cannot write file", [&] { File::append(at("no/such/folder/log"), "x"); }},
      {"Cannot read directory", [&] { FileSystem::readDirectory(at("missing")); }},
      {"Cannot read directory", [&] { FileSystem::readDirectory(at("file")); }},
      {"Cannot create directory", [&] { FileSystem::createDirectory(at("file/sub")); }},
      {"Cannot delete file", [&] { FileSystem::deleteFile(at("missing")); }},
      {"Cannot delete file", [&] { FileSystem::deleteFile(at("dir")); }},
      {"Cannot delete directory", [&] { FileSystem::deleteDirectory(at("file")); }},
      {"Cannot delete directory", [&] { FileSystem::deleteDirectory(at("missing")); }},
      {"Cannot delete directory", [&] { FileSystem::deleteDirectory(""); }},
      {"Cannot delete directory", [&] { FileSystem::deleteDirectory("/"); }},
      {"Cannot delete directory", [&] { FileSystem::deleteDirectory("//"); }},
      {"Cannot rename", [&] { FileSystem::rename(at("missing"), at("other")); }},
      {"Cannot read the size of", [&] { FileSystem::fileSize(at("missing")); }},
  };
  for (const auto& [prefix, op] : cases) {
    std::string text = thrownText(op);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix;
    // the path follows it in the message.
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
  }
  // The refused deletions must have left both targets in place.
  EXPECT_TRUE(FileSystem::exists(at("dir")));
  EXPECT_TRUE(FileSystem::exists(at("file")));
}

TEST_F(FileSystemTest, RecursiveDeleteDoesNotFollowLinks) {
  FileSystem::createDirectory(at("keep"));
  File::saveContent(at("keep/precious"), "x");
  FileSystem::createDirectory(at("mod/sub"));
  File::saveContent(at("mod/sub/f"), "y");
  // The link sits inside the deleted tree but points outside it, so the delete has to remove the
  // link itself and never enter "keep".
  fs::create_directory_symlink(root_ / "keep", root_ / "mod" / "link");
  FileSystem::deleteDirectory(at("mod"));
  EXPECT_FALSE(FileSystem::exists(at("mod")));
  EXPECT_EQ(File::getContent(at("keep/precious")), "x");
}

}  // namespace

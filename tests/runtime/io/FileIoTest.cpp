/*
 * Writes, appends to and reads back real files, checking positions, contents and the text thrown
 * at end of file, after closing and on a failed open. The fixture makes a temporary folder before
 * each test and deletes it afterwards, and the tests build their file names inside it. Failures
 * are compared as strings.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/FileInput.hpp"
#include "runtime/io/FileOutput.hpp"

using namespace rt;
using namespace rt::io;

namespace {

// Returns an empty string when nothing is thrown, so comparing against "" tests for a throw.
// Exceptions other than Throw pass through.
template <class F>
std::string fileIoThrownText(F&& f) {
  try {
    f();
  } catch (const Throw& t) {
    return t.value().toString().std();
  }
  return "";
}

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be a writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/rt_io_test_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  String path(const char* name) const { return String(dir_ + "/" + name); }
  std::string dir_;
};

TEST_F(FileIoTest, WriteAppendThenReadAndSeek) {
  {
    auto out = FileOutput::openWrite(path("log.bin"));
    out->writeInt32(-7);
    out->writeStr("first");
    EXPECT_EQ(out->tell(), 4 + 2 + 5);
    out->close();
    out->close();  // a second close is harmless
  }
  {
    auto out = FileOutput::openAppend(path("log.bin"));
    out->writeString("tail\nline2");
  }  // closed with the object
  auto in = FileInput::open(path("log.bin"));
  EXPECT_EQ(in->readInt32(), -7);
  EXPECT_EQ(in->readStr(), "first");
  EXPECT_EQ(in->readLine(), "tail");
  // 11 bytes from the first writer plus "tail" and its newline, which readLine consumes but does
  // not return.
  EXPECT_EQ(in->tell(), 16);
  in->seek(-5, SeekMode::End);
  EXPECT_EQ(in->readAll()->toString(), "line2");
  EXPECT_TRUE(in->eof());
  EXPECT_EQ(fileIoThrownText([&] { in->readByte(); }), kEof);
  in->seek(0);
  EXPECT_EQ(in->readInt32(), -7);
  in->close();
  EXPECT_EQ(fileIoThrownText([&] { in->readByte(); }), "Stream closed");

  // Rewriting truncates.
  FileOutput::openWrite(path("log.bin"))->writeByte(1);
  EXPECT_EQ(FileInput::open(path("log.bin"))->readAll()->toHex(), "01");
}

TEST_F(FileIoTest, OpenFailuresThrow) {
  EXPECT_EQ(
      fileIoThrownText([&] { FileInput::open(path("missing")); }).rfind("Cannot open file " + dir_ + "/missing: ", 0),
      0u);
  // Folders are not created on the way.
  EXPECT_NE(fileIoThrownText([&] { FileOutput::openAppend(path("no/such/dir.log")); }), "");
  // The explicit length 3 keeps the zero byte; a bare literal would end at "a".
  EXPECT_EQ(fileIoThrownText([&] { FileInput::open(String(std::string("a\0b", 3))); }),
            "Cannot open file: invalid path");
}

}  // namespace

// A window onto a file: reads stop at its end and advance by what was read,
// seek and tell count from the window's start, close closes the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "orvexfl/BoundedInput.hpp"
#include "runtime/io/Bytes.hpp"

using orvexfl::BoundedInput;
using rt::io::SeekMode;
namespace fs = std::filesystem;

namespace {

class BoundedInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (fs::temp_directory_path() / ("cragmere-bounded-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    std::ofstream(path_, std::ios::binary) << "0123456789abcdef";
  }
  void TearDown() override { fs::remove(path_); }
  rt::Ref<BoundedInput> window(int32_t start, int32_t end) {
    return rt::make<BoundedInput>(rt::io::FileInput::open(rt::String(path_)), start, end);
  }
  static bool eof(const std::function<void()>& f) {
    try {
      f();
    } catch (const rt::Throw& t) {
      return rt::io::isEof(t);
    }
    return false;
  }
  std::string path_;
};

TEST_F(BoundedInputTest, ReadsStopAtTheWindowsEnd) {
  auto in = window(4, 10);  // "456789"
  EXPECT_EQ(in->readByte(), '4');
  auto buf = rt::io::Bytes::alloc(16);
  EXPECT_EQ(in->readBytes(buf, 0, 3), 3);
  EXPECT_EQ(in->tell(), 4);
  EXPECT_EQ(in->readBytes(buf, 0, 10), 2);  // asks for 10, 2 remain
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf->ptr()), 2), "89");
  EXPECT_EQ(in->tell(), 6);
  EXPECT_TRUE(eof([&] { in->readBytes(buf, 0, 1); }));
  EXPECT_TRUE(eof([&] { in->readByte(); }));
  in->seek(0);
  EXPECT_EQ(in->readAll()->size(), 6);  // exactly the entry
}

TEST_F(BoundedInputTest, PositionAdvancesByWhatWasRead) {
  // A window reaching past the file's end (the file shrank after its
  // directory was read): the read gives what the file has, and the
  // position moves by that much only.
  auto in = window(12, 30);
  auto buf = rt::io::Bytes::alloc(32);
  EXPECT_EQ(in->readBytes(buf, 0, 10), 4);  // "cdef"
  EXPECT_EQ(in->tell(), 4);
  EXPECT_TRUE(eof([&] { in->readBytes(buf, 0, 10); }));
  EXPECT_EQ(in->tell(), 4);
}

TEST_F(BoundedInputTest, SeekIsClampedToTheWindow) {
  auto in = window(4, 10);
  in->seek(5, SeekMode::End);
  EXPECT_EQ(in->tell(), 6);
  in->seek(-3, SeekMode::Begin);
  EXPECT_EQ(in->tell(), 0);
  in->seek(2, SeekMode::Begin);
  in->seek(1, SeekMode::Current);
  EXPECT_EQ(in->tell(), 3);
  EXPECT_EQ(in->readByte(), '7');
  in->seek(-1, SeekMode::End);
  EXPECT_EQ(in->readByte(), '9');
  in->close();
  EXPECT_THROW(in->input->readByte(), rt::Throw);  // the file is closed
}

}  // namespace

// Reads that do not fit: every read kind, cut at every byte, over a byte
// block, a file and a source that delivers a byte at a time.
#include "runtime/io/Input.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/io/FileInput.hpp"

using namespace rt;
using namespace rt::io;

namespace {

// A source that cannot tell how much is left, hands out one byte per read
// and can give bytes back; it notes the largest read asked of it.
class TrickleInput : public Input {
 public:
  RT_CLASS(TrickleInput)
  explicit TrickleInput(std::vector<uint8_t> data) : data_(std::move(data)) {}
  size_t readData(uint8_t* dst, size_t n) override {
    largest = std::max(largest, n);
    if (n == 0 || pos >= data_.size()) return 0;
    *dst = data_[pos++];
    return 1;
  }
  bool unread(size_t n) override {
    if (n > pos) return false;
    pos -= n;
    return true;
  }
  size_t pos = 0;
  size_t largest = 0;

 private:
  std::vector<uint8_t> data_;
};

struct ReadKind {
  const char* name;
  std::function<void(Output&)> write;
  std::function<void(Input&)> read;
};

const std::vector<ReadKind>& kinds() {
  static const std::vector<ReadKind> k = {
      {"u8", [](Output& o) { o.writeByte(7); }, [](Input& i) { i.readByte(); }},
      {"i16", [](Output& o) { o.writeInt16(-7); }, [](Input& i) { i.readInt16(); }},
      {"u16", [](Output& o) { o.writeUInt16(7); }, [](Input& i) { i.readUInt16(); }},
      {"i24", [](Output& o) { o.writeInt24(-7); }, [](Input& i) { i.readInt24(); }},
      {"u24", [](Output& o) { o.writeUInt24(7); }, [](Input& i) { i.readUInt24(); }},
      {"i32", [](Output& o) { o.writeInt32(-7); }, [](Input& i) { i.readInt32(); }},
      {"u32", [](Output& o) { o.writeUInt32(7); }, [](Input& i) { i.readUInt32(); }},
      {"float", [](Output& o) { o.writeFloat(1.5); }, [](Input& i) { i.readFloat(); }},
      {"double", [](Output& o) { o.writeDouble(1.5); }, [](Input& i) { i.readDouble(); }},
      {"full bytes", [](Output& o) { o.writeString("abcdef"); },
       [](Input& i) { i.readFullBytes(Bytes::alloc(6), 0, 6); }},
      {"string", [](Output& o) { o.writeString("h\xC3\xA9llo"); }, [](Input& i) { i.readString(6); }},
      {"string record", [](Output& o) { o.writeStr("h\xC3\xA9llo"); }, [](Input& i) { i.readStr(); }},
  };
  return k;
}

std::vector<uint8_t> inputBytesOf(const ReadKind& k) {
  auto out = make<BytesOutput>();
  k.write(*out);
  Ref<Bytes> b = out->getBytes();
  return std::vector<uint8_t>(b->ptr(), b->ptr() + b->size());
}

bool throwsEof(const std::function<void()>& f) {
  try {
    f();
  } catch (const Throw& t) {
    return isEof(t);
  }
  return false;
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/rt_input_test_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::remove(file().c_str());
    ::rmdir(dir_.c_str());
  }
  std::string file() const { return dir_ + "/cut.bin"; }
  void writeFile(const std::vector<uint8_t>& data) const {
    std::FILE* f = std::fopen(file().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
  std::string dir_;
};

TEST_F(InputTest, ReadsCutShortKeepThePosition) {
  for (const ReadKind& k : kinds()) {
    const std::vector<uint8_t> full = inputBytesOf(k);
    for (size_t cut = 0; cut < full.size(); ++cut) {
      // One byte in front, read first, so "unchanged" is not just "at 0".
      std::vector<uint8_t> data{0x55};
      data.insert(data.end(), full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
      const std::string at = std::string(k.name) + " cut at " + std::to_string(cut);

      auto block = make<BytesInput>(Bytes::ofData(data));
      EXPECT_EQ(block->readByte(), 0x55);
      EXPECT_TRUE(throwsEof([&] { k.read(*block); })) << at;
      EXPECT_EQ(block->position(), 1) << at;

      auto trickle = make<TrickleInput>(data);
      EXPECT_EQ(trickle->readByte(), 0x55);
      EXPECT_TRUE(throwsEof([&] { k.read(*trickle); })) << at;
      EXPECT_EQ(trickle->pos, 1u) << at;

      writeFile(data);
      auto f = FileInput::open(String(file()));
      EXPECT_EQ(f->readByte(), 0x55);
      EXPECT_TRUE(throwsEof([&] { k.read(*f); })) << at;
      EXPECT_EQ(f->tell(), 1) << at;
      f->close();
    }
    // Whole, each read succeeds and takes exactly its bytes.
    std::vector<uint8_t> data = full;
    data.push_back(0x66);
    auto block = make<BytesInput>(Bytes::ofData(data));
    k.read(*block);
    EXPECT_EQ(block->readByte(), 0x66) << k.name;
    auto trickle = make<TrickleInput>(data);
    k.read(*trickle);
    EXPECT_EQ(trickle->readByte(), 0x66) << k.name;
  }
}

// A claimed length is not an allocation: a source that cannot tell what is
// left is read in bounded chunks, and one that can refuses up front.
TEST_F(InputTest, ClaimedLengthsDoNotAllocate) {
  auto trickle = make<TrickleInput>(std::vector<uint8_t>{'a', 'b', 'c'});
  EXPECT_TRUE(throwsEof([&] { trickle->readString(2000000000); }));
  EXPECT_EQ(trickle->pos, 0u);
  EXPECT_LE(trickle->largest, size_t{64} * 1024);

  auto block = make<BytesInput>(Bytes::ofData({'a', 'b', 'c'}));
  EXPECT_TRUE(throwsEof([&] { block->readString(2000000000); }));
  EXPECT_EQ(block->position(), 0);
  EXPECT_EQ(block->readString(3).std(), "abc");

  // A string record claiming 65,534 bytes over three.
  auto rec = make<TrickleInput>(std::vector<uint8_t>{0xFE, 0xFF, 'a', 'b', 'c'});
  EXPECT_TRUE(throwsEof([&] { rec->readStr(); }));
  EXPECT_EQ(rec->pos, 0u);
  EXPECT_EQ(rec->readUInt16(), 0xFFFE);
}

// Every reader gives the same values whether the bytes lie in memory (read
// where they lie, in a block or a window of one) or arrive a byte at a time:
// signs, widths, byte order, text with invalid UTF-8, empty and null records.
TEST_F(InputTest, ValuesAreTheSameFromMemoryAndFromAStream) {
  auto out = make<BytesOutput>();
  out->writeByte(0xFE);
  out->writeInt8(-3);
  out->writeUInt16(0xBEEF);
  out->writeInt16(-12345);
  out->writeUInt24(0xABCDEF);
  out->writeInt24(-1234567);
  out->writeInt32(-123456789);
  out->writeUInt32(4000000000u);
  out->writeFloat(-2.75);
  out->writeDouble(1.0 / 3);
  out->writeStr(String("h\xC3\xA9llo"));
  out->writeStr(String(""));
  out->writeStr(String());
  out->writeUInt16(3);
  const uint8_t broken[] = {'a', 0xC3, 'b'};
  out->writeData(broken, sizeof broken);
  out->writeString("tail");
  Ref<Bytes> bytes = out->getBytes();
  auto readAll = [](Input& in) {
    std::vector<std::string> v;
    v.push_back(std::to_string(in.readByte()));
    v.push_back(std::to_string(in.readInt8()));
    v.push_back(std::to_string(in.readUInt16()));
    v.push_back(std::to_string(in.readInt16()));
    v.push_back(std::to_string(in.readUInt24()));
    v.push_back(std::to_string(in.readInt24()));
    v.push_back(std::to_string(in.readInt32()));
    v.push_back(std::to_string(in.readUInt32()));
    v.push_back(std::to_string(in.readFloat()));
    v.push_back(std::to_string(in.readDouble()));
    for (int i = 0; i < 3; ++i) {
      const String s = in.readStr();
      v.push_back(s.isNull() ? "null" : "[" + s.std() + "]");
    }
    v.push_back(in.readStr().std());
    v.push_back(in.readString(4).std());
    return v;
  };
  const std::vector<uint8_t> raw(bytes->ptr(), bytes->ptr() + bytes->size());
  auto trickle = make<TrickleInput>(raw);
  const std::vector<std::string> expected = readAll(*trickle);
  EXPECT_EQ(expected[0], "254");
  EXPECT_EQ(expected[7], "4000000000");
  EXPECT_EQ(expected[10], "[h\xC3\xA9llo]");
  EXPECT_EQ(expected[12], "null");
  EXPECT_EQ(expected[13], "a\xEF\xBF\xBD" "b");

  auto block = make<BytesInput>(bytes);
  EXPECT_EQ(readAll(*block), expected);
  EXPECT_EQ(block->bytesAvailable(), 0);

  // A window in the middle of a larger block ends where the window does.
  std::vector<uint8_t> framed{9, 9};
  framed.insert(framed.end(), raw.begin(), raw.end());
  framed.push_back(7);
  auto outer = make<BytesInput>(Bytes::ofData(framed));
  outer->readUInt16();
  Ref<BytesInput> window = outer->window(static_cast<int32_t>(raw.size()));
  EXPECT_EQ(readAll(*window), expected);
  EXPECT_TRUE(throwsEof([&] { window->readByte(); }));
  EXPECT_EQ(outer->readByte(), 7);
}

// A file is read whole whatever its size against the buffer readAll
// starts with, from where its position stands, and a pipe (no size) too.
TEST_F(InputTest, ReadAllReadsFilesAndPipesToTheEnd) {
  for (const size_t size : {size_t{0}, size_t{1}, size_t{511}, size_t{512}, size_t{16384}, size_t{70001}}) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
    writeFile(data);
    for (const size_t skip : {size_t{0}, size_t{1}}) {
      if (skip > size) continue;
      Ref<FileInput> in = FileInput::open(String(file()));
      if (skip) in->readByte();
      EXPECT_EQ(in->sizeHint(), static_cast<int64_t>(size - skip)) << size;
      Ref<Bytes> all = in->readAll();
      ASSERT_EQ(static_cast<size_t>(all->size()), size - skip) << size;
      EXPECT_TRUE(std::equal(data.begin() + static_cast<std::ptrdiff_t>(skip), data.end(), all->ptr())) << size;
      EXPECT_TRUE(in->eof());
    }
  }
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string text(3000, 'p');
  ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fds[1]);
  Ref<FileInput> pipe = make<FileInput>(::fdopen(fds[0], "rb"));
  EXPECT_EQ(pipe->sizeHint(), -1);
  Ref<Bytes> all = pipe->readAll();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(all->ptr()), static_cast<size_t>(all->size())), text);
}

}  // namespace

RT_REGISTER(TrickleInput, "test.io.TrickleInput", Input)
void TrickleInput::__reflect(ClassBuilder<TrickleInput>&) {}

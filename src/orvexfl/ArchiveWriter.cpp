/*
 * Collects named byte blocks in a tree of directories and serializes it as one string: the
 * complete directory first, then the file contents back to back. add fills the tree, and build
 * measures the directory to learn where the data begins before it writes entries and contents.
 * directorySize, writeDirectory and collectData must agree on the entry layout and visit children
 * in the same order, or the stored offsets would point at the wrong bytes.
 */
#include "orvexfl/ArchiveWriter.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace orvexfl {

namespace {

// Stands where a name length would, so a real name must be shorter than this value; add enforces
// that.
constexpr uint16_t kEndOfLevel = 0xFFFF;
// Offsets are stored as signed 32-bit numbers, whose value -1 marks a directory.
constexpr int64_t kMaxOffset = INT32_MAX;

// Low byte first: 0x1234 is written as 34 12.
void put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void put32(std::string& out, int32_t v) {
  // The shifts work on the unsigned form, so -1 comes out as four FF bytes.
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

}  // namespace

void ArchiveWriter::add(std::string_view path, std::string bytes) {
  Node* dir = &root_;
  size_t from = 0;
  for (;;) {
    size_t slash = path.find('/', from);
    std::string part(path.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from));
    // Refuses an empty path as well as a leading, trailing or doubled slash.
    if (part.empty()) throw std::invalid_argument("archive path with an empty part: " + std::string(path));
    if (part.size() >= kEndOfLevel) throw std::invalid_argument("archive name too long: " + std::string(path));
    bool last = slash == std::string_view::npos;
    auto it = std::find_if(dir->children.begin(), dir->children.end(), [&](const Node& n) { return n.name == part; });
    // The equality catches both clashes: a final part that names an existing directory, and an
    // inner part that names an existing file.
    if (it != dir->children.end() && it->directory == last)
      throw std::invalid_argument("archive path is both a file and a directory: " + std::string(path));
    if (last) {
      // Adding a path again replaces its bytes and keeps its place in the order.
      if (it != dir->children.end())
        it->bytes = std::move(bytes);
      else
        dir->children.push_back(Node{part, false, std::move(bytes), {}});
      return;
    }
    if (it == dir->children.end()) {
      dir->children.push_back(Node{part, true, {}, {}});
      it = dir->children.end() - 1;
    }
    // The pointer stays valid for the rest of the call, because from here on only vectors below
    // this node grow.
    dir = &*it;
    from = slash + 1;
  }
}

// An entry takes 2 bytes of name length, the name, and 4 bytes of marker or start offset, then
// either the nested level or a 4-byte end offset. A lone file "a.txt" gives 2 + 2 + 5 + 4 + 4 =
// 17, so its data starts at 17.
size_t ArchiveWriter::directorySize(const Node& dir) {
  size_t n = 2;  // the end mark
  for (const Node& c : dir.children)
    n += 2 + c.name.size() + 4 + (c.directory ? directorySize(c) : 4);
  return n;
}

void ArchiveWriter::writeDirectory(const Node& dir, std::string& out, int64_t& dataAt) {
  for (const Node& c : dir.children) {
    put16(out, static_cast<uint16_t>(c.name.size()));
    out += c.name;
    if (c.directory) {
      put32(out, -1);
      writeDirectory(c, out, dataAt);
      continue;
    }
    // The end is exclusive and becomes the next file's start; dataAt is a reference, so the
    // position carries through nested levels. The sum is 64-bit so that the limit is checked
    // before narrowing.
    int64_t end = dataAt + static_cast<int64_t>(c.bytes.size());
    if (end > kMaxOffset) throw std::length_error("archive larger than 2 GiB");
    put32(out, static_cast<int32_t>(dataAt));
    put32(out, static_cast<int32_t>(end));
    dataAt = end;
  }
  put16(out, kEndOfLevel);
}

void ArchiveWriter::collectData(const Node& dir, std::string& out) {
  for (const Node& c : dir.children) {
    if (c.directory)
      collectData(c, out);
    else
      out += c.bytes;
  }
}

std::string ArchiveWriter::build() const {
  std::string out;
  int64_t dataAt = static_cast<int64_t>(directorySize(root_));
  writeDirectory(root_, out, dataAt);
  collectData(root_, out);
  return out;
}

void ArchiveWriter::write(const std::string& file) const {
  // Built before the file is opened, since opening truncates it: an archive that is too large
  // throws and leaves an existing file as it was.
  std::string bytes = build();
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Also catches a failed open, which leaves the stream in a failed state.
  if (!out.flush()) throw std::runtime_error("cannot write " + file);
}

ArchiveWriter ArchiveWriter::ofFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files.push_back(e.path());
  // Directory iteration has no specified order; sorting keeps the archive's layout independent of
  // it.
  std::sort(files.begin(), files.end());
  ArchiveWriter w;
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened is neither good nor at its end, so it throws here instead of
    // being added as empty.
    if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + f.string());
    // The generic form uses forward slashes on every platform, which is what add splits on.
    w.add(fs::relative(f, folder).generic_string(), std::move(bytes));
  }
  return w;
}

}  // namespace orvexfl

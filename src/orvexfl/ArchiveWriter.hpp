#pragma once
// Builds packed archive files in the format Assets reads (see Assets.hpp):
// the directory first, then the files' bytes in the order they were added.
// Used by the packing tool (tools/PackArchive.cpp) and by tests.
//
//   ArchiveWriter w;
//   w.add("ui.xml", text);          // entry "<archive>/ui.xml"
//   w.add("icons/a.png", png);      // sub-directory "icons"
//   w.write("data/ui");             // the archive replaces the folder data/ui
//
// Directories and files keep the order in which they first appear. A name
// of 65,535 bytes or more, an empty path part, a path used both as a file
// and as a directory, or an archive beyond 2 GiB throws.

#include <string>
#include <string_view>
#include <vector>

namespace orvexfl {

class ArchiveWriter {
 public:
  // Adds (or replaces) the file at a relative path; "/" separates directories.
  void add(std::string_view path, std::string bytes);
  // The archive's bytes.
  std::string build() const;
  // build() written to a file (replacing it).
  void write(const std::string& file) const;
  // Every file below a folder, under its path relative to the folder, in
  // name order (so the same folder always packs to the same bytes).
  static ArchiveWriter ofFolder(const std::string& folder);

 private:
  struct Node {
    std::string name;
    bool directory = false;
    std::string bytes;        // files
    std::vector<Node> children;  // directories
  };
  static size_t directorySize(const Node& dir);
  static void writeDirectory(const Node& dir, std::string& out, int64_t& dataAt);
  static void collectData(const Node& dir, std::string& out);
  Node root_{"", true, {}, {}};
};

}  // namespace orvexfl

// Packs a folder into one archive file that the asset layer reads in the
// folder's place: `PackArchive data/ui /tmp/ui` and then moving /tmp/ui to
// data/ui serves every "data/ui/..." path from the archive. Files are taken
// in name order, so a folder always packs to the same bytes.
//
//   PackArchive <folder> <archive>
//
// Build: cmake --build --preset debug --target pack_archive (build/debug/pack_archive).

#include <cstdio>
#include <exception>

#include "orvexfl/ArchiveWriter.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: PackArchive <folder> <archive>\n");
    return 2;
  }
  try {
    orvexfl::ArchiveWriter::ofFolder(argv[1]).write(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "PackArchive: %s\n", e.what());
    return 1;
  }
  return 0;
}

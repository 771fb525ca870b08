#pragma once
// The local store's file writer, shared by the store's flush
// (SharedObject.cpp) and its file format code (SharedObjectFormat.cpp).

#include <deque>
#include <string>
#include <vector>

#include "platform/File.hpp"
#include "runtime/Anon.hpp"

namespace platform::store {

// A store file ready to be written: `pieces`, back to back, are the file.
// They point into `texts` and into the byte blocks of the record encoded,
// which must stay alive and unchanged until the write is done.
struct Encoded {
  std::deque<std::string> texts;  // a deque: adding a text never moves the others
  std::vector<File::Piece> pieces;
};

// The version 3 file of `data` (null: an empty record). Throws what the
// serializer throws for a value it cannot write.
void encode(const rt::Ref<rt::Anon>& data, Encoded& out);

}  // namespace platform::store

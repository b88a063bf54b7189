// The body of a PDF file as it is written: the header, indirect objects in any order of
// their numbers, Flate-compressed streams, and the cross-reference table and trailer.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/gen/syntax.h"

namespace pdf::gen {

class ObjectWriter {
 public:
  // Writes the header of a PDF 1.7 file.
  ObjectWriter();
  ~ObjectWriter();
  ObjectWriter(const ObjectWriter&) = delete;
  ObjectWriter& operator=(const ObjectWriter&) = delete;

  // A new object number; each must be written once before finish().
  Ref alloc();
  bool written(Ref ref) const;

  // "n 0 obj" body "endobj".
  void write_object(Ref ref, std::string_view body);
  // A stream object: `dict` holds the dictionary's entries without the brackets and
  // without /Length and /Filter. With `compress` the data is Flate-compressed (and written
  // as it is when compression fails).
  void write_stream(Ref ref, std::string_view dict, std::string_view data, bool compress);
  // A stream whose data is already encoded: `dict` names its /Filter.
  void write_encoded_stream(Ref ref, std::string_view dict, std::string_view data);

  // Writes every allocated object not yet written as null, then the cross-reference table
  // and the trailer; answers the file. The writer is empty afterwards.
  std::vector<std::uint8_t> finish(Ref root, Ref info);

  std::size_t size() const { return out_.size(); }

 private:
  void append(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }
  void begin(Ref ref);
  bool deflate_data(std::string_view data);

  std::vector<std::uint8_t> out_;
  std::vector<std::uint64_t> offsets_;  // by object number; 0 = not written
  std::string head_;
  std::string packed_;
  z_stream zs_{};
  bool zs_ready_ = false;
};

}  // namespace pdf::gen

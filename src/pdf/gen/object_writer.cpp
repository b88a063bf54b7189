#include "pdf/gen/object_writer.h"

#include <cstring>

#include "base/siphash.h"

namespace pdf::gen {

ObjectWriter::ObjectWriter() {
  offsets_.push_back(0);  // object 0 heads the free list
  append("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
  zs_ready_ = deflateInit(&zs_, 6) == Z_OK;
}

ObjectWriter::~ObjectWriter() {
  if (zs_ready_) deflateEnd(&zs_);
}

Ref ObjectWriter::alloc() {
  offsets_.push_back(0);
  return Ref{static_cast<std::uint32_t>(offsets_.size() - 1)};
}

bool ObjectWriter::written(Ref ref) const { return ref.num < offsets_.size() && offsets_[ref.num] != 0; }

void ObjectWriter::begin(Ref ref) {
  offsets_[ref.num] = out_.size();
  head_.clear();
  put_int(head_, ref.num);
  head_ += " 0 obj\n";
  append(head_);
}

void ObjectWriter::write_object(Ref ref, std::string_view body) {
  begin(ref);
  append(body);
  append("\nendobj\n");
}

bool ObjectWriter::deflate_data(std::string_view data) {
  if (!zs_ready_ || deflateReset(&zs_) != Z_OK) return false;
  packed_.resize(deflateBound(&zs_, static_cast<uLong>(data.size())) + 16);
  zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs_.avail_in = static_cast<uInt>(data.size());
  zs_.next_out = reinterpret_cast<Bytef*>(packed_.data());
  zs_.avail_out = static_cast<uInt>(packed_.size());
  if (deflate(&zs_, Z_FINISH) != Z_STREAM_END) return false;
  packed_.resize(zs_.total_out);
  return true;
}

void ObjectWriter::write_stream(Ref ref, std::string_view dict, std::string_view data, bool compress) {
  // zlib takes 32-bit lengths.
  if (compress && data.size() < (1ull << 31) && deflate_data(data)) {
    std::string d(dict);
    d += " /Filter /FlateDecode";
    write_encoded_stream(ref, d, packed_);
    return;
  }
  write_encoded_stream(ref, dict, data);
}

void ObjectWriter::write_encoded_stream(Ref ref, std::string_view dict, std::string_view data) {
  begin(ref);
  std::string d;
  d.reserve(dict.size() + 32);
  d += "<<";
  d += dict;
  d += " /Length ";
  put_int(d, static_cast<std::int64_t>(data.size()));
  d += " >>\nstream\n";
  append(d);
  append(data);
  append("\nendstream\nendobj\n");
}

std::vector<std::uint8_t> ObjectWriter::finish(Ref root, Ref info) {
  for (std::uint32_t n = 1; n < offsets_.size(); ++n) {
    if (offsets_[n] == 0) write_object(Ref{n}, "null");
  }
  // The file identifier: a hash of everything written.
  const std::string_view body(reinterpret_cast<const char*>(out_.data()), out_.size());
  const std::uint64_t h0 = base::siphash24(body, 0x5363726976616e6fULL, 1);
  const std::uint64_t h1 = base::siphash24(body, 0x5363726976616e6fULL, 2);
  std::string id_bytes(16, '\0');
  std::memcpy(id_bytes.data(), &h0, 8);
  std::memcpy(id_bytes.data() + 8, &h1, 8);

  const std::uint64_t xref_at = out_.size();
  std::string tail;
  tail.reserve(offsets_.size() * 20 + 256);
  tail += "xref\n0 ";
  put_int(tail, static_cast<std::int64_t>(offsets_.size()));
  tail += "\n0000000000 65535 f \n";
  char entry[21];
  for (std::uint32_t n = 1; n < offsets_.size(); ++n) {
    std::uint64_t v = offsets_[n];
    for (int i = 9; i >= 0; --i) {
      entry[i] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    std::memcpy(entry + 10, " 00000 n \n", 10);
    tail.append(entry, 20);
  }
  tail += "trailer\n<< /Size ";
  put_int(tail, static_cast<std::int64_t>(offsets_.size()));
  tail += " /Root ";
  put_ref(tail, root);
  if (info.valid()) {
    tail += " /Info ";
    put_ref(tail, info);
  }
  tail += " /ID [<";
  put_hex(tail, id_bytes);
  tail += "> <";
  put_hex(tail, id_bytes);
  tail += ">] >>\nstartxref\n";
  put_int(tail, static_cast<std::int64_t>(xref_at));
  tail += "\n%%EOF\n";
  append(tail);
  offsets_.assign(1, 0);
  return std::move(out_);
}

}  // namespace pdf::gen

#include "pdf/gen/object_writer.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/siphash.h"

namespace pdf::gen {
namespace {

constexpr std::uint64_t kIdKey = 0x5363726976616e6fULL;
// Queued streams are compressed together once this much data or this many objects wait.
constexpr std::size_t kQueueBytes = 1u << 20;
constexpr std::size_t kQueueObjects = 64;
// Finished bytes are passed on, and hashed, in pieces of about this size.
constexpr std::size_t kSinkPiece = 1u << 20;
// A piece's hash is the hash of the hashes of its stretches of this size.
constexpr std::size_t kHashStretch = 64u << 10;
// Pieces passed on that may wait for their hash at once: the writer helps hash beyond this.
constexpr int kMostHashing = 4;

// One zlib compressor per thread, reset for each stream: the same data always gives the
// same bytes.
class Deflater {
 public:
  Deflater() { ready_ = deflateInit(&zs_, 6) == Z_OK; }
  ~Deflater() {
    if (ready_) deflateEnd(&zs_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Replaces `out` with the compressed data; false when zlib failed or the data is too long.
  template <class Bytes>
  bool run(std::string_view data, Bytes& out) {
    // zlib takes 32-bit lengths.
    if (!ready_ || data.size() >= (1ull << 31) || deflateReset(&zs_) != Z_OK) return false;
    out.resize(deflateBound(&zs_, static_cast<uLong>(data.size())) + 16);
    zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs_.avail_in = static_cast<uInt>(data.size());
    zs_.next_out = reinterpret_cast<Bytef*>(out.data());
    zs_.avail_out = static_cast<uInt>(out.size());
    if (deflate(&zs_, Z_FINISH) != Z_STREAM_END) return false;
    out.resize(zs_.total_out);
    return true;
  }

 private:
  z_stream zs_{};
  bool ready_ = false;
};

Deflater& thread_deflater() {
  thread_local Deflater deflater;
  return deflater;
}

// Waits for the group's tasks; one that failed leaves its work undone, which the caller allows for.
void wait_quietly(tbb::task_group& group) {
  try {
    group.wait();
  } catch (...) {
  }
}

}  // namespace

bool deflate_data(std::string_view data, std::string& out) { return thread_deflater().run(data, out); }
bool deflate_data(std::string_view data, std::vector<std::uint8_t>& out) { return thread_deflater().run(data, out); }

ObjectWriter::ObjectWriter(ByteSink sink) : sink_(std::move(sink)) {
  offsets_.push_back(0);  // object 0 heads the free list
  append("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

ObjectWriter::~ObjectWriter() {
  // The workers may still hold the last batch, pieces being hashed and one for the sink.
  wait_quietly(compressing_);
  wait_quietly(hashing_);
  wait_quietly(passing_);
}

Ref ObjectWriter::alloc() {
  offsets_.push_back(0);
  return Ref{static_cast<std::uint32_t>(offsets_.size() - 1)};
}

bool ObjectWriter::written(Ref ref) const { return ref.num < offsets_.size() && offsets_[ref.num] != 0; }

void ObjectWriter::append(std::string_view s) {
  // As bytes: a range of another element type would be copied one element at a time.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  out_.insert(out_.end(), bytes, bytes + s.size());
  if (open_piece() >= kSinkPiece) end_piece();
}

ObjectWriter::PieceDigest ObjectWriter::digest_bytes(const void* bytes, std::size_t size) {
  base::SipHasher<2, 4> low(kIdKey, 1);
  base::SipHasher<2, 4> high(kIdKey, 2);
  low.write_bytes(bytes, size);
  high.write_bytes(bytes, size);
  return PieceDigest{low.finish(), high.finish()};
}

ObjectWriter::PieceDigest ObjectWriter::digest(std::span<const std::uint8_t> piece) {
  // The stretches are hashed on the workers at once: the last piece, which the trailer waits
  // for, takes a fraction of one piece's time.
  const std::size_t stretches = (piece.size() + kHashStretch - 1) / kHashStretch;
  if (stretches <= 1) return digest_bytes(piece.data(), piece.size());
  std::vector<PieceDigest> parts(stretches);
  tbb::parallel_for(std::size_t{0}, stretches, [&](std::size_t i) {
    const std::span<const std::uint8_t> stretch = piece.subspan(i * kHashStretch).first(
        std::min(kHashStretch, piece.size() - i * kHashStretch));
    parts[i] = digest_bytes(stretch.data(), stretch.size());
  });
  return digest_bytes(parts.data(), parts.size() * sizeof(PieceDigest));
}

void ObjectWriter::end_piece() {
  if (open_piece() == 0) return;
  if (!sink_) {
    pieces_.emplace_back(piece_start_, out_.size());
    piece_start_ = out_.size();
    return;
  }
  // The piece goes to the sink here while a worker hashes it; the buffer lives until both
  // are done with it.
  auto piece = std::make_shared<const std::vector<std::uint8_t>>(std::move(out_));
  out_ = std::vector<std::uint8_t>();
  out_.reserve(kSinkPiece + kSinkPiece / 4);
  PieceDigest& slot = digests_.emplace_back();
  if (hashing_pieces_.load(std::memory_order_acquire) >= kMostHashing) wait_quietly(hashing_);
  hashing_pieces_.fetch_add(1, std::memory_order_acq_rel);
  hashing_.run([this, piece, &slot] {
    slot = digest(*piece);
    hashing_pieces_.fetch_sub(1, std::memory_order_acq_rel);
  });
  // The sink takes the piece on a worker while the next one is made: one piece at a time, so
  // in order.
  passed_ += piece->size();
  wait_quietly(passing_);
  passing_.run([this, piece] { pass_on(*piece); });
}

void ObjectWriter::pass_on(std::span<const std::uint8_t> bytes) {
  if (!sink_failed_.load(std::memory_order_relaxed) &&
      !sink_(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    sink_failed_.store(true, std::memory_order_relaxed);
  }
}

void ObjectWriter::begin(Ref ref) {
  offsets_[ref.num] = position();
  head_.clear();
  put_int(head_, ref.num);
  head_ += " 0 obj\n";
  append(head_);
}

void ObjectWriter::write_object(Ref ref, std::string_view body) {
  if (queueing()) {
    queue_.push_back(Queued{ref, false, false, {}, std::string(body)});
    return;
  }
  begin(ref);
  append(body);
  append("\nendobj\n");
}

void ObjectWriter::write_owned_object(Ref ref, std::string&& body) {
  if (queueing()) {
    queue_.push_back(Queued{ref, false, false, {}, std::move(body)});
    return;
  }
  write_object(ref, std::string_view(body));
}

void ObjectWriter::write_stream(Ref ref, std::string_view dict, std::string_view data, bool compress) {
  if (queueing()) {
    queue_stream(ref, std::string(dict), std::string(data), compress);
    return;
  }
  std::string packed;
  if (compress && thread_deflater().run(data, packed)) {
    std::string d(dict);
    d += " /Filter /FlateDecode";
    write_encoded_stream(ref, d, packed);
    return;
  }
  write_encoded_stream(ref, dict, data);
}

void ObjectWriter::write_encoded_stream(Ref ref, std::string_view dict, std::string_view data) {
  if (queueing()) {
    queue_.push_back(Queued{ref, true, false, std::string(dict), std::string(data)});
    return;
  }
  begin(ref);
  encoded_stream(dict, data);
}

void ObjectWriter::write_encoded_stream(Ref ref, std::string_view dict,
                                        std::span<const std::span<const std::uint8_t>> pieces) {
  std::size_t size = 0;
  for (const auto& piece : pieces) size += piece.size();
  const auto text = [](std::span<const std::uint8_t> piece) {
    return std::string_view(reinterpret_cast<const char*>(piece.data()), piece.size());
  };
  if (queueing() && size < kQueueBytes) {
    std::string joined;
    joined.reserve(size);
    for (const auto& piece : pieces) joined += text(piece);
    write_encoded_stream(ref, dict, joined);
    return;
  }
  // The queue goes first, as it would have: the file is the same, and the data is not copied.
  flush();
  begin(ref);
  stream_head(dict, size);
  for (const auto& piece : pieces) append(text(piece));
  append("\nendstream\nendobj\n");
}

void ObjectWriter::stream_head(std::string_view dict, std::size_t length) {
  std::string d;
  d.reserve(dict.size() + 32);
  d += "<<";
  d += dict;
  d += " /Length ";
  put_int(d, static_cast<std::int64_t>(length));
  d += " >>\nstream\n";
  append(d);
}

void ObjectWriter::encoded_stream(std::string_view dict, std::string_view data) {
  stream_head(dict, data.size());
  append(data);
  append("\nendstream\nendobj\n");
}

void ObjectWriter::queue_stream(Ref ref, std::string dict, std::string data, bool compress) {
  queued_bytes_ += data.size();
  queue_.push_back(Queued{ref, true, compress, std::move(dict), std::move(data)});
  if (queued_bytes_ >= kQueueBytes || queue_.size() >= kQueueObjects) start_compressing();
}

void ObjectWriter::start_compressing() {
  if (queue_.empty()) return;
  // The batch before is written now; this one is compressed meanwhile.
  write_in_flight();
  in_flight_ = std::move(queue_);
  queue_.clear();
  queued_bytes_ = 0;
  in_flight_packed_.assign(in_flight_.size(), 0);
  compressing_.run([this] {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, in_flight_.size(), 1),
                      [this](const tbb::blocked_range<std::size_t>& r) {
                        for (std::size_t i = r.begin(); i != r.end(); ++i) pack(i);
                      });
  });
}

void ObjectWriter::pack(std::size_t i) {
  Queued& q = in_flight_[i];
  if (!q.compress || in_flight_packed_[i]) return;
  std::string data;
  if (thread_deflater().run(q.data, data)) {
    q.data = std::move(data);
    q.dict += " /Filter /FlateDecode";
  }
  in_flight_packed_[i] = 1;
}

void ObjectWriter::write_in_flight() {
  wait_quietly(compressing_);  // what the workers did not reach is compressed below
  std::vector<Queued> batch = std::move(in_flight_);
  in_flight_.clear();
  for (std::size_t i = 0; i < batch.size(); ++i) {
    Queued& q = batch[i];
    if (q.compress && !in_flight_packed_[i]) {
      std::string data;
      if (thread_deflater().run(q.data, data)) {
        q.data = std::move(data);
        q.dict += " /Filter /FlateDecode";
      }
    }
    begin(q.ref);
    if (q.stream) {
      encoded_stream(q.dict, q.data);
    } else {
      append(q.data);
      append("\nendobj\n");
    }
    q.data = std::string();  // the memory goes back as the bytes leave
  }
  in_flight_packed_.clear();
}

void ObjectWriter::flush() {
  write_in_flight();
  in_flight_ = std::move(queue_);
  queue_.clear();
  queued_bytes_ = 0;
  in_flight_packed_.assign(in_flight_.size(), 0);
  if (!in_flight_.empty()) {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, in_flight_.size(), 1),
                      [this](const tbb::blocked_range<std::size_t>& r) {
                        for (std::size_t i = r.begin(); i != r.end(); ++i) pack(i);
                      });
  }
  write_in_flight();
}

std::vector<std::uint8_t> ObjectWriter::finish(Ref root, Ref info) {
  flush();
  for (std::uint32_t n = 1; n < offsets_.size(); ++n) {
    if (offsets_[n] == 0) write_object(Ref{n}, "null");
  }
  // The file identifier: a hash of the pieces' hashes, so of everything written.
  end_piece();
  if (sink_) {
    wait_quietly(hashing_);
  } else {
    digests_.resize(pieces_.size());
    tbb::parallel_for(std::size_t{0}, pieces_.size(), [&](std::size_t i) {
      digests_[i] =
          digest(std::span<const std::uint8_t>(out_).subspan(pieces_[i].first, pieces_[i].second - pieces_[i].first));
    });
  }
  base::SipHasher<2, 4> id_low(kIdKey, 1);
  base::SipHasher<2, 4> id_high(kIdKey, 2);
  for (const PieceDigest& d : digests_) {
    id_low.write_bytes(&d.low, sizeof d.low);
    id_low.write_bytes(&d.high, sizeof d.high);
    id_high.write_bytes(&d.high, sizeof d.high);
    id_high.write_bytes(&d.low, sizeof d.low);
  }
  const std::uint64_t h0 = id_low.finish();
  const std::uint64_t h1 = id_high.finish();
  std::string id_bytes(16, '\0');
  std::memcpy(id_bytes.data(), &h0, 8);
  std::memcpy(id_bytes.data() + 8, &h1, 8);

  const std::uint64_t xref_at = position();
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
  const auto* tail_bytes = reinterpret_cast<const std::uint8_t*>(tail.data());
  out_.insert(out_.end(), tail_bytes, tail_bytes + tail.size());
  offsets_.assign(1, 0);
  digests_.clear();
  pieces_.clear();
  piece_start_ = 0;
  if (sink_) {
    wait_quietly(passing_);
    pass_on(out_);
    passed_ += out_.size();
    out_.clear();
    return {};
  }
  return std::move(out_);
}

}  // namespace pdf::gen

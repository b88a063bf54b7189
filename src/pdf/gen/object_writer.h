// The body of a PDF file as it is written: the header, indirect objects in any order of
// their numbers, Flate-compressed streams, and the cross-reference table and trailer.
// Streams may be queued (the fonts' at the end): they are compressed on the worker threads a
// batch at a time and written in the order they were queued, so the file's bytes do not
// depend on the number of threads. Finished bytes go to the caller's sink as they pile up,
// or stay in the writer until finish() when there is none; either way they are cut into the
// same pieces, which are hashed for the file identifier on the workers. One thread at a time
// calls the writer; the sink is called from a worker, one piece at a time and in order, and
// for the last time before finish() returns.
#pragma once

#include <oneapi/tbb/task_group.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/gen/syntax.h"

namespace pdf::gen {

// Takes the next piece of the file; answers false when it could not.
using ByteSink = std::function<bool(std::string_view)>;

// Replaces `out` with the data Flate-compressed as every stream of the file is (the same data
// gives the same bytes on any thread); false when it could not be.
bool deflate_data(std::string_view data, std::string& out);
bool deflate_data(std::string_view data, std::vector<std::uint8_t>& out);

class ObjectWriter {
 public:
  // Writes the header of a PDF 1.7 file; with a sink, finished bytes are passed on to it.
  explicit ObjectWriter(ByteSink sink = {});
  ~ObjectWriter();
  ObjectWriter(const ObjectWriter&) = delete;
  ObjectWriter& operator=(const ObjectWriter&) = delete;

  // A new object number; each must be written once before finish().
  Ref alloc();
  bool written(Ref ref) const;

  // "n 0 obj" body "endobj".
  void write_object(Ref ref, std::string_view body);
  // The same, keeping the body itself while it waits in the queue.
  void write_owned_object(Ref ref, std::string&& body);
  // A stream object: `dict` holds the dictionary's entries without the brackets and
  // without /Length and /Filter. With `compress` the data is Flate-compressed (and written
  // as it is when compression fails).
  void write_stream(Ref ref, std::string_view dict, std::string_view data, bool compress);
  // A stream whose data is already encoded: `dict` names its /Filter.
  void write_encoded_stream(Ref ref, std::string_view dict, std::string_view data);
  // The same with the data in pieces, one after the other. Long data is not copied: what is
  // queued is written first.
  void write_encoded_stream(Ref ref, std::string_view dict, std::span<const std::span<const std::uint8_t>> pieces);
  // write_stream, later: the stream and everything written after it wait in the queue. Once
  // enough is queued the batch is compressed on the workers while the caller goes on, and
  // written at the next batch or at flush().
  void queue_stream(Ref ref, std::string dict, std::string data, bool compress);
  // Starts compressing what is queued on the workers now, as a full queue would, while the
  // caller goes on; it is written at the next batch or at flush().
  void start_compressing();
  // Writes everything queued.
  void flush();

  // Writes what is queued, then every allocated object not yet written as null, then the
  // cross-reference table and the trailer; answers the file (empty with a sink). The
  // writer is empty afterwards.
  std::vector<std::uint8_t> finish(Ref root, Ref info);

  // Whether the sink refused bytes; what follows is dropped.
  bool sink_failed() const { return sink_failed_.load(std::memory_order_relaxed); }

 private:
  // A queued object: a body, or a stream's dictionary entries and data.
  struct Queued {
    Ref ref;
    bool stream = false;
    bool compress = false;
    std::string dict;
    std::string data;
  };

  // The two halves of the file identifier's hash of one piece of the file.
  struct PieceDigest {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
  };

  void append(std::string_view s);
  void begin(Ref ref);
  // "<<" dict "/Length" length ">>" "stream": what comes before a stream's data.
  void stream_head(std::string_view dict, std::size_t length);
  void encoded_stream(std::string_view dict, std::string_view data);
  bool queueing() const { return !queue_.empty() || !in_flight_.empty(); }
  void pack(std::size_t i);
  void write_in_flight();
  // Ends the piece that holds the bytes written since the last one: with a sink, it is
  // passed on and hashed on a worker meanwhile; without, its place is kept for finish().
  void end_piece();
  static PieceDigest digest(std::span<const std::uint8_t> piece);
  static PieceDigest digest_bytes(const void* bytes, std::size_t size);
  // Gives the bytes to the sink unless it has failed (they are counted as passed on before).
  void pass_on(std::span<const std::uint8_t> bytes);
  std::uint64_t position() const { return passed_ + out_.size(); }
  std::size_t open_piece() const { return out_.size() - piece_start_; }

  ByteSink sink_;
  std::atomic<bool> sink_failed_{false};  // set by the task that passes a piece on
  std::uint64_t passed_ = 0;              // bytes given to the sink, or on their way
  std::vector<std::uint8_t> out_;
  std::vector<std::uint64_t> offsets_;  // by object number; 0 = not written
  std::string head_;
  std::vector<Queued> queue_;
  std::size_t queued_bytes_ = 0;
  std::vector<Queued> in_flight_;  // being compressed by compressing_
  std::vector<std::uint8_t> in_flight_packed_;
  // Isolated: it can outlive the task that first runs it, and a cancellation anywhere walks
  // every context's parents.
  tbb::task_group_context compressing_context_{tbb::task_group_context::isolated};
  tbb::task_group compressing_{compressing_context_};
  // The file identifier hashes the hashes of the pieces of everything written, in order.
  std::deque<PieceDigest> digests_;                          // by piece; workers fill in those passed on
  std::vector<std::pair<std::size_t, std::size_t>> pieces_;  // without a sink: within out_
  std::size_t piece_start_ = 0;                              // of the open piece, within out_
  std::atomic<int> hashing_pieces_{0};                       // passed on, not hashed yet
  tbb::task_group_context hashing_context_{tbb::task_group_context::isolated};
  tbb::task_group hashing_{hashing_context_};
  // Gives the last piece ended to the sink.
  tbb::task_group_context passing_context_{tbb::task_group_context::isolated};
  tbb::task_group passing_{passing_context_};
};

}  // namespace pdf::gen

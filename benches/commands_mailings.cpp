// Finishing a merge of a one-page letter with five merge fields in its body and one in its
// footer, for 1,000 and 10,000 recipients: into the session, and to a .docx file. Every
// record gets its own section and footer, so the cost per record should stay flat.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/json.h"
#include "doc/block.h"
#include "doc/document.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

// Builds a paragraph by appending each piece at the current end: one that starts with "MERGEFIELD"
// becomes a field object holding the whole string, any other becomes plain text. {"MERGEFIELD
// City", " ", "MERGEFIELD PostalCode"} gives a field, a space and a field.
doc::Paragraph paragraph(std::initializer_list<const char*> pieces) {
  doc::Paragraph p;
  for (const char* piece : pieces) {
    const std::string_view text(piece);
    if (text.starts_with("MERGEFIELD")) {
      (void)p.insert_object(p.text.size(), doc::obj::Field{std::string(text), "", false}, {});
    } else {
      (void)p.insert_text(p.text.size(), text, {});
    }
  }
  return p;
}

doc::Document letter() {
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.body.push_back(doc::share_block(paragraph({"MERGEFIELD FirstName", " ", "MERGEFIELD LastName"})));
  d.body.push_back(doc::share_block(paragraph({"MERGEFIELD Address"})));
  d.body.push_back(doc::share_block(paragraph({"MERGEFIELD City", " ", "MERGEFIELD PostalCode"})));
  const char* kText =
      "Thank you for your letter of last month. We have looked into the matter you raised and are glad to "
      "tell you that the changes you asked for are now in place; the details follow below.";
  for (int i = 0; i < 9; ++i) d.body.push_back(doc::share_block(paragraph({kText})));
  // The footer is stored as a part of its own first, because the section refers to it by the id
  // that add_part returns.
  const std::uint32_t footer =
      *d.add_part(doc::PartKind::Footer, doc::Blocks{doc::share_block(paragraph({"Letter for ", "MERGEFIELD LastName"}))});
  d.lastSection.footers.default_ = footer;
  return d;
}

// The values of a row stand in the order of the names in "fields", and those names are the ones
// the letter's merge fields use. Row 7 is First7, Last7, 7 Main Street, Springfield, 62701.
base::Json recipients(std::size_t n) {
  base::Json rows = base::Json::array();
  for (std::size_t i = 0; i < n; ++i) {
    rows.push_back(base::Json::array({"First" + std::to_string(i), "Last" + std::to_string(i),
                                      std::to_string(i) + " Main Street", "Springfield", "62701"}));
  }
  return base::Json{{"rows", std::move(rows)},
                    {"fields", base::Json::array({"FirstName", "LastName", "Address", "City", "PostalCode"})}};
}

// Both benchmarks run through here. The recipients are handed over once, before the loop, so the
// rounds rely on them staying in the session when its document is replaced.
void finish(benchmark::State& state, bool to_file) {
  const auto records = static_cast<std::size_t>(state.range(0));
  const doc::Document main = letter();
  engine::session::Session s(main, program_services());
  if (!s.execute("mailings.recipients", recipients(records))) state.SkipWithError("recipients failed");
  // The process id in the name keeps benchmark processes running side by side from writing to the
  // same file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("bench_mailings_" + std::to_string(::getpid()) + ".docx")).string();
  // The presence of "path" is what selects the merge to a file; empty parameters merge into the
  // session.
  const base::Json params = to_file ? base::Json{{"path", path}} : base::Json::object();
  for (auto _ : state) {
    state.PauseTiming();
    // Puts the letter back outside the timing, so that no round merges a document left by the
    // round before.
    s.replace_document(main);
    state.ResumeTiming();
    auto reply = s.execute("mailings.finish", params);
    if (!reply) state.SkipWithError(reply.error().fmt().c_str());
    benchmark::DoNotOptimize(reply);
  }
  // Removing a file that does not exist is no error, so this line also serves the merge into the
  // session.
  std::filesystem::remove(path);
  state.counters["records"] = static_cast<double>(records);
  // The rate is records times iterations over the measured time, and kInvert turns it into seconds
  // per record: 1,000 records in 10 iterations taking 2 s give 2 / 10,000 = 0.0002 s.
  state.counters["per_record"] = benchmark::Counter(static_cast<double>(records),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

void BM_FinishIntoSession(benchmark::State& state) { finish(state, false); }
void BM_FinishToDocx(benchmark::State& state) { finish(state, true); }

BENCHMARK(BM_FinishIntoSession)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishToDocx)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

// Tokenising a large generated main document part into its element tree.
#include <benchmark/benchmark.h>

#include <string>

#include "docx/xml.h"
#include "docx_bench_util.h"

namespace {

// A body of paragraphs shaped like a real main part: properties, runs with attributes,
// text with the odd entity, a bookmark, indentation between elements.
std::string make_document(int paragraphs) {
  std::string s(docx_bench::kMainPartOpening);
  for (int i = 0; i < paragraphs; ++i) {
    s += "\n  <w:p w14:paraId=\"1A2B3C4D\" w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00D4E5F6\">"
         "<w:pPr><w:pStyle w:val=\"Normal\"/><w:spacing w:after=\"120\" w:line=\"276\" "
         "w:lineRule=\"auto\"/><w:jc w:val=\"both\"/></w:pPr>";
    if (i % 50 == 0) s += "<w:bookmarkStart w:id=\"" + std::to_string(i) + "\" w:name=\"b\"/>";
    s += "<w:r><w:rPr><w:b/><w:sz w:val=\"24\"/></w:rPr><w:t>Paragraph ";
    s += std::to_string(i);
    s += " of the generated body &amp; some more words to make a line of text.</w:t></w:r>"
         "<w:r><w:rPr><w:i/><w:color w:val=\"1F3864\"/></w:rPr><w:t xml:space=\"preserve\"> "
         "caf\xC3\xA9 na\xC3\xAFve \xE2\x80\x94 text in italics, then the end. </w:t></w:r></w:p>";
  }
  s += "\n</w:body></w:document>";
  return s;
}

void BM_ParseMainPart(benchmark::State& state) {
  const std::string xml = make_document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto tree = docx::parse_xml_part(xml);
    if (!tree) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(BM_ParseMainPart)->Arg(1000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

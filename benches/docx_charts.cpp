// Drawing large parsed chart and diagram parts: the work grows with the points, categories
// and shapes read, never with their square.
#include <benchmark/benchmark.h>

#include <string>

#include "docx/read/chart.h"
#include "docx/xml.h"

namespace {

// Each declaration starts with a space so that the text can follow an element name directly. Both
// builders use it, so it declares the prefixes of charts and diagrams alike.
constexpr std::string_view kNamespaces =
    " xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:dsp=\"http://schemas.microsoft.com/office/drawing/2008/diagram\"";

// A line chart of `series` series over `points` categories with labels.
std::string make_chart(int series, int points) {
  std::string s = "<c:chartSpace" + std::string(kNamespaces) +
                  "><c:chart><c:title/><c:legend/><c:plotArea><c:lineChart>";
  for (int k = 0; k < series; ++k) {
    s += "<c:ser><c:tx><c:v>Series " + std::to_string(k) + "</c:v></c:tx>";
    // Only the first series carries the category labels; the others have values alone. The label
    // text therefore grows with the points and not with points times series.
    if (k == 0) {
      s += "<c:cat><c:strCache><c:ptCount val=\"" + std::to_string(points) + "\"/>";
      for (int i = 0; i < points; ++i)
        s += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>Label " + std::to_string(i) + "</c:v></c:pt>";
      s += "</c:strCache></c:cat>";
    }
    s += "<c:val><c:numCache><c:formatCode>#,##0.00</c:formatCode><c:ptCount val=\"" +
         std::to_string(points) + "\"/>";
    // The values are spread without a random generator, so every run reads the same chart: point
    // 30 of series 2 gives (1110 + 22) % 1000 = 132, written as "132.5".
    for (int i = 0; i < points; ++i)
      s += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>" + std::to_string((i * 37 + k * 11) % 1000) +
           ".5</c:v></c:pt>";
    s += "</c:numCache></c:val></c:ser>";
  }
  s += "</c:lineChart><c:catAx/><c:valAx><c:majorGridlines/></c:valAx></c:plotArea></c:chart></c:chartSpace>";
  return s;
}

// A diagram drawing of `shapes` rounded boxes with a line of text each.
std::string make_diagram(int shapes) {
  std::string s = "<dsp:drawing" + std::string(kNamespaces) + "><dsp:spTree>";
  for (int i = 0; i < shapes; ++i) {
    // The boxes fill a grid 100 wide. Shape 250 is in column 50 of row 2, at x 6,000,000 and y
    // 160,000. The steps exceed the box size by 20,000 both ways.
    const std::string x = std::to_string((i % 100) * 120000), y = std::to_string((i / 100) * 80000);
    s += "<dsp:sp><dsp:spPr><a:xfrm rot=\"600000\"><a:off x=\"" + x + "\" y=\"" + y +
         "\"/><a:ext cx=\"100000\" cy=\"60000\"/></a:xfrm><a:prstGeom prst=\"roundRect\"/>"
         "<a:solidFill><a:srgbClr val=\"336699\"/></a:solidFill></dsp:spPr>"
         "<dsp:txBody><a:p><a:r><a:rPr sz=\"1200\"/><a:t>Step number " + std::to_string(i) +
         " of the plan</a:t></a:r></a:p></dsp:txBody></dsp:sp>";
  }
  return s + "</dsp:spTree></dsp:drawing>";
}

void BM_ReadChart(benchmark::State& state) {
  // Parsing happens once before the loop, so only the drawing of the parsed tree is timed.
  const auto tree = docx::parse_xml_part(make_chart(10, static_cast<int>(state.range(0))));
  if (!tree) {
    state.SkipWithError("parse failed");
    return;
  }
  for (auto _ : state) {
    auto items = docx::read::read_chart(tree->root(), {}, 432, 252);
    benchmark::DoNotOptimize(items);
  }
  // The 10 repeats the series count passed to make_chart and must change with it; 1,000 points
  // make 10,000 items per iteration. If the work is linear, the item rate stays about level
  // between the two sizes.
  state.SetItemsProcessed(state.iterations() * 10 * state.range(0));
}
BENCHMARK(BM_ReadChart)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadDiagram(benchmark::State& state) {
  const auto tree = docx::parse_xml_part(make_diagram(static_cast<int>(state.range(0))));
  if (!tree) {
    state.SkipWithError("parse failed");
    return;
  }
  for (auto _ : state) {
    auto items = docx::read::read_diagram_drawing(tree->root(), {}, 432, 300, {});
    benchmark::DoNotOptimize(items);
  }
  // One item is one shape, so here too a level rate from 1,000 to 10,000 shapes means linear work.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadDiagram)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

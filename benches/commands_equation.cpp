// Equation editing on an equation of about 2,000 nodes through Session::execute: typing one
// character that runs the build-up (a relation, which reads back the text before the caret),
// and "equation.get", which the ribbon asks for every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "doc/document.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

using engine::session::Session;

// A session editing an equation of `terms` fractions with scripted numerators, joined by
// "+": four nodes a term (run, fraction, script, its base and exponent runs counted once).
Session editing_equation(int terms) {
  doc::Document d = doc::Document::create();
  Session s(std::move(d), program_services());
  std::string linear;
  for (int i = 0; i < terms; ++i) {
    if (i > 0) linear += "+";
    linear += "x_" + std::to_string(i % 10) + "/(y+" + std::to_string(i % 7) + ")";
  }
  nlohmann::json params{{"linear", linear}};
  if (!s.execute("insert.equation", params)) std::abort();
  return s;
}

std::size_t node_count(const doc::MList& list) {
  std::size_t n = 0;
  for (const doc::MNode& node : list) {
    ++n;
    node.for_each_arg([&](const doc::MList& l) { n += node_count(l); });
  }
  return n;
}

std::size_t nodes_of(const Session& s) {
  const doc::Paragraph* p = s.doc.para_at(s.equation_edit->object.story, s.equation_edit->object.path);
  return node_count(p->object_at(s.equation_edit->object.off)->get_if<doc::obj::Equation>()->math->nodes);
}

void BM_TypeWithBuildUp(benchmark::State& state) {
  Session s = editing_equation(static_cast<int>(state.range(0)));
  const nlohmann::json relation{{"text", "="}};
  const nlohmann::json none = nlohmann::json::object();
  for (auto _ : state) {
    auto typed = s.execute("equation.type", relation);
    benchmark::DoNotOptimize(typed);
    state.PauseTiming();
    (void)s.execute("equation.backspace", none);
    state.ResumeTiming();
  }
  state.counters["nodes"] = static_cast<double>(nodes_of(s));
}
BENCHMARK(BM_TypeWithBuildUp)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_EquationGet(benchmark::State& state) {
  Session s = editing_equation(static_cast<int>(state.range(0)));
  const nlohmann::json none = nlohmann::json::object();
  for (auto _ : state) {
    auto got = s.execute("equation.get", none);
    benchmark::DoNotOptimize(got);
  }
  state.counters["nodes"] = static_cast<double>(nodes_of(s));
}
BENCHMARK(BM_EquationGet)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "docx/read/ahead.h"

#include <oneapi/tbb/task_group.h>

#include <utility>

#include "base/read_budget.h"

namespace docx::read {

struct PartsAhead::Ahead {
  tbb::task_group group;
  std::optional<DocxResult<XmlTree>> parsed;
  base::Spending spending;
  bool done = false;   // waited for
  bool taken = false;  // handed to the reader
};

PartsAhead::PartsAhead(std::shared_ptr<const Package> package) : package_(std::move(package)) {}

PartsAhead::~PartsAhead() {
  for (auto& [name, ahead] : parts_) {
    if (ahead->done) continue;
    ahead->group.cancel();
    try {
      ahead->group.wait();
    } catch (...) {  // a parse nobody takes fails nobody
    }
  }
}

PartsAhead::Ahead* PartsAhead::add(const std::string& name, Counted counted) {
  if (!package_ || parts_.contains(name)) return nullptr;
  const auto bytes = package_->part(name);
  if (!bytes) return nullptr;
  if (counted == Counted::Yes) {
    if (bytes->size() > kMaxAheadBytes - bytes_) return nullptr;
    bytes_ += bytes->size();
  }
  return parts_.emplace(name, std::make_unique<Ahead>()).first->second.get();
}

namespace {

// Parses the part spending nothing of the read where it runs (which may be the read's own
// thread, helping while it waits); its spending is kept for its turn.
void parse_ahead(const Package& package, const std::string& name, std::optional<DocxResult<XmlTree>>& parsed,
                 base::Spending& spending) {
  const base::SpendingRecorder recorder;
  parsed = package.xml_part(name);
  spending = recorder.spending();
}

}  // namespace

void PartsAhead::start(const std::string& name, Counted counted) {
  Ahead* slot = add(name, counted);
  if (!slot) return;
  // The package outlives the parse: this object holds it and waits for every parse it started.
  const Package* package = package_.get();
  slot->group.run([slot, package, name] { parse_ahead(*package, name, slot->parsed, slot->spending); });
}

void PartsAhead::parse_here(const std::string& name) {
  Ahead* slot = add(name, Counted::Yes);
  if (!slot) return;
  slot->done = true;
  parse_ahead(*package_, name, slot->parsed, slot->spending);
}

PartsAhead::Ahead* PartsAhead::wait_for(std::string_view name) {
  const auto it = parts_.find(name);
  if (it == parts_.end()) return nullptr;
  Ahead& ahead = *it->second;
  if (!ahead.done) {
    ahead.done = true;
    ahead.group.wait();
  }
  return &ahead;
}

std::optional<DocxResult<XmlTree>> PartsAhead::take(std::string_view name) {
  Ahead* ahead = wait_for(name);
  if (!ahead || ahead->taken) return package_ ? package_->xml_part(name) : std::nullopt;
  ahead->taken = true;
  if (!base::spend_recorded(ahead->spending)) return docx_fail(DocxError::Limit{base::spent_limit()});
  return std::move(ahead->parsed);
}

const std::optional<DocxResult<XmlTree>>* PartsAhead::peek(std::string_view name) {
  Ahead* ahead = wait_for(name);
  if (!ahead || ahead->taken) return nullptr;
  return &ahead->parsed;
}

}  // namespace docx::read

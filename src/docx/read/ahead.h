// The parts of one read parsed ahead: each started part is parsed on the worker threads while
// the read goes on, and taken by the reader at the point where it would have parsed it. Taking
// spends the parse's budget from the read's there (base::SpendingRecorder) and answers what
// parsing then would have, so the read gives the same document, warnings and limits as one
// that parses each part in its turn. Owned by the read's thread, which alone starts and takes;
// taking waits for that part's parse, helping with the workers' tasks meanwhile.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "docx/error.h"
#include "docx/package.h"
#include "docx/xml.h"

namespace docx::read {

class PartsAhead {
 public:
  explicit PartsAhead(std::shared_ptr<const Package> package);
  // Cancels and waits for the parses still running.
  ~PartsAhead();
  PartsAhead(const PartsAhead&) = delete;
  PartsAhead& operator=(const PartsAhead&) = delete;

  // Starts parsing the part of that name unless it is started already, missing, or past what
  // the parts ahead may hold (kMaxAheadBytes of XML in all, the main part not counted);
  // those are parsed when taken.
  enum class Counted : bool { No, Yes };
  void start(const std::string& name, Counted counted = Counted::Yes);
  // Parses the part here and now, kept for its turn as a started one is: for a small part
  // whose parse the read needs before it can start the others.
  void parse_here(const std::string& name);
  // What Package::xml_part answers for the name, spent from the thread's budget now: the
  // first take of a started part gets its parse done ahead, any other parses it now.
  std::optional<DocxResult<XmlTree>> take(std::string_view name);
  // The parse of a started part without spending it or using it up (it waits for it); none
  // when the part was not started.
  const std::optional<DocxResult<XmlTree>>* peek(std::string_view name);

  // The XML bytes the started parts may hold in all, beside the main part; a read holds their
  // trees until it takes them.
  static constexpr std::uint64_t kMaxAheadBytes = 64ull << 20;

 private:
  struct Ahead;
  Ahead* add(const std::string& name, Counted counted);
  Ahead* wait_for(std::string_view name);

  std::shared_ptr<const Package> package_;
  std::map<std::string, std::unique_ptr<Ahead>, std::less<>> parts_;
  std::uint64_t bytes_ = 0;
};

}  // namespace docx::read

// A back end for the server and tool tests: records every call and answers through a
// function the test sets (by default the method and parameters echoed back).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/json_text.h"
#include "mcp/backend.h"
#include "program_services.h"

namespace mcp_test {

class FakeBackend : public mcp::backend::Backend {
 public:
  using Answer = std::function<base::Result<base::Json>(std::string_view method, const base::Json& params)>;

  explicit FakeBackend(bool desktop = false) : Backend(program_services().codecs), desktop_(desktop) {}

  base::Result<base::Json> call(std::string_view method, base::Json params) override {
    calls.push_back(std::string(method) + " " + base::to_compact(params));
    if (answer) return answer(method, params);
    return base::Json{{"method", method}, {"params", params}};
  }
  bool is_desktop() const override { return desktop_; }
  std::string describe() const override { return "fake back end"; }

  // "{method} {params as compact JSON}" per call.
  std::vector<std::string> calls;
  Answer answer;

 private:
  bool desktop_;
};

}  // namespace mcp_test

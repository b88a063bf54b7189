// The source over an in-memory JSON value (base::Json): what command parameters are decoded
// from. It reads the value in place, never copying a container; objects are walked in the
// ascending key order the value keeps them in, so a repeated key of the parameter text has
// already collapsed to its last occurrence. Errors carry no position.
#pragma once

#include "base/json.h"
#include "engine/json/source.h"

namespace json {

class ValueSource final : public Source {
 public:
  // `v` must outlive the source and every source it hands out.
  explicit ValueSource(const base::Json& v) : v_(&v) {}

  Result<ValueKind> peek() override;
  Result<Scalar> scalar() override;
  Status skip() override { return {}; }
  std::optional<std::size_t> size_hint() override;
  // Surplus elements: "invalid length {n}, expected fewer elements in array", {n} the
  // array's whole length.
  Status array(std::size_t max, ElementFn element) override;
  Status object(EntryFn entry) override;
  // "invalid type: {found}, expected string or map" for other kinds; an object without
  // exactly one entry fails with "invalid value: map, expected map with a single key" before
  // its entry is looked at.
  Status variant(VariantFn fn) override;
  // null only; else "invalid type: {found}, expected unit".
  Status unit() override;
  Result<std::unique_ptr<Source>> hold() override;
  JsonError error(std::string message) override { return JsonError(std::move(message)); }

 private:
  const base::Json* v_;
};

}  // namespace json

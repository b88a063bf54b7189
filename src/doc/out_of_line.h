// Special members compiled once, beside the model's code: a record declares them with
// DOC_OUT_OF_LINE_MEMBERS(Name) and its .cpp file defines them with DOC_DEFAULT_MEMBERS(Name),
// so the files that make, copy, move or drop one call a function instead of compiling the
// member-wise code of every field again.
#pragma once

#define DOC_OUT_OF_LINE_MEMBERS(Name)       \
  Name() noexcept;                          \
  Name(const Name&);                        \
  Name(Name&&) noexcept;                    \
  Name& operator=(const Name&);             \
  Name& operator=(Name&&) noexcept;         \
  ~Name()

#define DOC_DEFAULT_MEMBERS(Name)                                 \
  Name::Name() noexcept = default;                                \
  Name::Name(const Name&) = default;                              \
  Name::Name(Name&&) noexcept = default;                          \
  Name& Name::operator=(const Name&) = default;                   \
  Name& Name::operator=(Name&&) noexcept = default;               \
  Name::~Name() = default

// Code page decoding through ICU converters.
#include "formats/codepage.h"

#include <unicode/ucnv.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/ascii.h"
#include "base/utf8.h"
#include "base/windows_1252.h"

namespace formats::codepage {
namespace {

constexpr std::uint32_t kMacJapanese = 10001;

// The single bytes where Mac Japanese differs from Windows-932, which has no character there.
std::optional<char32_t> mac_japanese_single(std::uint8_t byte) {
  switch (byte) {
    case 0x80: return U'\\';
    case 0xA0: return U'\u00A0';
    case 0xFD: return U'\u00A9';
    case 0xFE: return U'\u2122';
    case 0xFF: return U'\u2026';
    default: return std::nullopt;
  }
}

struct CloseConverter {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, CloseConverter>;

// Only names of ICU's alias table are opened: a name it does not list is never looked up as
// a converter file.
ConverterPtr open_named(const char* name) {
  UErrorCode err = U_ZERO_ERROR;
  // An unknown name has a count of 0 without an error being set, so both are tested.
  if (ucnv_countAliases(name, &err) == 0 || U_FAILURE(err)) return nullptr;
  err = U_ZERO_ERROR;
  ConverterPtr c(ucnv_open(name, &err));
  // ICU warnings, such as one for an ambiguous alias, do not count as failures and leave the
  // converter usable.
  if (U_FAILURE(err)) return nullptr;
  return c;
}

// ICU's names for a Windows code page number. ICU has no tables of the Mac CJK code pages:
// their Windows counterparts hold the same double-byte characters.
ConverterPtr open_codepage(std::uint32_t codepage) {
  if (codepage == 10000) return open_named("macintosh");
  if (codepage == 65001) return open_named("UTF-8");
  switch (codepage) {
    case kMacJapanese: return open_named("windows-932");
    case 10002: return open_named("windows-950");
    case 10003: return open_named("windows-949");
    case 10008: return open_named("windows-936");
    default: break;
  }
  // The first name ICU lists wins, so 1251 opens as "windows-1251" and the other prefixes are not
  // tried.
  for (const char* prefix : {"windows-", "cp", "ibm-"}) {
    const std::string name = prefix + std::to_string(codepage);
    if (ConverterPtr c = open_named(name.c_str())) return c;
  }
  return nullptr;
}

// UTF-16 units to UTF-8; a lone surrogate gives U+FFFD.
void append_utf16(const char16_t* units, std::size_t count, std::string& out) {
  for (std::size_t i = 0; i < count; ++i) {
    const char16_t u = units[i];
    // The bound on i + 1 comes before the read of the next unit, so a high surrogate at the end
    // counts as lone. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      base::utf8::append(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{units[i + 1]} - 0xDC00));
      ++i;
    } else {
      base::utf8::append(out, u);
    }
  }
}

}  // namespace

struct ByteDecoder::Converter {
  ConverterPtr handle;
};

// An unlisted charset gives 0, which select() takes as Windows-1252.
std::uint32_t charset_codepage(std::int32_t charset) {
  switch (charset) {
    // ANSI is Western (as other programs read it), not the document's code page.
    case 0: return 1252;
    case 77: return 10000;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 85: return 10006;
    case 86: return 10081;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
  }
}

// Defined here, where Converter is a complete type, because destroying the unique_ptrs in
// `opened_` needs its full definition.
ByteDecoder::ByteDecoder() = default;
ByteDecoder::~ByteDecoder() = default;

// On return, `converter_` is null exactly when `codepage_` is 1252; feed() relies on this to
// choose its path.
void ByteDecoder::select(std::uint32_t codepage) {
  if (codepage == 0) codepage = 1252;
  // Selecting the current page again leaves its converter alone, so a lead byte waiting for its
  // second half survives.
  if (codepage == codepage_) return;
  // The converter may stay in `opened_` and be selected again, so half a character left in it must
  // be dropped now, or it would join up with later bytes.
  if (converter_) ucnv_reset(converter_->handle.get());
  codepage_ = codepage;
  converter_ = nullptr;
  if (codepage == 1252) return;
  const auto known = std::ranges::find(opened_, codepage, &std::pair<std::uint32_t, std::unique_ptr<Converter>>::first);
  if (known != opened_.end()) {
    // This may be null: a page that could not be opened is remembered too, so naming it again
    // while it is kept costs no further open.
    converter_ = known->second.get();
  } else {
    // Past a handful of code pages the oldest converter is closed first; a file that keeps
    // naming new ones gets Windows-1252 for them once it has had its share of opens.
    constexpr std::size_t kKept = 16;
    constexpr std::size_t kMaxOpens = 64;
    // The entry closed may be the one in use until now, but `converter_` was cleared above and
    // does not point into it. With 16 entries kept, a 17th page pushes out the first.
    if (opened_.size() >= kKept) opened_.erase(opened_.begin());
    std::unique_ptr<Converter> made;
    if (opens_ < kMaxOpens) {
      // Counted before the attempt, so names ICU does not know use up the share as well.
      ++opens_;
      if (ConverterPtr c = open_codepage(codepage)) made = std::make_unique<Converter>(Converter{std::move(c)});
    }
    // The raw pointer is taken before the move and stays good after it, since only ownership
    // passes to the list and the object itself stays put.
    converter_ = made.get();
    opened_.emplace_back(codepage, std::move(made));
  }
  // Recording 1252 rather than the page asked for sends a repeated request through the lookup
  // above instead of the early return.
  if (!converter_) codepage_ = 1252;
}

bool ByteDecoder::pending() const {
  if (!converter_) return false;
  UErrorCode err = U_ZERO_ERROR;
  // The count must be taken first, as that call is what sets `err`.
  return ucnv_toUCountPending(converter_->handle.get(), &err) > 0 && U_SUCCESS(err);
}

// Takes one byte at a time and appends whatever it completes. In Windows-932, 0x82 appends nothing
// and a following 0xA0 then appends U+3042.
void ByteDecoder::feed(std::uint8_t byte, std::string& out) {
  if (!converter_) {
    base::utf8::append(out, base::windows_1252_char(byte));
    return;
  }
  // These bytes have their own meaning only at the start of a character. After the lead byte 0x82,
  // 0xA0 is the second half of U+3042 and must reach the converter instead of becoming a no-break
  // space.
  if (codepage_ == kMacJapanese && !pending()) {
    if (const auto c = mac_japanese_single(byte)) {
      base::utf8::append(out, *c);
      return;
    }
  }
  std::array<char16_t, 8> units{};
  UChar* target = units.data();
  const char source_byte = static_cast<char>(byte);
  const char* source = &source_byte;
  UErrorCode err = U_ZERO_ERROR;
  // Flush is false, so an unfinished character is held in the converter for the next call instead
  // of being reported as cut off.
  ucnv_toUnicode(converter_->handle.get(), &target, units.data() + units.size(), &source, source + 1, nullptr,
                 false, &err);
  if (U_FAILURE(err)) {
    // Resetting forgets the bytes held so far, so the next byte starts a new character after the
    // single U+FFFD.
    ucnv_reset(converter_->handle.get());
    base::utf8::append(out, base::utf8::kReplacement);
    return;
  }
  // `target` has moved past the units written; after a lead byte the count is 0 and nothing is
  // appended.
  append_utf16(units.data(), static_cast<std::size_t>(target - units.data()), out);
}

// Latin-1 and ASCII labels are read as Windows-1252 as well, so byte 0x80 gives the euro sign
// rather than a control character. Case is ignored, but spaces around the label are not trimmed.
bool is_windows_1252_label(std::string_view label) {
  const std::string name = base::ascii_lowered(label);
  return name == "windows-1252" || name == "iso-8859-1" || name == "latin1" || name == "us-ascii" ||
         name == "ascii" || name == "cp1252" || name == "x-cp1252" || name == "iso8859-1" || name == "l1";
}

std::optional<std::string> decode_labelled(std::span<const std::uint8_t> bytes, std::string_view label) {
  if (is_windows_1252_label(label)) return base::decode_windows_1252(bytes);
  const std::string name = base::ascii_lowered(label);
  if (name.empty() || name.size() > 40) return std::nullopt;
  ConverterPtr c = open_named(name.c_str());
  if (!c) return std::nullopt;
  // ICU takes 32-bit lengths; half the maximum keeps the cast below in range and leaves room for
  // two units per byte in the result's length.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX / 2)) return std::nullopt;
  const char* source = reinterpret_cast<const char*>(bytes.data());
  const auto length = static_cast<std::int32_t>(bytes.size());
  UErrorCode err = U_ZERO_ERROR;
  // A first pass without a buffer only measures. ICU reports an overflow for it, which counts as a
  // failure, so that one code is let through.
  const std::int32_t needed = ucnv_toUChars(c.get(), nullptr, 0, source, length, &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return std::nullopt;
  std::u16string units(static_cast<std::size_t>(needed), u'\0');
  // ICU functions return at once when handed a failure code, so the overflow from measuring must
  // be cleared before the second pass.
  err = U_ZERO_ERROR;
  ucnv_reset(c.get());
  // The buffer holds exactly the measured units with no room for a terminator, which ICU reports
  // as a mere warning.
  ucnv_toUChars(c.get(), units.data(), needed, source, length, &err);
  if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING) return std::nullopt;
  std::string out;
  out.reserve(units.size() + units.size() / 2);
  append_utf16(units.data(), units.size(), out);
  return out;
}

// Both ends of each range are inclusive, and an unknown label gives an empty list. The label goes
// straight to ICU: unlike in decode_labelled, "latin1" is not turned into Windows-1252.
std::vector<std::pair<char32_t, char32_t>> round_trip_ranges(std::string_view label) {
  std::vector<std::pair<char32_t, char32_t>> out;
  const std::string name = base::ascii_lowered(label);
  if (name.empty() || name.size() > 40) return out;
  ConverterPtr c = open_named(name.c_str());
  if (!c) return out;
  // The set has no owner that frees it, so the code below leaves the loop by break, not return, to
  // reach uset_close.
  USet* set = uset_openEmpty();
  UErrorCode err = U_ZERO_ERROR;
  ucnv_getUnicodeSet(c.get(), set, UCNV_ROUNDTRIP_SET, &err);
  if (U_SUCCESS(err)) {
    const std::int32_t count = uset_getItemCount(set);
    for (std::int32_t i = 0; i < count; ++i) {
      UChar32 first = 0;
      UChar32 last = 0;
      // Items past the ranges are strings, which a converter's set does not hold.
      if (uset_getItem(set, i, &first, &last, nullptr, 0, &err) != 0 || U_FAILURE(err)) break;
      out.emplace_back(static_cast<char32_t>(first), static_cast<char32_t>(last));
    }
  }
  uset_close(set);
  return out;
}

}  // namespace formats::codepage

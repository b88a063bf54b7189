/*
 * Checks the SipHash functions against known values, then uses those results to check the
 * incremental hasher. siphash24 is held to reference vectors and siphash13 to hashes from Python.
 * SipHasher13 must give the same result however its input is cut up, and its typed writes must
 * equal the bytes they stand for.
 */
#include "base/siphash.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

// Reference vectors of the SipHash paper's code (vectors.h, vectors_sip64): key 00 01 .. 0f,
// message of length i holding the bytes 00 01 .. i-1; the 64-bit outputs read little-endian.
struct Vector {
  size_t length;
  uint64_t hash;
};

TEST(SipHash, SipHash24ReferenceVectors) {
  const Vector vectors[] = {
      {0, 0x726fdb47dd0e0e31ull},  {1, 0x74f839c593dc67fdull},  {2, 0x0d6c8009d9a94f5aull},
      {3, 0x85676696d7fb7e2dull},  {4, 0xcf2794e0277187b7ull},  {5, 0x18765564cd99a68dull},
      {6, 0xcbc9466e58fee3ceull},  {7, 0xab0200f58b01d137ull},  {8, 0x93f5f5799a932462ull},
      {9, 0x9e0082df0ba9e4b0ull},  {15, 0xa129ca6149be45e5ull}, {63, 0x958a324ceb064572ull},
  };
  // The key bytes 00 to 0f are read as two little-endian words, so byte 00 is the lowest of k0.
  const uint64_t k0 = 0x0706050403020100ull;
  const uint64_t k1 = 0x0f0e0d0c0b0a0908ull;
  std::string msg;
  for (int i = 0; i < 64; ++i) msg.push_back(static_cast<char>(i));
  for (const auto& v : vectors) {
    EXPECT_EQ(base::siphash24(std::string_view(msg).substr(0, v.length), k0, k1), v.hash)
        << "length " << v.length;
  }
}

// SipHash-1-3 with keys (0, 0), pinned against Debian's python3 (3.11):
// PYTHONHASHSEED=0 python3 -c "print(hash(b'...'))" (signed 64-bit).
struct PyCase {
  std::string bytes;
  int64_t python_hash;
};

TEST(SipHash, SipHash13AgainstPython) {
  std::string range16;
  for (int i = 0; i < 16; ++i) range16.push_back(static_cast<char>(i));
  // The lengths fall around the 8-byte block: 8 and 16 bytes fill whole blocks, while 17 leaves
  // one byte over.
  const PyCase cases[] = {
      {"abc", -4594863902769663758ll},
      {"a", 4644417185603328019ll},
      {"hello world", -5642461784034726774ll},
      {"abcdefgh", 4574395652268504554ll},
      {"abcdefghijklmnopq", 7044894726457044172ll},
      {range16, -8542738587087157833ll},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int64_t>(base::siphash13(c.bytes)), c.python_hash) << c.bytes;
  }
}

TEST(SipHash, IncrementalEqualsWhole) {
  std::string msg;
  for (int i = 0; i < 100; ++i) msg.push_back(static_cast<char>(i * 7 + 3));
  const uint64_t whole = base::siphash13(msg);
  // The steps of 3 put the first cut at every offset within an 8-byte block. Empty pieces occur
  // too: cuts at 78 and 100 leave nothing for the last write.
  for (size_t split1 = 0; split1 <= msg.size(); split1 += 3) {
    for (size_t split2 = split1; split2 <= msg.size(); split2 += 11) {
      base::SipHasher13 h;
      h.write_bytes(msg.substr(0, split1));
      h.write_bytes(msg.substr(split1, split2 - split1));
      h.write_bytes(msg.substr(split2));
      ASSERT_EQ(h.finish(), whole) << split1 << " " << split2;
    }
  }
  // Byte by byte.
  base::SipHasher13 h;
  for (char c : msg) h.write_u8(static_cast<uint8_t>(c));
  EXPECT_EQ(h.finish(), whole);
}

TEST(SipHash, Helpers) {
  {
    base::SipHasher13 a, b;
    // write_str() ends the text with a 0xff byte, which write_bytes() does not add.
    a.write_str("abc");
    b.write_bytes(std::string("abc\xff", 4));
    EXPECT_EQ(a.finish(), b.finish());
  }
  {
    // "ab"+"c" and "a"+"bc" differ through the terminators.
    base::SipHasher13 a, b;
    // The streams are ab ff c ff and a ff bc ff; without the ff bytes both would be abc.
    a.write_str("ab");
    a.write_str("c");
    b.write_str("a");
    b.write_str("bc");
    EXPECT_NE(a.finish(), b.finish());
  }
  {
    base::SipHasher13 a, b;
    // Integers go in little-endian, so 0x04030201 gives 01 02 03 04. The three writes make 4 + 8 +
    // 8 = 20 bytes, the values 1 to 20.
    a.write_u32(0x04030201u);
    a.write_u64(0x0c0b0a0908070605ull);
    a.write_usize(0x14131211100f0e0dull);
    a.write_f32(1.0f);  // bits 0x3f800000
    std::string bytes;
    for (int i = 1; i <= 20; ++i) bytes.push_back(static_cast<char>(i));
    // The length is given because the literal starts with a zero byte and would otherwise be
    // empty.
    bytes += std::string("\x00\x00\x80\x3f", 4);
    b.write_bytes(bytes);
    EXPECT_EQ(a.finish(), b.finish());
  }
  {
    // finish() does not disturb the state.
    base::SipHasher13 a;
    a.write_bytes("ab");
    (void)a.finish();
    a.write_bytes("c");
    // This is the Python hash of "abc" from the table above.
    EXPECT_EQ(static_cast<int64_t>(a.finish()), -4594863902769663758ll);
  }
}

}  // namespace

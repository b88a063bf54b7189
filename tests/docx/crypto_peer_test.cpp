// An independent reader of encrypted packages (msoffcrypto-tool) opens what we encrypt. A
// missing peer fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "docx/encryption.h"
#include "peer_test_util.h"
#include "read_test_util.h"

namespace docx {
namespace {

namespace fs = std::filesystem;
using namespace peer;

void write_file(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Decrypts `in` into `out` with the password, checking the integrity HMAC.
std::pair<int, std::string> peer_decrypt(const fs::path& in, const fs::path& out,
                                         const std::string& password) {
  const std::string script =
      "import sys, msoffcrypto\n"
      "f = msoffcrypto.OfficeFile(open(sys.argv[1], 'rb'))\n"
      "f.load_key(password=sys.argv[3])\n"
      "with open(sys.argv[2], 'wb') as o:\n"
      "    f.decrypt(o, verify_integrity=True)\n";
  return run_python(in.parent_path() / "decrypt.py", script, in.string() + " " + out.string() + " '" + password + "'");
}

TEST(DocxCryptoPeer, IndependentReaderDecryptsOurFile) {
  const auto [status, out] = run(std::string(kPython) + " -c 'import msoffcrypto'");
  ASSERT_EQ(status, 0) << "msoffcrypto-tool is missing: install python3-msoffcrypto-tool "
                          "(scripts/setup)\n"
                       << out;
  TempDir dir("docx-crypto-peer");
  ASSERT_FALSE(dir.path.empty());

  // A package of several segments, so that segment IVs past the first are checked too.
  // A picture part is stored as it is: pseudo-random bytes keep the package large.
  std::string picture(20'000, '\0');
  std::uint32_t x = 12345;
  for (char& c : picture) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  const auto package = read::test::zip_of(
      {{"_rels/.rels", read::test::kPackageRels},
       {"word/document.xml", read::test::document_xml("<w:p><w:r><w:t>peer</w:t></w:r></w:p>")},
       {"word/media/image1.png", picture}});
  ASSERT_GT(package.size(), 4096u * 2);
  const std::string password = "p\xC3\xA4ss w0rd";
  auto encrypted = encrypt_docx(package, password, 100'000);
  ASSERT_TRUE(encrypted.has_value()) << encrypted.error().fmt();
  write_file(dir.path / "in.docx", *encrypted);

  const auto [ok, log] = peer_decrypt(dir.path / "in.docx", dir.path / "out.docx", password);
  ASSERT_EQ(ok, 0) << log;
  EXPECT_EQ(read_file(dir.path / "out.docx"), package);

  const auto [refused, why] = peer_decrypt(dir.path / "in.docx", dir.path / "bad.docx", "wrong");
  EXPECT_NE(refused, 0) << why;
}

}  // namespace
}  // namespace docx

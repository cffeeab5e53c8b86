/*
 * Checks how a secret is read from a file: the first line is the value, converted to UTF-8 where a
 * byte order mark announces UTF-16. Files that are open to others, empty, too large, not regular
 * or badly encoded are refused, each with its own error text. The fixture writes the files into a
 * temporary folder with the mode a case asks for.
 */
#include "api/secret_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/error_text.h"
#include "support/temp_dir.h"

namespace cirrun::api {
namespace {

using cirrun::testing::ErrorText;
using cirrun::testing::TempDir;

class SecretFileTest : public ::testing::Test {
 protected:
  // Sets the mode with chmod after writing, so the umask cannot strip the group and other bits
  // that the refusal cases depend on.
  std::string Write(const std::string& name, const std::string& content,
                    mode_t mode = 0600) {
    dir_.Write(name, content);
    const std::string path = dir_.File(name);
    ::chmod(path.c_str(), mode);
    return path;
  }

  TempDir dir_;
};

TEST_F(SecretFileTest, TheValueIsTheFirstLine) {
  struct Case {
    const char* name;
    std::string content;
    std::string want;
  };
  // The UTF-16 rows hold NUL bytes, so they pass their length; a plain literal would end at the
  // first one. In the big-endian row the surrogates D83D DE00 combine to U+1F600, four bytes in
  // UTF-8.
  const std::vector<Case> cases = {
      {"no line break", "tok-1", "tok-1"},
      {"line break", "tok-1\n", "tok-1"},
      {"CRLF", "tok-1\r\nrest\n", "tok-1"},
      {"blanks kept", " tok 1 \n", " tok 1 "},
      {"only a carriage return ends", "tok\r-1\n", "tok\r-1"},
      // As Windows editors and PowerShell save text.
      {"UTF-8 mark", "\xEF\xBB\xBFtok-1\r\n", "tok-1"},
      {"UTF-16 little-endian", std::string("\xFF\xFEt\0o\0k\0\r\0\n\0x\0", 14),
       "tok"},
      {"UTF-16 big-endian",
       std::string("\xFE\xFF\0t\0\xE9\xD8\x3D\xDE\x00", 10),
       "t\xC3\xA9\xF0\x9F\x98\x80"},
      {"a mark further on is kept", "t\xEF\xBB\xBF", "t\xEF\xBB\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto value = ReadSecretFile(Write("token", c.content));
    ASSERT_OK(value);
    EXPECT_EQ(value.value(), c.want);
  }
}

TEST_F(SecretFileTest, RefusesFilesThatAreNotSmallPrivateAndRegular) {
  // Nobody opens the writing end, so a plain blocking open for reading would hang here.
  const std::string fifo = dir_.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::mkdir(dir_.File("folder").c_str(), 0700);
  struct Case {
    const char* name;
    std::string path;
    std::string want;
  };
  // "odd" ends after one byte of a two-byte unit; "lone" ends with the high surrogate D83D and no
  // low one after it.
  const std::vector<Case> cases = {
      {"group may read", Write("shared", "tok\n", 0640),
       "must be readable by its owner only (chmod 600)"},
      {"others may read", Write("public", "tok\n", 0604),
       "must be readable by its owner only (chmod 600)"},
      {"empty", Write("empty", ""), "it is empty"},
      {"empty first line", Write("blank", "\ntok\n"), "it is empty"},
      {"only CR", Write("cr", "\r\n"), "it is empty"},
      {"too large", Write("big", std::string(kSecretFileLimit + 1, 'x')),
       "larger than 64 KiB"},
      {"a FIFO is not waited on", fifo, "not a regular file"},
      {"a folder", dir_.File("folder"), "not a regular file"},
      {"missing", dir_.File("none"), "no such file or directory"},
      {"UTF-16 cut in a unit", Write("odd", std::string("\xFF\xFEt\0o", 5)),
       "it is not well-formed UTF-16 text"},
      {"UTF-16 lone surrogate",
       Write("lone", std::string("\xFF\xFEt\0\x3D\xD8", 6)),
       "it is not well-formed UTF-16 text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorText(ReadSecretFile(c.path)), c.want);
  }
  // At the limit is still fine.
  EXPECT_OK(ReadSecretFile(Write("limit", std::string(kSecretFileLimit, 'x'))));
}

}  // namespace
}  // namespace cirrun::api

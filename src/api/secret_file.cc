// Reading a secret from a file of its own.
#include "api/secret_file.h"

#include <cerrno>
#include <memory>
#include <string_view>
#include <utility>

#include "api/small_file_open.h"
#include "common/utf16.h"

namespace cirrun::api {

namespace {

struct Closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// `bytes` (UTF-16, after its byte-order mark) as UTF-8; fails when they
// are not well formed.
Result<std::string> FromUtf16(std::string_view bytes, bool big_endian) {
  constexpr std::string_view kMalformed = "it is not well-formed UTF-16 text";
  if (bytes.size() % 2 != 0) {
    return Error(std::string(kMalformed));
  }
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(big_endian ? (first << 8) | second
                                                : (second << 8) | first);
  }
  std::string text = Utf8FromUtf16(units);
  // An unpaired surrogate became U+FFFD, which does not read back as it.
  if (Utf16FromUtf8(text) != units) {
    return Error(std::string(kMalformed));
  }
  return text;
}

// The file's text as UTF-8. Windows editors and shells save text with a
// byte-order mark, PowerShell's ">" even as UTF-16: a token saved so must
// read as the token, not as its encoding's bytes.
Result<std::string> TextOf(std::string content) {
  if (content.starts_with(kUtf8Mark)) {
    return content.substr(kUtf8Mark.size());
  }
  const bool little = content.starts_with(kUtf16LeMark);
  if (little || content.starts_with(kUtf16BeMark)) {
    return FromUtf16(std::string_view(content).substr(kUtf16LeMark.size()),
                     !little);
  }
  return content;
}

}  // namespace

Result<std::string> ReadSecretFile(const std::string& path) {
  Result<std::FILE*> opened = OpenSmallRegularFile(path, kSecretFileLimit);
  if (!opened.ok()) {
    return opened.error();
  }
  const std::unique_ptr<std::FILE, Closer> file(opened.value());
  if (Error shared = CheckOwnerOnly(file.get()); !shared.ok()) {
    return shared;
  }
  // One byte more than the limit tells a file that grew after the check.
  std::string content(kSecretFileLimit + 1, '\0');
  errno = 0;
  const size_t count =
      std::fread(content.data(), 1, content.size(), file.get());
  if (std::ferror(file.get()) != 0) {
    return Error(SystemReason(errno));
  }
  if (count > kSecretFileLimit) {
    return Error(TooLargeReason(kSecretFileLimit));
  }
  content.resize(count);
  Result<std::string> text = TextOf(std::move(content));
  if (!text.ok()) {
    return text.error();
  }
  std::string value = text.value().substr(0, text.value().find('\n'));
  if (value.ends_with('\r')) {
    value.pop_back();
  }
  if (value.empty()) {
    return Error("it is empty");
  }
  return value;
}

}  // namespace cirrun::api

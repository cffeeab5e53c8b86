// Starts a program with arguments that only the wide API can carry, for the
// end-to-end tests of the Windows build: each "\uXXXX" in an argument
// becomes that UTF-16 code unit, a lone surrogate included.
// Usage: wide_launch PROGRAM [ARGUMENT...]; exits with the program's status,
// or 2 when it cannot be started.
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <string>

namespace {

std::wstring Unescaped(std::wstring_view text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    const std::wstring_view rest = text.substr(i);
    if (rest.size() >= 6 && rest.starts_with(L"\\u") &&
        std::iswxdigit(rest[2]) && std::iswxdigit(rest[3]) &&
        std::iswxdigit(rest[4]) && std::iswxdigit(rest[5])) {
      out += static_cast<wchar_t>(
          std::wcstoul(std::wstring(rest.substr(2, 4)).c_str(), nullptr, 16));
      i += 5;
    } else {
      out += text[i];
    }
  }
  return out;
}

// `argument` as the C runtime splits a command line back into arguments.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == argument.npos) {
    return argument;
  }
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    return 2;
  }
  std::wstring line = Quoted(argv[1]);
  for (int i = 2; i < argc; ++i) {
    line += L' ' + Quoted(Unescaped(argv[i]));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(argv[1], line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     nullptr, &startup, &process) == 0) {
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 2;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

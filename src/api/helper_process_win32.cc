// Running a helper program on Windows: a UTF-16 command line, and a job
// object that holds every process the helper starts, so that a time-out
// ends them all.
#include <windows.h>

#include <atomic>
#include <memory>
#include <thread>

#include "api/helper_process.h"
#include "api/windows_command_line.h"
#include "common/wide_text_win32.h"

namespace cirrun::api {

namespace {

using Clock = std::chrono::steady_clock;

struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
      CloseHandle(handle);
    }
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::string LastErrorReason() {
  const DWORD code = GetLastError();
  std::string reason = SystemMessageText(code);
  if (reason.empty()) {
    return "error " + std::to_string(code);
  }
  if (reason[0] >= 'A' && reason[0] <= 'Z') {
    reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  }
  return reason;
}

std::string CmdExePath() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return "C:\\Windows\\System32\\cmd.exe";
  }
  return Utf8FromWide(std::wstring_view(folder, length)) + "\\cmd.exe";
}

// An inheritable copy of `handle`, or nothing when there is none to give.
Handle InheritableCopy(HANDLE handle) {
  HANDLE copy = nullptr;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy,
                       0, TRUE, DUPLICATE_SAME_ACCESS)) {
    return Handle(nullptr);
  }
  return Handle(copy);
}

// Reads the helper's output on a thread of its own (an anonymous pipe cannot
// be waited on with a time limit); `full` is signalled once the output grows
// past the limit.
class OutputReader {
 public:
  OutputReader(HANDLE pipe, size_t limit)
      : full_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        thread_([this, pipe, limit] { Read(pipe, limit); }) {}
  ~OutputReader() { Join(); }
  OutputReader(const OutputReader&) = delete;
  OutputReader& operator=(const OutputReader&) = delete;

  HANDLE full() const { return full_.get(); }
  void Join() {
    if (thread_.joinable()) {
      thread_.join();
    }
  }
  std::string& output() { return output_; }

 private:
  void Read(HANDLE pipe, size_t limit) {
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &count, nullptr) &&
           count > 0) {
      output_.append(buffer, count);
      if (output_.size() > limit) {
        SetEvent(full_.get());
        return;
      }
    }
  }

  Handle full_;
  std::string output_;
  std::thread thread_;
};

}  // namespace

Result<HelperRun> RunHelper(const std::vector<std::string>& words,
                            std::chrono::milliseconds limit,
                            size_t output_limit) {
  Result<WindowsCommand> command = WindowsCommandLine(words, CmdExePath());
  if (!command.ok()) {
    return command.error();
  }
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_raw = nullptr;
  HANDLE write_raw = nullptr;
  if (!CreatePipe(&read_raw, &write_raw, &inherit, 0)) {
    return Error(LastErrorReason());
  }
  Handle read_end(read_raw);
  Handle write_end(write_raw);
  SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0);
  Handle null_input(CreateFileW(L"NUL", GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                OPEN_EXISTING, 0, nullptr));
  Handle error_output = InheritableCopy(GetStdHandle(STD_ERROR_HANDLE));

  Handle job(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION job_limits{};
  job_limits.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job) {
    SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation,
                            &job_limits, sizeof job_limits);
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_input.get();
  startup.hStdOutput = write_end.get();
  startup.hStdError = error_output.get();
  std::wstring application = WideFromUtf8(command.value().application);
  std::wstring line = WideFromUtf8(command.value().line);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application.empty() ? nullptr : application.c_str(),
                      line.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, nullptr,
                      nullptr, &startup, &process)) {
    return Error(LastErrorReason());
  }
  Handle process_handle(process.hProcess);
  Handle thread_handle(process.hThread);
  // Outside a job (one that allows no nested job, say) only the helper
  // itself can be ended.
  const bool in_job =
      job && AssignProcessToJobObject(job.get(), process_handle.get());
  ResumeThread(thread_handle.get());
  write_end.reset();
  null_input.reset();
  error_output.reset();

  HelperRun run;
  OutputReader reader(read_end.get(), output_limit);
  const HANDLE waited[] = {process_handle.get(), reader.full()};
  const DWORD wait_ms = static_cast<DWORD>(limit.count());
  const DWORD woke = WaitForMultipleObjects(2, waited, FALSE, wait_ms);
  if (woke == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process_handle.get(), &code);
    run.exit_status = static_cast<int>(code);
  } else {
    run.end = woke == WAIT_OBJECT_0 + 1 ? HelperRun::End::kTooMuchOutput
                                        : HelperRun::End::kTimedOut;
  }
  // Whatever the helper left running holds the pipe open; ending it ends
  // the reading. After a normal end that is only what it left behind.
  if (in_job) {
    TerminateJobObject(job.get(), 1);
  } else if (run.end != HelperRun::End::kExited) {
    TerminateProcess(process_handle.get(), 1);
  }
  reader.Join();
  run.output = std::move(reader.output());
  return run;
}

}  // namespace cirrun::api

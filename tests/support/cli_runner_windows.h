// The command-line runner on Windows (see cli_runner.h): CreateProcessW with the standard
// handles and the numbered descriptors the C runtime hands on, TerminateProcess at the time
// limit. Included by cli_runner.h only.
#pragma once
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string_view>

namespace kestrel::test {

namespace cli_detail {

// An argument as a Windows user types it: UTF-8, or, for bytes that are not UTF-8, the ANSI
// code page (a command line is UTF-16 and cannot carry other bytes).
inline std::wstring wide(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int length = static_cast<int>(bytes.size());
  UINT code_page = CP_UTF8;
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
  if (n <= 0) {
    code_page = CP_ACP;
    n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
  }
  std::wstring text(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), length, text.data(), n);
  return text;
}

// One argument as CommandLineToArgvW and the C runtime split it back: in quotes, each quote
// escaped, and the backslashes before a quote (or before the closing one) doubled.
inline std::wstring quoted(const std::wstring& argument) {
  std::wstring text = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    text += c;
  }
  text.append(2 * backslashes, L'\\');
  return text + L"\"";
}

// Handles made here are inherited by the program.
inline SECURITY_ATTRIBUTES* inherited() {
  static SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return &attributes;
}

// A temporary file holding bytes, positioned at its start; it goes when its last handle
// closes.
inline HANDLE temporary_file(std::string_view bytes) {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"kcl", 0, name) == 0)
    return INVALID_HANDLE_VALUE;
  const HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  inherited(), CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  DWORD written = 0;
  if (!bytes.empty()) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  return file;
}

inline std::string read_from_start(HANDLE file) {
  std::string bytes;
  if (file == INVALID_HANDLE_VALUE || SetFilePointer(file, 0, nullptr, FILE_BEGIN) != 0) return bytes;
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
  return bytes;
}

// The test's environment with the given "NAME=value" entries in place of its own, as the
// block CreateProcessW takes (names compare without regard to case, as Windows' do).
inline std::wstring environment_block(const std::vector<std::string>& changes) {
  const auto name_of = [](std::wstring_view entry) {
    std::wstring name(entry.substr(0, entry.find(L'=', 1)));
    CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    return name;
  };
  std::vector<std::wstring> replacing;
  for (const std::string& change : changes) replacing.push_back(wide(change));
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; entry != nullptr && *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    bool replaced = false;
    for (const std::wstring& change : replacing) replaced = replaced || name_of(entry) == name_of(change);
    if (!replaced) block.append(entry).push_back(L'\0');
  }
  if (strings != nullptr) FreeEnvironmentStringsW(strings);
  for (const std::wstring& change : replacing) block.append(change).push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

// The C runtime's table of inherited descriptors (STARTUPINFO's lpReserved2): their count,
// one flag byte each, then one handle each, unaligned. The program's C runtime opens each
// listed handle on its own number, in binary mode. The standard three are left out, so that
// the program finds them as any program started from a shell does (in text mode, until it
// says otherwise).
inline std::vector<BYTE> descriptor_table(const std::map<int, HANDLE>& handles) {
  constexpr BYTE kOpen = 0x01;
  const int count = handles.empty() ? 0 : handles.rbegin()->first + 1;
  std::vector<BYTE> table(sizeof(int) + static_cast<std::size_t>(count) * (1 + sizeof(HANDLE)));
  std::memcpy(table.data(), &count, sizeof count);
  for (int number = 0; number < count; ++number) {
    const auto found = handles.find(number);
    const HANDLE handle = found != handles.end() ? found->second : INVALID_HANDLE_VALUE;
    table[sizeof(int) + static_cast<std::size_t>(number)] = found != handles.end() ? kOpen : 0;
    std::memcpy(table.data() + sizeof(int) + static_cast<std::size_t>(count) +
                    static_cast<std::size_t>(number) * sizeof(HANDLE),
                &handle, sizeof handle);
  }
  return table;
}

// Fills status and signal from a process that has ended. An exit by an exception (an access
// violation, Ctrl-C) shows as its status in signal, as a signal would on POSIX.
inline void ended(HANDLE process, CliResult& result) {
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  if ((code & 0xC0000000u) == 0xC0000000u) result.signal = static_cast<int>(code);
  else result.status = static_cast<int>(code);
}

}  // namespace cli_detail

// The program, started by the constructor. wait() collects it; a process not waited for is
// ended and collected by the destructor.
class CliProcess {
 public:
  explicit CliProcess(const std::vector<std::string>& arguments, const CliOptions& options = {})
      : time_limit_(options.time_limit) {
    using namespace cli_detail;
    out_ = temporary_file({});
    err_ = temporary_file({});
    HANDLE input = INVALID_HANDLE_VALUE;
    if (!options.input_file.empty())
      input = CreateFileW(options.input_file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, inherited(),
                          OPEN_EXISTING, 0, nullptr);
    else if (!options.input.empty())
      input = temporary_file(options.input);
    else
      input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, inherited(), OPEN_EXISTING, 0,
                          nullptr);
    std::map<int, HANDLE> handles;
    for (const auto& [number, bytes] : options.descriptors) handles[number] = temporary_file(bytes);
    bool ready = input != INVALID_HANDLE_VALUE && out_ != INVALID_HANDLE_VALUE && err_ != INVALID_HANDLE_VALUE;
    for (const auto& [number, handle] : handles) ready = ready && handle != INVALID_HANDLE_VALUE;

    std::wstring command_line = quoted(wide(KESTREL_CLI_PATH));
    for (const std::string& argument : arguments) command_line += L" " + quoted(wide(argument));
    std::wstring environment = environment_block(options.environment);
    std::vector<BYTE> table = descriptor_table(handles);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = out_;
    startup.hStdError = err_;
    if (!handles.empty()) {
      startup.cbReserved2 = static_cast<WORD>(table.size());
      startup.lpReserved2 = table.data();
    }
    const std::wstring folder = options.folder.native();
    PROCESS_INFORMATION started{};
    // No console: like a process in a session of its own, it has no terminal to ask.
    if (ready && CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                                CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS, environment.data(),
                                folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
      process_ = started.hProcess;
      pid_ = static_cast<int>(started.dwProcessId);
      CloseHandle(started.hThread);
    }
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    for (const auto& [number, handle] : handles)
      if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }

  ~CliProcess() {
    if (process_ != nullptr) {
      if (!collected_) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, INFINITE);
      }
      CloseHandle(process_);
    }
    if (out_ != INVALID_HANDLE_VALUE) CloseHandle(out_);
    if (err_ != INVALID_HANDLE_VALUE) CloseHandle(err_);
  }

  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  int pid() const noexcept { return pid_; }
  // Ends the program at once, as SIGKILL does.
  void kill() const {
    if (process_ != nullptr && !collected_) TerminateProcess(process_, 1);
  }

  // Waits for the end (ending the program at the time limit, if there is one).
  CliResult wait() {
    CliResult result;
    if (process_ == nullptr || collected_) return result;
    const DWORD limit = time_limit_ ? static_cast<DWORD>(time_limit_->count()) : INFINITE;
    if (WaitForSingleObject(process_, limit) == WAIT_TIMEOUT) {
      TerminateProcess(process_, 1);
      WaitForSingleObject(process_, INFINITE);
      result.timed_out = true;
    } else {
      cli_detail::ended(process_, result);
    }
    collected_ = true;
    result.out = cli_detail::read_from_start(out_);
    result.err = cli_detail::read_from_start(err_);
    return result;
  }

 private:
  std::optional<std::chrono::milliseconds> time_limit_;
  HANDLE out_ = INVALID_HANDLE_VALUE;
  HANDLE err_ = INVALID_HANDLE_VALUE;
  HANDLE process_ = nullptr;
  int pid_ = -1;
  bool collected_ = false;
};

inline CliResult run_cli(const std::vector<std::string>& arguments, const CliOptions& options = {}) {
  return CliProcess(arguments, options).wait();
}

}  // namespace kestrel::test

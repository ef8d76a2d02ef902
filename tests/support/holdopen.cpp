// lok_holdopen FILE COMMAND-LINE...: holds FILE open for writing and shares it with no one, as
// a spreadsheet holds the file it shows, while COMMAND-LINE runs (in the current folder); ends
// with its exit code. For the Windows build under Wine.
#include <windows.h>

#include <string>

int main() {
    int count = 0;
    wchar_t **args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count < 3)
        return 2;
    const HANDLE held = CreateFileW(args[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE)
        return 2;
    std::wstring command;
    for (int i = 2; i < count; ++i)
        command += (i > 2 ? L" \"" : L"\"") + std::wstring(args[i]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        return 2;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 2;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(held);
    return int(code);
}

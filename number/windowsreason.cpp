// The reason Windows gives for one of its error codes, in the user's language.
#include "windowsreason.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace text {

#ifdef _WIN32
std::string windowsReason(unsigned long code) {
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION)
        return "Die Datei wird von einem anderen Programm verwendet";
    wchar_t *wide = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&wide), 0, nullptr);
    std::string reason;
    if (length > 0) {
        const int size =
            WideCharToMultiByte(CP_UTF8, 0, wide, int(length), nullptr, 0, nullptr, nullptr);
        reason.resize(std::size_t(size));
        WideCharToMultiByte(CP_UTF8, 0, wide, int(length), reason.data(), size, nullptr, nullptr);
    }
    LocalFree(wide);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.'))
        reason.pop_back();
    if (reason.empty())
        reason = "Windows-Fehler " + std::to_string(code);
    return reason;
}
#else
std::string windowsReason(unsigned long) {
    return {};
}
#endif

} // namespace text

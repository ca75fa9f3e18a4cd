/*
 * Converts text between UTF-8 and UTF-16, measuring the result with a first call and filling it
 * with a second, and turns a system error code into one trimmed line. Folder separators pass
 * through unchanged.
 */
#include "files/windows/WidePath.h"

#include <windows.h>

namespace tc {

std::wstring widePath(const std::string& utf8) {
    // The converter refuses a length of zero, so empty text is answered here.
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

std::string narrowPath(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::string systemErrorText(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT),
                                   reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The system allocated this buffer, hence the LocalFree below; a code without a message is
    // given by number.
    std::string said = n ? narrowPath(std::wstring(text, n)) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    // "Access is denied.\r\n" becomes "Access is denied".
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' ' || said.back() == '.'))
        said.pop_back();
    return said;
}

}  // namespace tc

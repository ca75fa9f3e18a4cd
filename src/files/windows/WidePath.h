// The program keeps paths as UTF-8 with '/' between folders; Windows takes them as UTF-16.
// Every call of the system's file functions goes through these two.
#pragma once

#include <string>

namespace tc {

std::wstring widePath(const std::string& utf8);
std::string narrowPath(const std::wstring& wide);
// The system's words for an error code (GetLastError), one line.
std::string systemErrorText(unsigned long code);

}  // namespace tc

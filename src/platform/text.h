#pragma once
// 8-bit document texts (UTF-8 where valid, else code page 1252) as Qt strings, with the
// plain text helpers of platform/plaintext.h.
#include "platform/plaintext.h"

#include <QString>
#include <string>
#include <string_view>

namespace plat {

// Shown document texts (titles, headers, features, file names, messages that quote them):
// UTF-8 when the bytes are valid UTF-8, else code page 1252. Every 8-bit text that reaches
// the screen goes through fromDocText, and every typed text comes back through toDocText:
// ASCII as it is, anything else as UTF-8, which fromDocText reads back unchanged.
QString fromDocText(std::string_view s);
std::string toDocText(const QString& s);

// The strict code page for formats that declare it (RTF's \ansicpg1252).
QString fromCp1252(std::string_view s);
std::string toCp1252(const QString& s);   // characters outside cp1252 become '?'
bool fitsCp1252(const QString& s);        // toCp1252 would lose nothing

}  // namespace plat

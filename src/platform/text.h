#pragma once
// 8-bit document texts (UTF-8 where valid, else code page 1252) and the helpers that Windows-era code
// leaned on: 1-based positions, lenient number parsing, format pictures.
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Shown document texts (titles, headers, features, file names, messages that quote them):
// UTF-8 when the bytes are valid UTF-8, else code page 1252. Every 8-bit text that reaches
// the screen goes through fromDocText, and every typed text comes back through toDocText:
// ASCII as it is, anything else as UTF-8, which fromDocText reads back unchanged.
QString fromDocText(std::string_view s);
std::string toDocText(const QString& s);

// True when the bytes are valid UTF-8 holding at least one character beyond ASCII.
bool isUtf8Text(std::string_view bytes);

// The strict code page for formats that declare it (RTF's \ansicpg1252).
QString fromCp1252(std::string_view s);
std::string toCp1252(const QString& s);   // characters outside cp1252 become '?'
bool fitsCp1252(const QString& s);        // toCp1252 would lose nothing

std::string upper(std::string_view s);    // ASCII letters only, like the run time's UpperCase
std::string lower(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);
bool startsWith(std::string_view s, std::string_view prefix);
std::string trim(std::string_view s);     // blanks and control characters at both ends

// Integer parsing as the class library did it: optional sign, decimal, "$" or "0x" hex,
// no blanks allowed; nullopt when the text is not an integer or overflows 32 bits.
std::optional<int> parseInt(std::string_view s);
int strToIntDef(std::string_view s, int def);
std::optional<double> parseDouble(std::string_view s, char decimalSeparator = '.');

// "#,###' KB'", "0.0000", "0.00%"-style pictures: digits placeholders '0' and '#', ',' for
// thousands grouping, '.' for the decimal point, quoted literals copied.
std::string formatFloat(std::string_view picture, double value, char decimalSeparator = '.',
                        char thousandSeparator = ',');

std::string toString(long long v);

}  // namespace plat

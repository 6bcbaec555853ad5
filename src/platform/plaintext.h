#pragma once
// The text helpers that Windows-era code leaned on, without Qt: 1-based positions, lenient
// number parsing, format pictures. platform/text.h adds the document texts in Qt strings.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// True when the bytes are valid UTF-8 holding at least one character beyond ASCII.
bool isUtf8Text(std::string_view bytes);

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

/*
 * Converts between hex text and bytes, so that frames can be written and compared as readable
 * strings; Hex also accepts what ToHex returns.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace codectest {

// "0055 00BE 0004" -> bytes 00 55 00 BE 00 04; blanks are ignored.
inline std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string digits;
    for (char c : text) {
        if (c != ' ') {
            digits += c;
        }
    }
    // Takes two digits a byte; an odd last digit is dropped, and empty text gives no bytes.
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Bytes as "00 55 00 BE" for readable failure messages.
inline std::string ToHex(const uint8_t* bytes, size_t count) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // Blanks go between bytes only, so texts compare without a trailing one.
        if (i > 0) {
            text += ' ';
        }
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace codectest

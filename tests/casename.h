#pragma once

// Names for the cases of a parameterised test, made from the words that describe them:
// "TCP server refuses" becomes the case "TcpServerRefuses", so that a failure, a listing
// and `ctest -R` all name the case and not its bytes.

#include <cctype>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

// The words of text as one identifier in UpperCamel, letters and digits only.
inline std::string CaseIdentifier(std::string_view text) {
    std::string name;
    bool wordStart = true;
    bool afterUpper = false; // the character before, as written, was a capital
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) == 0) {
            wordStart = true;
            afterUpper = false;
            continue;
        }
        const bool upper = std::isupper(u) != 0;
        // A word's first letter up, the rest of a run of capitals down ("TCP" -> "Tcp").
        name += static_cast<char>(wordStart ? std::toupper(u) : afterUpper ? std::tolower(u) : c);
        wordStart = false;
        afterUpper = upper;
    }
    return name.empty() ? std::string("Case") : name;
}

// For INSTANTIATE_TEST_SUITE_P over a table whose rows describe themselves in `what`.
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return CaseIdentifier(info.param.what);
}

/*
 * Takes one line from std::cin and drops a trailing carriage return, which std::getline leaves on
 * CR LF input.
 */
#include "calibration/secretline.h"

#include <iostream>
#include <string>

namespace calibration {

QString ReadInputLine() {
    std::string line;
    if (!std::getline(std::cin, line)) {
        return {};
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // An empty line gives an empty string, not the null one that marks the end of the input.
    return QString::fromStdString(line);
}

} // namespace calibration

/*
 * Recognises the spellings of a serial port name and brings them to one form. Two anchored
 * patterns that ignore case decide what a text is: ComName for COM ports, AdapterKey for USB
 * adapters. NormalisedComName tries a bare number, then a COM name, then an adapter key, and
 * otherwise hands back the trimmed text. Nothing is kept between calls but the two patterns, each
 * built on first use.
 */
#include "link/comports.h"

#include <QRegularExpression>

inline namespace pelko {
namespace link {

namespace {

const QRegularExpression& ComName() {
    // "\\.\COM12" is how a program must name ports above COM9 to the system.
    static const QRegularExpression name(QStringLiteral(R"(^(?:\\\\\.\\)?COM([1-9][0-9]{0,4})$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return name;
}

const QRegularExpression& AdapterKey() {
    static const QRegularExpression key(
        QStringLiteral(R"(^USB\\VID_([0-9A-F]{4})&PID_([0-9A-F]{4})\\(.+)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return key;
}

} // namespace

int ComPortNumber(const QString& name) {
    const auto match = ComName().match(name);
    if (!match.hasMatch()) {
        return 0;
    }
    // Five digits can reach 99999, so the pattern alone does not bound the number: "COM70000"
    // matches but gives 0.
    const int number = match.captured(1).toInt();
    return number <= 65535 ? number : 0;
}

QString UsbAdapterKey(uint16_t vendor, uint16_t product, const QString& serial) {
    const QString number = serial.trimmed();
    if (number.isEmpty()) {
        return {};
    }
    const auto hex = [](uint16_t value) {
        return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
    };
    // The three-argument arg() substitutes in one pass, so a serial number that itself contains
    // "%1" stays intact.
    return QStringLiteral("USB\\VID_%1&PID_%2\\%3").arg(hex(vendor), hex(product), number);
}

bool ParseUsbAdapterKey(const QString& key, UsbAdapter* adapter) {
    const auto match = AdapterKey().match(key);
    if (!match.hasMatch()) {
        return false;
    }
    adapter->vendor = static_cast<uint16_t>(match.captured(1).toUInt(nullptr, 16));
    adapter->product = static_cast<uint16_t>(match.captured(2).toUInt(nullptr, 16));
    adapter->serial = match.captured(3);
    return true;
}

QString NormalisedComName(const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        return {};
    }
    bool isNumber = false;
    // "003" becomes COM3 here, whereas "COM003" fails ComName's no-leading-zero rule and is
    // returned as typed.
    const int bare = name.toInt(&isNumber);
    if (isNumber && bare >= 1 && bare <= 65535) {
        return QStringLiteral("COM%1").arg(bare);
    }
    if (const int number = ComPortNumber(name); number > 0) {
        return QStringLiteral("COM%1").arg(number);
    }
    UsbAdapter adapter;
    if (ParseUsbAdapterKey(name, &adapter)) {
        return UsbAdapterKey(adapter.vendor, adapter.product, adapter.serial);
    }
    return name;
}

} // namespace link
} // namespace pelko

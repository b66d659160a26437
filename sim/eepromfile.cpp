/*
 * Turns the sensor's stored memory into a text image and back, and reads and writes that image as
 * a file. Saving encodes all six sections and hands the bytes to the whole-file writer; loading
 * reads the file and passes it to the decoder. The decoder fills a private copy and assigns it to
 * the caller's memory only after every section has been seen exactly once. Errors travel as text,
 * and an empty text means success.
 */
#include "sim/eepromfile.h"

#include "params/wholefile.h"

#include <QFile>
#include <QList>

namespace sim {

namespace {

// Compared with the whole first line when decoding, so changing it makes all images saved before
// unreadable.
constexpr const char* MAGIC = "pelko-sim-eeprom 1";

// Writes the name and then each word after one blank; a baudIndex of 3 gives "baud 3".
template <typename Words> void AppendLine(QByteArray& out, const char* name, const Words& words) {
    out += name;
    for (auto w : words) {
        out += ' ';
        out += QByteArray::number(w);
    }
    out += '\n';
}

// Words of one section, exactly `count` of them, each 0..65535.
bool ReadWords(const QList<QByteArray>& fields, int count, QList<uint16_t>* words) {
    // The extra field is the section name itself.
    if (fields.size() != count + 1)
        return false;
    words->clear();
    for (int i = 1; i < fields.size(); ++i) {
        bool ok = false;
        const uint v = fields[i].toUInt(&ok);
        if (!ok || v > 65535)
            return false;
        words->append(uint16_t(v));
    }
    return true;
}

// Needs at least target.size() words. The decoder meets this by having ReadWords check the count
// first.
template <typename Array> void CopyWords(const QList<uint16_t>& words, Array& target) {
    for (size_t i = 0; i < target.size(); ++i)
        target[i] = words[qsizetype(i)];
}

} // namespace

QByteArray EncodeEeprom(const SensorMemory& m) {
    QByteArray out = QByteArray(MAGIC) + '\n';
    AppendLine(out, "para", m.para);
    AppendLine(out, "teach", m.teach);
    AppendLine(out, "calib", std::array<uint16_t, 3>{m.calibPower, m.calibDir, m.calibRef});
    AppendLine(out, "baud", std::array<uint16_t, 1>{m.baudIndex});
    AppendLine(out, "other", m.tableOther);
    AppendLine(out, "factory", m.tableFactory);
    return out;
}

// Sections may come in any order. On an error *memory is not touched.
QString DecodeEeprom(const QByteArray& text, SensorMemory* memory) {
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != MAGIC)
        return QStringLiteral("not an EEPROM image (first line is not \"%1\")")
            .arg(QLatin1String(MAGIC));
    // Starts from the caller's memory, so members that the image does not hold keep their values.
    SensorMemory m = *memory;
    unsigned seen = 0; // one bit per section, so a repeated line cannot stand in for another
    for (int i = 1; i < lines.size(); ++i) {
        // A blank line gives one empty field, so first() is valid; the text after the image's last
        // newline is skipped this way.
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        const QByteArray name = fields.first();
        if (name.isEmpty())
            continue;
        QList<uint16_t> w;
        bool ok = false;
        unsigned bit = 0;
        // ok becomes true only if the name matches and its words are good. A known name with bad
        // words matches no later branch either, so it ends up with ok false, just like an unknown
        // name.
        if (name == "para" && (ok = ReadWords(fields, PARA_COUNT, &w))) {
            CopyWords(w, m.para);
            bit = 1;
        } else if (name == "teach" && (ok = ReadWords(fields, TEACH_WORDS, &w))) {
            CopyWords(w, m.teach);
            bit = 2;
        } else if (name == "calib" && (ok = ReadWords(fields, 3, &w))) {
            m.calibPower = w[0];
            m.calibDir = w[1];
            m.calibRef = w[2];
            bit = 4;
        } else if (name == "baud" && (ok = ReadWords(fields, 1, &w))) {
            m.baudIndex = w[0];
            bit = 8;
        } else if (name == "other" && (ok = ReadWords(fields, TABLE_ENTRIES, &w))) {
            CopyWords(w, m.tableOther);
            bit = 16;
        } else if (name == "factory" && (ok = ReadWords(fields, TABLE_ENTRIES, &w))) {
            CopyWords(w, m.tableFactory);
            bit = 32;
        }
        if (!ok || (seen & bit))
            return QStringLiteral("line %1 (\"%2\") is damaged or repeated")
                .arg(i + 1)
                .arg(QString::fromLatin1(name.left(20)));
        seen |= bit;
    }
    // 63 is 1+2+4+8+16+32, all six sections. Without "calib" the sum is 59 and the image is
    // refused.
    if (seen != 63)
        return QStringLiteral("image is incomplete");
    *memory = m;
    return {};
}

QString LoadEepromFile(const QString& path, SensorMemory* memory, bool* exists) {
    QFile file(path);
    *exists = file.exists();
    // No file is not an error; memory stays as the caller set it up.
    if (!*exists)
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    // An image is about 14 kB; anything far larger is not ours.
    const QByteArray text = file.read(1 << 20);
    const QString error = DecodeEeprom(text, memory);
    return error.isEmpty() ? QString() : QStringLiteral("%1: %2").arg(path, error);
}

QString SaveEepromFile(const QString& path, const SensorMemory& memory) {
    QString error;
    if (!params::WriteWholeFile(path, EncodeEeprom(memory), &error))
        return QStringLiteral("cannot write %1: %2").arg(path, error);
    return {};
}

} // namespace sim

/*
 * Holds the shared state of the displayed values and turns a state into wording and colours. Apart
 * from the reset, the functions only read what they are given: the caller passes the state, and
 * for the notice also the present time. The switches on ValuesShown must be extended together when
 * a state is added, or the texts and colours disagree.
 */
#include "panels/valuestate.h"

#include <algorithm>

namespace panels {

ValueState valueState;

void ResetValueState() {
    valueState = ValueState{};
}

namespace {
// A time not yet set shows as dashes, so the sentence around it stays whole.
QString Clock(const QDateTime& t) {
    return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("--:--:--");
}
} // namespace

QString ValueStateText(const ValueState& s) {
    switch (s.shown) {
    case ValuesShown::None:
        return QStringLiteral("NO VALUES YET");
    case ValuesShown::Live:
        if (s.atLimit.isEmpty()) {
            return QStringLiteral("LIVE");
        }
        // A comma means several names: "CH_DIR" gives "AT ITS LIMIT", "CH_REF, CH_DIR" gives "AT
        // THEIR LIMIT".
        return s.atLimit.contains(u',')
                   ? QStringLiteral("LIVE - %1 AT THEIR LIMIT 4095").arg(s.atLimit)
                   : QStringLiteral("LIVE - %1 AT ITS LIMIT 4095").arg(s.atLimit);
    case ValuesShown::Stopped:
        return QStringLiteral("STOPPED - LAST VALUES %1").arg(Clock(s.lastFrame));
    case ValuesShown::NotCurrent:
        return s.reason.isEmpty()
                   ? QStringLiteral("NOT CURRENT SINCE %1").arg(Clock(s.since))
                   : QStringLiteral("NOT CURRENT SINCE %1 - %2").arg(Clock(s.since), s.reason);
    }
    return {};
}

int ValueStateBackground(ValuesShown shown) {
    switch (shown) {
    case ValuesShown::Live:
        return 0x2E7D32;
    case ValuesShown::Stopped:
        return 0xF2C200;
    case ValuesShown::NotCurrent:
        return 0xD00000;
    case ValuesShown::None:
        break;
    }
    return 0x8A8F96;
}

int ValueStateInk(ValuesShown shown) {
    // Black on the amber of Stopped, white on the other backgrounds.
    return shown == ValuesShown::Stopped ? 0x000000 : 0xFFFFFF;
}

QString ValueStateCaption(const ValueState& s) {
    switch (s.shown) {
    case ValuesShown::None:
        return QStringLiteral("NO VALUES YET");
    case ValuesShown::Stopped:
        return QStringLiteral("STOPPED %1").arg(Clock(s.lastFrame));
    case ValuesShown::NotCurrent:
        return QStringLiteral("NOT CURRENT");
    case ValuesShown::Live:
        break;
    }
    return {};
}

QString StaleValuesNotice(const ValueState& s, const QDateTime& now) {
    if (s.shown == ValuesShown::Live) {
        return {};
    }
    // Decided by the missing time, not by the state, so NotCurrent before a first frame also gets
    // this text and its reason is left out.
    if (!s.lastFrame.isValid()) {
        return QStringLiteral("No values have been received yet: the line holds zeros.\n"
                              "Press GO for current values.");
    }
    // A clock set back would make the age negative. From 14:03:07 to 14:03:19 gives 12, but to
    // 14:03:00 gives -7, shown as 0.
    const qint64 ago = std::max<qint64>(0, s.lastFrame.secsTo(now));
    QString text = QStringLiteral("The line holds the values received at %1 (%2 s ago): ")
                       .arg(Clock(s.lastFrame))
                       .arg(ago);
    if (s.shown == ValuesShown::NotCurrent && !s.reason.isEmpty()) {
        text += QStringLiteral("they are not current (%1).").arg(s.reason);
    } else {
        text += QStringLiteral("no values are coming in now.");
    }
    return text + QStringLiteral("\nPress GO for current values.");
}

} // namespace panels

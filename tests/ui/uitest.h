#pragma once

// What the widget tests share: the fixture panel file, a clean layer for every test, and
// callbacks that record what reaches them (and can be given work to do).

#include "ui/callbacks.h"
#include "ui/userint.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace uitest {

inline QString FixtureFile() {
    return QStringLiteral(PELKO_UI_FIXTURE_DIR "/fixture.uir");
}

// Panel resources and control numbers of tests/ui/fixture.uir.
namespace MAINF {
constexpr int Resource = 1;
enum : int {
    ButtonGo = 1,
    ButtonStop,
    SelectRAM,
    EditNo,
    EditTrigger,
    StringName,
    DispGF,
    RadioInc,
    LedTrig,
    Banner,
    ButtonUnbound,
    DispRecFile,
    SlidePower,
    BarChRef,
    DispStatus,
    Logo,
    Header,
    EditGrid,
    ButtonDimmed,
    StringPlain
};
} // namespace MAINF
namespace CHILDF {
constexpr int Resource = 2;
enum : int { TeachTable = 1, ButtonChild };
} // namespace CHILDF
namespace CHARTF {
constexpr int Resource = 3;
enum : int { GraphNorm = 1, GraphCalib, GraphMarks };
} // namespace CHARTF
namespace SCALEF {
constexpr int Resource = 5;
enum : int { DispBig = 1, Caption };
} // namespace SCALEF
namespace POPUPF {
constexpr int Resource = 4;
constexpr int StringEnterPW = 3;
} // namespace POPUPF

// One call of a callback as it arrived.
struct Call {
    QString callback;
    int panel, control, event, data1, data2;
};

// Every call to the callbacks registered by Recorder, in order; and work a test wants a
// callback to do when it is called (by callback name).
struct CallLog {
    QList<Call> calls;
    std::map<QString, std::function<void(const Call&)>> work;
    // The event codes that reached the callback of one control, in order.
    QList<int> Events(int panel, int control) const;
};
CallLog& Log();

// Registers the fixture's callback names with recording functions.
void RegisterRecorders();

// Starts every test from a clean layer: no panels, no callbacks, no contracts.
class UiTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Loads a fixture panel (top level unless parent is given) and shows it.
    int Load(int resource, int parent = 0, bool show = true);
    // Handles pending events, including the queued deliveries to callbacks.
    static void Flush();
};

} // namespace uitest

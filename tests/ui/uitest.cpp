/*
 * Records what user-interface callbacks receive, so that tests can load a fixture panel and check
 * the calls. Setting up a test empties the library's state and the shared log, then registers a
 * recording function under each callback name. Such a function appends its call to the log and
 * runs any work the test stored for that name.
 */
#include "uitest.h"

#include "ui/eventwait.h"

#include <QApplication>
#include <QEvent>

namespace uitest {

CallLog& Log() {
    static CallLog log;
    return log;
}

QList<int> CallLog::Events(int panel, int control) const {
    QList<int> events;
    for (const Call& c : calls) {
        if (c.panel == panel && c.control == control) {
            events.append(c.event);
        }
    }
    return events;
}

namespace {

// One recording function per callback name: a plain function pointer cannot carry its
// name, so each is stamped out from the template.
template <int N> int Record(int panel, int control, int event, void*, int data1, int data2);

constexpr const char* kNames[] = {
    "CBF_MAINF",  "CBF_ButtonGo",    "CBF_ButtonStop", "CBF_Select", "CBF_EditNo",   "CBF_Ring",
    "CBF_String", "CBF_Disp",        "CBF_Check",      "CBF_Slide",  "CBF_EditGrid", "CBF_CHILDF",
    "CBF_Table",  "CBF_ButtonChild", "CBF_Chart",      "CBF_POPUPF", "CBF_PW"};

template <int N> int Record(int panel, int control, int event, void*, int data1, int data2) {
    const Call call{QString::fromLatin1(kNames[N]), panel, control, event, data1, data2};
    // Logged before the work runs, so calls caused by the work come after this one.
    Log().calls.append(call);
    const auto it = Log().work.find(call.callback);
    if (it != Log().work.end()) {
        auto work = it->second; // the work may replace itself
        work(call);
    }
    return 0;
}

template <int... N> void RegisterAll(std::integer_sequence<int, N...>) {
    (ui::RegisterCallback(QString::fromLatin1(kNames[N]), &Record<N>), ...);
}

} // namespace

void RegisterRecorders() {
    // The index ties each function to its name; a name added to kNames is registered without
    // further changes.
    RegisterAll(std::make_integer_sequence<int, std::size(kNames)>());
}

void UiTest::SetUp() {
    ui::ResetUserInterface();
    ui::ClearCallbacks();
    ui::ClearPanelContracts();
    Log().calls.clear();
    Log().work.clear();
    RegisterRecorders();
}

void UiTest::TearDown() {
    // Goes first: the work may refer to local variables of the finished test, and the reset must
    // not reach it.
    Log().work.clear();
    ui::ResetUserInterface();
    ui::ClearCallbacks();
    ui::ClearPanelContracts();
    Flush();
}

int UiTest::Load(int resource, int parent, bool show) {
    const int handle = ui::LoadPanel(parent, FixtureFile(), resource);
    EXPECT_GT(handle, 0) << ui::LastLoadPanelError().toStdString();
    if (show && handle > 0) {
        ui::DisplayPanel(handle);
    }
    return handle;
}

void UiTest::Flush() {
    // Plain event processing can leave objects given to deleteLater() waiting when no event loop
    // is running, so their deletion is forced here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::ProcessSystemEvents();
    ui::ProcessSystemEvents();
}

} // namespace uitest

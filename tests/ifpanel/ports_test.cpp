// The serial-port selector: the ports by number, a device added by its path (the
// simulator's pseudo-terminal) and used for a connection, and saved numbers whose device
// is not there.

#include "program/panelhandles.h"
#include "link/ifpanel/interfacepanel.h"
#include "link/linkstate.h"
#include "link/serialports.h"
#include "tests/casename.h"
#include "tests/ifpanel/startedprogram.h"
#include "ui/userint.h"

#include <QFile>

namespace {

using namespace iftest;

// Numbers from both lists must come out as one ascending row each. In the third case 7 is kept
// twice yet shows once, and 3 is both a port and kept, so its row carries the device path and not
// "(no device)".
TEST(PortSelectorItems, NumbersPresenceKeptNumbersAndTheLastItem) {
    using link::SerialPortEntry;
    struct Case {
        const char* what;
        QList<SerialPortEntry> ports;
        QList<int> keep;
        QStringList labels;
        QList<int> values;
    };
    const SerialPortEntry s0{1, "/dev/ttyS0", "", true};
    const SerialPortEntry usb{3, "/dev/serial/by-id/usb-FTDI_FT232R-if00", "FT232R", true};
    // The last field is the presence flag; false is what puts "(not present)" behind the path in
    // the label.
    const SerialPortEntry gone{2, "/dev/ttyUSB4", "", false};
    const Case cases[] = {
        {"no ports at all", {}, {}, {"Other device..."}, {link::otherDeviceValue}},
        {"present and absent ports",
         {s0, gone, usb},
         {1},
         {"1: /dev/ttyS0", "2: /dev/ttyUSB4 (not present)",
          "3: /dev/serial/by-id/usb-FTDI_FT232R-if00", "Other device..."},
         {1, 2, 3, link::otherDeviceValue}},
        {"kept numbers without a device take their place by number",
         {s0, usb},
         {7, 2, 3, 7},
         {"1: /dev/ttyS0", "2: (no device)", "3: /dev/serial/by-id/usb-FTDI_FT232R-if00",
          "7: (no device)", "Other device..."},
         {1, 2, 3, 7, link::otherDeviceValue}},
        {"a zero from a damaged file still shows",
         {s0},
         {0},
         {"0: (no device)", "1: /dev/ttyS0", "Other device..."},
         {0, 1, link::otherDeviceValue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList labels;
        QList<int> values;
        // Labels and values are gathered from the same item in step, so equal positions in the two
        // expected lists describe one row.
        for (const link::PortItem& item : link::PortSelectorItems(c.ports, c.keep)) {
            labels << item.label;
            values << item.value;
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(values, c.values);
    }
}

class PortSelector : public StartedProgramTest {
protected:
    static constexpr int selector = IF::EditSelectComPort;
    // Finds the label through the value, because the selector's value is a port number and not a
    // position in the list: port 60000 may well be the third row. Returns an empty string when no
    // row has the current value.
    static QString Selected(int panel) {
        QString label;
        int index = 0;
        int count = 0;
        ui::GetNumListItems(panel, selector, &count);
        const int value = Value(panel, selector);
        for (index = 0; index < count; ++index) {
            int v = 0;
            ui::GetValueFromIndex(panel, selector, index, &v);
            if (v == value) {
                ui::GetLabelFromIndex(panel, selector, index, &label);
            }
        }
        return label;
    }
};

TEST_F(PortSelector, ListsTheNumberedPortsAndMarksAbsentOnes) {
    const QString present = dir.filePath("present-device");
    QFile device(present);
    // Opening for writing creates the empty file, and that is enough for the path to count as
    // present; no real serial device is needed.
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    // The map is loaded and extended, not built anew, so that port 1 from SetUp stays in it. It
    // has to be saved before StartProgram for the first listing to show port 2.
    link::PortMap map = link::LoadPortMap(link::PortSettingsFile());
    map.insert(2, present);
    ASSERT_TRUE(link::SavePortMap(link::PortSettingsFile(), map));

    StartProgram();
    const QStringList labels = ListLabels(InterfacePanel(), selector);
    // Guards the indexing below. It is a lower bound only, so further ports between number 2 and
    // the last row do not fail the test.
    ASSERT_GE(labels.size(), 3);
    EXPECT_EQ(labels[0], "1: " + dir.filePath("absent-device") + " (not present)");
    EXPECT_EQ(labels[1], "2: " + present);
    EXPECT_EQ(labels.last(), "Other device...");
    // Without a settings file the panel keeps its default, port 1.
    EXPECT_EQ(Value(InterfacePanel(), selector), 1);
}

TEST_F(PortSelector, DeviceByPathIsAddedAndConnects) {
    const QString path = StartPtySensor();
    // StartPtySensor creates the sensor, so this can only follow it.
    sensor->SetIdentification("SENSOR ON A PTY");
    StartProgram(); // port 1 is not there: the start ends in "TIMEOUT"
    const int panel = InterfacePanel();
    ASSERT_EQ(Text(panel, IF::DispInterfaceStatus), "TIMEOUT");
    // Drops whatever the start showed, so that the count of one below stands for the prompt alone.
    popups.clear();

    // The answer must be queued before the key press, since the prompt is answered while the key
    // is handled and an empty queue means cancel.
    popups.QueuePrompt(1, path);
    Key(panel, selector, Qt::Key_End); // "Other device..."
    ASSERT_EQ(popups.shown().size(), 1);
    EXPECT_EQ(popups.shown()[0].kind, ui::ScriptedPopups::Kind::Prompt);
    EXPECT_EQ(popups.shown()[0].title, "SERIAL PORT!");

    // The number is read back, not assumed. It must be above 1 because SetUp has already given 1
    // to the absent device.
    const int number = Value(panel, selector);
    EXPECT_GT(number, 1);
    EXPECT_EQ(Selected(panel), QStringLiteral("%1: %2").arg(number).arg(path));
    EXPECT_EQ(link::LoadPortMap(link::PortSettingsFile()).value(number), path);
    // Choosing a port is not enough to accept it: the button stays dimmed until the attempt below
    // has reached the sensor.
    EXPECT_TRUE(Dimmed(panel, IF::ButtonAccept));

    Click(panel, IF::ButtonTryToConnect);
    EXPECT_EQ(link::linkState.comport, number);
    EXPECT_EQ(link::transfer.comecho, 1);
    EXPECT_EQ(Text(panel, IF::DispInterfaceStatus), "SENSOR ON A PTY");
    EXPECT_EQ(Value(program::panelHandles.datapanel, uir::DATAP::DispComPort), number);
    EXPECT_FALSE(Dimmed(panel, IF::ButtonAccept));
}

TEST_F(PortSelector, ConnectionAttemptBringsTheListUpToDate) {
    StartProgram();
    const int panel = InterfacePanel();
    // A port numbered while the program runs (as a USB adapter plugged in now would be).
    link::PortMap map = link::LoadPortMap(link::PortSettingsFile());
    // No file is created at this path, which is why the row expected later ends in "(not
    // present)".
    map.insert(9, dir.filePath("late-adapter"));
    ASSERT_TRUE(link::SavePortMap(link::PortSettingsFile(), map));
    // Saving the map alone must leave the shown list as it was; otherwise the check after the
    // click would prove nothing about the attempt.
    ASSERT_FALSE(ListLabels(panel, selector).join('|').contains("late-adapter"));

    Click(panel, IF::ButtonTryToConnect);
    EXPECT_TRUE(ListLabels(panel, selector)
                    .contains("9: " + dir.filePath("late-adapter") + " (not present)"));
    EXPECT_EQ(Value(panel, selector), 1); // still the port the attempt used
    EXPECT_EQ(link::linkState.comport, 1);
}

// Whatever goes wrong with the prompt, the selector goes back to the port in use and the
// numbering is left as it was.
TEST_F(PortSelector, NoDeviceAddedFallsBackToThePortInUse) {
    struct Case {
        const char* what;
        // What the prompt returns: 1 when the operator confirms the text, 0 when he cancels.
        int answer;
        QString text;
        // Whether the answer brings up a message. Cancelling and blank text are passed over
        // silently, while a directory is refused with one.
        bool warned;
    };
    const Case cases[] = {
        {"cancelled", 0, "/dev/ttyUSB9", false},
        {"blank", 1, "   ", false},
        {"a directory", 1, "/dev/", true},
    };
    StartProgram();
    const int panel = InterfacePanel();
    const link::PortMap before = link::LoadPortMap(link::PortSettingsFile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, because messages of an earlier case would otherwise be counted
        // again.
        popups.clear();
        popups.QueuePrompt(c.answer, c.text);
        // Each case starts from port 1, as the case before has fallen back to it, so End is a real
        // change of selection every time.
        Key(panel, selector, Qt::Key_End);
        EXPECT_EQ(Value(panel, selector), 1);
        EXPECT_EQ(link::LoadPortMap(link::PortSettingsFile()), before);
        const QStringList messages = popups.messageTexts();
        EXPECT_EQ(messages.size(), c.warned ? 1 : 0);
        // The prompt is recorded first and the message after it, so the last popup is the warning.
        // The emptiness test keeps a failed count from leading to a wrong popup being examined.
        if (c.warned && !messages.isEmpty()) {
            EXPECT_EQ(popups.shown().last().title, "ATTENTION!");
        }
    }
}

// A saved number still shows, and the attempt with it fails with the open failure kept.
struct SavedPortCase {
    const char* what;
    // Written to the settings file as the saved port number and expected back unchanged as the
    // selector's value.
    int comport;
    const char* label; // %1 stands for the path of the unplugged device
    // The text expected in the link status after the start, while the panel itself shows only
    // "TIMEOUT".
    const char* openFailure;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const SavedPortCase& c, std::ostream* out) {
    *out << c.what;
}

class SavedPortWithoutDevice : public PortSelector,
                               public ::testing::WithParamInterface<SavedPortCase> {};

TEST_P(SavedPortWithoutDevice, ShowsAndFails) {
    const SavedPortCase& c = GetParam();
    const QString unplugged = dir.filePath("unplugged");
    link::PortMap map = link::LoadPortMap(link::PortSettingsFile());
    // Number 5 is mapped in both cases, though only the first one selects it. The path is never
    // created, so the device counts as unplugged.
    map.insert(5, unplugged);
    ASSERT_TRUE(link::SavePortMap(link::PortSettingsFile(), map));
    // The second line of the file is the port number. The file must exist before StartProgram,
    // which reads it and makes the first attempt.
    WriteSettingsFile("ComSettings.cfg",
                      "0\r\n" + QByteArray::number(c.comport) + "\r\n1\r\n\r\n\r\n");
    StartProgram();
    EXPECT_EQ(Value(InterfacePanel(), selector), c.comport);
    // A label without %1 passes through arg unchanged, so the 60000 case needs no branch of its
    // own.
    EXPECT_EQ(Selected(InterfacePanel()), QString::fromLatin1(c.label).arg(unplugged));
    EXPECT_EQ(link::linkState.szStatus, c.openFailure);
    EXPECT_EQ(Text(InterfacePanel(), IF::DispInterfaceStatus), "TIMEOUT");
}

// The two cases fail for different reasons: 5 has a path that cannot be found, 60000 has no path
// at all. 60000 still fits the 16-bit port number, whose limit is 65535.
INSTANTIATE_TEST_SUITE_P(
    Table, SavedPortWithoutDevice,
    ::testing::Values(SavedPortCase{"numbered device unplugged", 5, "5: %1 (not present)",
                                    "No serial port found"},
                      SavedPortCase{"number never given to a device", 60000, "60000: (no device)",
                                    "Invalid port number"}),
    CaseName<SavedPortCase>);

} // namespace

#pragma once

// The recorder panel on the program's panel file, the record file in a directory of its
// own, and the simulated sensor over any of the lines.

#include "tests/programlinefixture.h"

#include "link/frame.h"
#include "recorder/recorderstate.h"
#include "recorder/recordpanel.h"
#include "ui/callbacks.h"

#include <QFile>

namespace recordertest {

using namespace programtest;
namespace R = uir::RECP;
namespace G = uir::GRAPHP;

inline const QString fileSaved = QStringLiteral("File has been saved!");

class RecorderTest : public ProgramLineTest {
protected:
    void SetUp() override {
        ProgramLineTest::SetUp();
        recorder::ResetRecorderState();
        program::programPaths.recFileName = dir.filePath(QStringLiteral("RecordFile.dat"));
    }
    void TearDown() override {
        ProgramLineTest::TearDown();
        recorder::ResetRecorderState();
    }

    static int Rec() { return h().recpanel; }
    static int Graphs() { return h().graphpanel; }

    // The recorder on show, as the main panel's RECORDER button brings it up.
    void OpenRecorder() {
        Click(h().mainpanel, uir::MAINP::ButtonRecorder);
        Flush();
        ASSERT_TRUE(ui::IsPanelVisible(Rec()));
    }

    static QByteArray FileBytes(const QString& path = program::programPaths.recFileName) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The lines of the record file, each without its CR LF.
    static QList<QByteArray> FileLines() {
        QList<QByteArray> lines = FileBytes().split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty()) {
            lines.removeLast();
        }
        for (QByteArray& l : lines) {
            if (l.endsWith('\r')) {
                l.chop(1);
            }
        }
        return lines;
    }
    // The data lines from column CH_REF on: what the sensor measured, without the clock.
    static QList<QByteArray> RecordedValues() {
        QList<QByteArray> values;
        for (const QByteArray& line : FileLines()) {
            if (!line.startsWith("DATE")) {
                values.append(RecordLineValues(line));
            }
        }
        return values;
    }
    static int HeaderLines() {
        return static_cast<int>(FileLines().count(
            QByteArray("DATE\tTIME\tCH_REF\tCH_DIR\tCH_DIF\tNORM\tINT\tGF\tPP\tVECTOR\tTEMP\t")));
    }

    static int Attribute(int control, int attribute) {
        int v = -1;
        ui::GetCtrlAttribute(Rec(), control, attribute, &v);
        return v;
    }
    bool Shown(const QString& text) const { return popups.messageTexts().contains(text); }
};

} // namespace recordertest

// SEND and GET with the FILE target: the parameter set saved to and loaded from a file the
// operator chooses, refused files, cancelled dialogs and failed saves.

#include "tests/panels/paramsetfixture.h"
#include "tests/programfixture.h"

#include "panels/paneltransfer.h"
#include "params/conversions.h"
#include "params/paramfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace programtest;
using paneltest::FileDialog;
using paneltest::SetForMode;
using P = params::SensorParameters;

// Runs SEND and GET with the FILE target through the real panel buttons and judges the result by
// whole parameter sets, file bytes and popups. A test puts a set on show, queues the dialog's
// answer, clicks, then reads the panels back as words and compares them with those taken before.
// The answer has to be queued before the click, because an empty queue counts as a cancel. The
// panels, params::sensorParameters and programPaths.paraFileName are shared state that both the
// tests and the program change.
class ParameterFile : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // Starts as a bare folder; a chosen file's path replaces it, while a cancelled dialog
        // leaves it alone.
        program::programPaths.paraFileName = dir.path();
        Click(h().mainpanel, uir::MAINP::SelectFILE);
        Flush();
        ASSERT_EQ(link::transfer.target, link::DATFILE);
    }

    void Send() {
        Click(h().mainpanel, uir::MAINP::ButtonSend);
        Flush();
    }
    void Get() {
        Click(h().mainpanel, uir::MAINP::ButtonGet);
        Flush();
    }

    // The panels' set as words in block layout, for comparing whole sets.
    static std::array<uint16_t, 140> PanelWords() {
        // Reads the controls back into params::sensorParameters, so calling this overwrites that
        // global with what the panels show. Only the first 140 of the 512 words belong to the set.
        panels::GetPanelValues();
        uint16_t pp[512] = {};
        params::CopyVarsToPP(params::sensorParameters, pp);
        std::array<uint16_t, 140> words{};
        std::copy(pp, pp + 140, words.begin());
        return words;
    }
    static void ShowSet(const P& set) {
        params::sensorParameters = set;
        link::Panels().ShowReceivedSet();
    }
    QStringList Attentions() const {
        QStringList texts;
        for (const auto& s : popups.shown()) {
            // Does not stop the collecting, so a wrong title still leaves the text for the caller
            // to check.
            EXPECT_EQ(s.title, "ATTENTION!");
            texts << s.text;
        }
        return texts;
    }

    QTemporaryDir dir;
    // Installs itself as the popup service when constructed and hands the service back to popups
    // when destroyed, so popups must outlive it.
    FileDialog dialog{&popups};
};

TEST_F(ParameterFile, SaveAndLoadGiveTheSetBackInEachMode) {
    for (uint16_t evalmode : {0, 1}) {
        SCOPED_TRACE(evalmode);
        const QString path = dir.filePath(QStringLiteral("set%1.ini").arg(evalmode));
        ShowSet(SetForMode(evalmode));
        const auto saved = PanelWords();
        dialog.answers = {{ui::FILE_SELECT_NEW, path}};
        Send();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes, params::FormatParaFile(saved.data()));
        // Table row 2, column 1 (line 26): 12.3 in tenths, or 123.
        EXPECT_EQ(bytes.mid(25 * 7, 7), "  123\r\n");

        // Without a different set in between, a GET that did nothing would pass; the assertion
        // below makes sure the two sets really differ.
        ShowSet(SetForMode(1 - evalmode)); // another set on show
        ASSERT_NE(PanelWords(), saved);
        dialog.answers = {{ui::FILE_SELECT_EXISTING, path}};
        Get();
        EXPECT_EQ(PanelWords(), saved);
        int source = -1;
        ui::GetCtrlVal(h().datapanel, uir::DATAP::SelectSource, &source);
        // The ring's values are not the evaluation modes: mode 1 is item 2, mode 0 is item 0.
        EXPECT_EQ(source, evalmode == 1 ? 2 : 0) << "the loaded set's evaluation mode is shown";
        EXPECT_TRUE(popups.shown().isEmpty()) << "success is silent";
        EXPECT_EQ(Dimmed(h().mainpanel, uir::MAINP::ButtonSend), 0);
        EXPECT_EQ(Dimmed(h().mainpanel, uir::MAINP::ButtonGet), 0);
    }
    // Two modes with a save and a load each: requests 0 and 1 belong to set0.ini, 2 and 3 to
    // set1.ini.
    ASSERT_EQ(dialog.requests.size(), 4);
    const ui::FileSelectRequest& first = dialog.requests[0];
    EXPECT_EQ(first.defaultDirectory, dir.path());
    EXPECT_EQ(first.defaultName, "Parameter.ini");
    EXPECT_EQ(first.filter, "*.ini");
    EXPECT_EQ(first.title, "Parameter");
    EXPECT_FALSE(first.restrictDirectory);
    EXPECT_FALSE(first.restrictExtension);
    EXPECT_TRUE(first.allowCancel);
    EXPECT_TRUE(first.allowMakeDirectory);
    // Each dialog starts at the file chosen last.
    EXPECT_EQ(dialog.requests[1].defaultDirectory, dir.filePath("set0.ini"));
    EXPECT_EQ(program::programPaths.paraFileName, dir.filePath("set1.ini"));
}

TEST_F(ParameterFile, MaxvecAboveTheTableLoadsAs31) {
    params::ParaBlock words{};
    // A valid number for the file, so it is not refused but limited to 31 on loading, both in the
    // control and in the set.
    words[6] = 45;
    words[7] = 1; // BINARY: no MAXVEC-No. warning
    ASSERT_TRUE(params::WriteParaFile(dir.filePath("Parameter.ini"), words.data()).ok);
    dialog.answers = {{ui::FILE_SELECT_EXISTING, dir.filePath("Parameter.ini")}};
    Get();
    int maxno = -1;
    ui::GetCtrlVal(h().parapanel, uir::PARAP::EditMaxNo, &maxno);
    EXPECT_EQ(maxno, 31);
    EXPECT_EQ(params::sensorParameters.maxno, 31);
}

TEST_F(ParameterFile, CancelWritesNoFileAndChangesNothing) {
    ShowSet(SetForMode(1));
    const auto before = PanelWords();
    Send();
    Get();
    // Both dialogs did open, so nothing changed because of the cancel and not because the clicks
    // were ignored.
    EXPECT_EQ(dialog.requests.size(), 2);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_EQ(PanelWords(), before);
    EXPECT_EQ(program::programPaths.paraFileName, dir.path());
    EXPECT_TRUE(popups.shown().isEmpty());
}

// A file that is not a whole parameter set is refused whole: every value stays, and the
// operator is told why.
TEST_F(ParameterFile, RefusedFileChangesNoValueAndSaysWhy) {
    params::ParaBlock good{};
    good[3] = 1;
    const QByteArray goodBytes = params::FormatParaFile(good.data());
    const struct {
        const char* name;
        QByteArray bytes; // nullptr: no file
        const char* reason;
    } cases[] = {
        {"missing", QByteArray(), "does not exist."},
        {"short", goodBytes.first(139 * 7), "The file holds 139 numbers; a parameter set has 140."},
        {"garbled", QByteArray(goodBytes).replace(3 * 7, 5, "  x.1"),
         "Line 4 holds \"x.1\", which is not a whole number from 0 to 65535."},
        {"out of range", QByteArray(goodBytes).replace(0, 5, "70000"),
         "Line 1 holds \"70000\", which is not a whole number from 0 to 65535."},
    };
    ShowSet(SetForMode(0));
    const auto before = PanelWords();
    // PanelWords sees only the controls; this copy also shows up a refused file that got as far as
    // the word buffer.
    const params::WordBuffers wordsBefore = params::wordBuffers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("%1.ini").arg(c.name));
        if (!c.bytes.isNull()) {
            // Scoped to this block so that the file is closed, and its bytes written out, before
            // GET reads it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        // Each case must count only its own popup.
        popups.clear();
        dialog.answers = {{ui::FILE_SELECT_EXISTING, path}};
        Get();
        const QStringList texts = Attentions();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(
            texts[0].startsWith(" The parameter file was not loaded; no value has changed."))
            << texts[0].toStdString();
        EXPECT_TRUE(texts[0].endsWith(c.reason)) << texts[0].toStdString();
        EXPECT_EQ(PanelWords(), before);
        EXPECT_TRUE(std::equal(std::begin(wordsBefore.pp), std::end(wordsBefore.pp),
                               std::begin(params::wordBuffers.pp)));
        EXPECT_EQ(Dimmed(h().mainpanel, uir::MAINP::ButtonGet), 0);
    }
}

TEST_F(ParameterFile, FailedSaveIsReported) {
    // The parent folders do not exist, so the file cannot be opened for writing.
    const QString path = dir.filePath("no/such/folder/Parameter.ini");
    dialog.answers = {{ui::FILE_SELECT_NEW, path}};
    Send();
    const QStringList texts = Attentions();
    ASSERT_EQ(texts.size(), 1);
    // Compares only up to the first ": "; the detail after it is left open.
    EXPECT_EQ(texts[0].left(texts[0].indexOf(": ")),
              " The parameters were not saved. \n The file \"" + path + "\" cannot be written");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(Dimmed(h().mainpanel, uir::MAINP::ButtonSend), 0);
}

} // namespace

// The program's own panel file, loaded through the widget layer exactly as start-up loads
// it: every panel must pass the program's contracts, and every text the operator reads on
// a button face, beside a lamp or check box, in a label line or in a text message must fit
// the room the file gives it (a cut-off label is as bad as a missing one).

#include "program/paneldefs.h"
#include "ui/paneldesc.h"
#include "ui/userint.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString kPanelFile = QStringLiteral(PELKO_PANEL_FILE);

// Every panel the program loads at start, by resource number.
const int kResources[] = {
    uir::MAINP::Resource,      uir::PARAP::Resource,      uir::TTP::Resource,
    uir::DATAP::Resource,      uir::INTERFACEP::Resource, uir::RECP::Resource,
    uir::GRAPHP::Resource,     uir::CALIBP1::Resource,    uir::CALIBP2::Resource,
    uir::CALIBP3::Resource,    uir::GFPANEL::Resource,    uir::VECPANEL::Resource,
    uir::SCALEAXISP::Resource, uir::MONITORP::Resource,   uir::PASSWORDP::Resource,
};

// The widths are measured in one known font (fonts-dejavu-core, which the set-up script
// installs), not in whatever the machine's font configuration picks for "Sans Serif": the
// same file must pass or fail on every machine.
constexpr char kReferenceFamily[] = "DejaVu Sans";

class ProgramPanelFile : public testing::Test {
protected:
    static void SetUpTestSuite() {
        savedFont = QApplication::font();
        QFont reference(QString::fromLatin1(kReferenceFamily));
        reference.setPointSizeF(savedFont->pointSizeF()); // the platform's size
        QApplication::setFont(reference);
    }
    static void TearDownTestSuite() {
        QApplication::setFont(*savedFont);
        savedFont.reset();
    }

    void SetUp() override {
        ASSERT_EQ(QFontInfo(QApplication::font()).family(), QString::fromLatin1(kReferenceFamily))
            << "the reference font is not installed (fonts-dejavu-core)";
        ui::ResetUserInterface();
        ui::ClearPanelContracts();
        uir::RegisterPanelContracts();
        QString error;
        ASSERT_TRUE(ui::ReadPanelFile(kPanelFile, &file, &error)) << error.toStdString();
    }
    void TearDown() override {
        ui::ResetUserInterface();
        ui::ClearPanelContracts();
    }

    ui::PanelFileDesc file;
    static inline std::optional<QFont> savedFont;
};

std::string Where(const ui::PanelDesc& p, const ui::ControlDesc& c) {
    return (p.constant + "/" + (c.name.isEmpty() ? QString::number(c.id) : c.name)).toStdString();
}

TEST_F(ProgramPanelFile, EveryPanelLoadsWithTheProgramsContracts) {
    for (int resource : kResources) {
        EXPECT_GT(ui::LoadPanel(0, kPanelFile, resource), 0) << "resource " << resource;
    }
}

TEST_F(ProgramPanelFile, TextsFitTheirControls) {
    for (const ui::PanelDesc& p : file.panels) {
        const int panel = ui::LoadPanel(0, kPanelFile, p.resource);
        ASSERT_GT(panel, 0) << p.constant.toStdString();
        for (const ui::ControlDesc& c : p.controls) {
            QWidget* w = ui::ControlWidget(panel, c.id);
            ASSERT_NE(w, nullptr) << Where(p, c);
            auto* field = w->findChild<QWidget*>(QStringLiteral("field"));
            auto* label = w->findChild<QLabel*>(QStringLiteral("label"));
            switch (c.kind) {
            case ui::CtrlKind::Toggle:
                // a toggle that is in shows its face in bold: both states must fit
                for (int on : {0, 1}) {
                    ui::SetCtrlVal(panel, c.id, on);
                    field->ensurePolished();
                    EXPECT_LE(field->sizeHint().width(), field->width())
                        << Where(p, c) << " face cut off, state " << on;
                }
                break;
            case ui::CtrlKind::Command:
            case ui::CtrlKind::CheckBox:
            case ui::CtrlKind::Led:
            case ui::CtrlKind::TextMessage:
                ASSERT_NE(field, nullptr) << Where(p, c);
                field->ensurePolished();
                EXPECT_LE(field->sizeHint().width(), field->width()) << Where(p, c) << " cut off";
                EXPECT_LE(field->sizeHint().height(), field->height()) << Where(p, c) << " cut off";
                break;
            default:
                if (label != nullptr && !c.label.isEmpty()) {
                    EXPECT_LE(label->sizeHint().width(), label->width())
                        << Where(p, c) << " label cut off";
                }
                break;
            }
        }
        ui::DiscardPanel(panel);
    }
}

} // namespace

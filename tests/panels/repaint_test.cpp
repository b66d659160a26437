// The scope and the big displays at a thousand frames a second: every frame goes into the
// values and chart buffers, each widget is painted at most once per screen refresh, and
// the paint after the last frame shows that frame.

#include "tests/paintlog.h"
#include "tests/programfixture.h"

#include "panels/scopedisplay.h"
#include "ui/chartctrl.h"
#include "ui/displaylabel.h"
#include "ui/repaintpacer.h"
#include "ui/timer.h"

#include <cmath>

namespace {

using namespace programtest;
namespace D = uir::DATAP;

class LiveRepaint : public ProgramTest {
protected:
    // The field that shows a numeric display's value.
    static QWidget* ValueField(int panel, int control) {
        QWidget* c = ui::ControlWidget(panel, control);
        return c != nullptr ? c->findChild<ui::DisplayLabel*>() : nullptr;
    }
    static ui::StripChartView* ChartView(int panel, int control) {
        auto* c = dynamic_cast<ui::StripChartControl*>(ui::ControlWidget(panel, control));
        return c != nullptr ? c->View() : nullptr;
    }

    // Frame i: every value moves, and the vector flips between none and one, so the big
    // GF display changes colour with every frame.
    static double Gf(int i) { return 50.0 + (i % 97) / 10.0; }
    static void Frame(int i) {
        params::MeasuredData& d = params::measuredData;
        d.dataGfDouble = Gf(i);
        d.dataNorm = static_cast<uint16_t>(400 + i % 200);
        d.dataInt = static_cast<uint16_t>(1000 + i % 300);
        d.dataChRef = static_cast<uint16_t>(2000 + i % 50);
        d.dataChDir = static_cast<uint16_t>(2500 + i % 60);
        d.dataChDif = static_cast<uint16_t>(1500 + i % 70);
        d.dataVec = static_cast<uint16_t>(i % 2 == 0 ? 255 : 1);
        d.dataTemp = static_cast<uint16_t>(30 + i % 5);
        panels::SetPanelData();
        panels::ShowGraph();
    }
};

TEST_F(LiveRepaint, AThousandFramesASecondPaintEachWidgetAtMostOncePerRefresh) {
    ui::DisplayPanel(h().gfpanel);
    ui::DisplayPanel(h().vecpanel);
    ui::SetCtrlVal(h().datapanel, D::SelectSource, static_cast<int>(panels::SOURCE_GF));
    panels::DispVis();
    ui::Pause(0.1); // the windows come up and are painted once

    testpaint::PaintLog paints;
    for (int panel : {h().mainpanel, h().gfpanel, h().vecpanel}) {
        paints.Watch(ui::PanelWidget(panel));
    }
    QWidget* gf = ValueField(h().datapanel, D::DispGF);
    QWidget* gfBig = ValueField(h().gfpanel, uir::GFPANEL::DispGFBig);
    QWidget* vecBig = ValueField(h().vecpanel, uir::VECPANEL::DispVecBig);
    ui::StripChartView* chart = ChartView(h().datapanel, D::GraphGF);
    ASSERT_TRUE(gf && gfBig && vecBig && chart);

    // A thousand frames, one a millisecond, each followed by the event handling of the
    // live loop's pause: a second of frames, longer on a busy machine.
    constexpr int frames = 1000;
    const double start = ui::Timer();
    double lastFrame = start;
    for (int i = 0; i < frames; ++i) {
        Frame(i);
        lastFrame = ui::Timer();
        ui::Pause(0.001);
    }

    // Over the first second of frames each widget was painted at most 60 times.
    QString who;
    EXPECT_LE(paints.MostPaintsIn(start, start + 1.0, &who), 60)
        << who.toStdString() << "; the frames took " << lastFrame - start << " s";
    // Yet the picture moved all along.
    for (QWidget* w : {gf, gfBig, vecBig, static_cast<QWidget*>(chart)}) {
        EXPECT_GE(paints.Of(w).size(), 2u) << w->metaObject()->className();
    }

    // Every frame went into the data: the chart buffer and the gloss-factor history hold
    // the last frames one by one.
    for (int k = 0; k < 100; ++k) {
        ASSERT_DOUBLE_EQ(panels::chartBuffers.gfbuf[3 * k], Gf(frames - 100 + k)) << k;
    }
    for (int k = 0; k < panels::trendLength; ++k) {
        ASSERT_DOUBLE_EQ(panels::chartBuffers.trendBufGF[k], Gf(k)) << k;
    }

    // The paint after the last frame shows it: the displays' texts as they stand and the
    // chart ending at the last frame.
    ASSERT_TRUE(ui::WaitUntil(
        [&] {
            return paints.PaintedSince(gf, lastFrame) && paints.PaintedSince(gfBig, lastFrame) &&
                   paints.PaintedSince(chart, lastFrame);
        },
        5.0))
        << "no paint came after the last frame";
    const double last = Gf(frames - 1);
    EXPECT_DOUBLE_EQ(Number(h().datapanel, D::DispGF), last);
    EXPECT_DOUBLE_EQ(Number(h().gfpanel, uir::GFPANEL::DispGFBig), last);
    EXPECT_EQ(paints.Of(gf).back().shown, static_cast<QLabel*>(gf)->text());
    EXPECT_EQ(paints.Of(gfBig).back().shown, static_cast<QLabel*>(gfBig)->text());
    EXPECT_EQ(paints.Of(gf).back().shown.toDouble(), last);
    EXPECT_EQ(paints.Of(chart).back().shown, QString::number(last));
    QList<double> trace;
    ui::GetStripChartTrace(h().datapanel, D::GraphGF, 0, &trace);
    ASSERT_FALSE(trace.isEmpty());
    EXPECT_DOUBLE_EQ(trace.last(), last);
}

} // namespace

/*
 * Takes the sensor through the reference calibration: a power search, a final measurement, the
 * confirmation, and the record of the run. RunReferenceCalibration drives the sequence, and
 * SaveOperatorSettings must have run before it, because the settings put back after the search
 * come from there. Each step changes the shared sensor parameters, sends them and looks at the
 * link's echo flag before going on. calibok carries the go-ahead from the final measurement to the
 * confirmation, while calibrationState.run collects readings and reasons on the way.
 */
#include "calibration/refcalib.h"

#include "ui/eventwait.h"
#include "ui/popups.h"
#include "calibration/calibpanels.h"
#include "calibration/calibstate.h"
#include "calibration/keeprecord.h"
#include "calibration/powersearch.h"
#include "link/com232.h"
#include "link/frame.h"
#include "link/linkstate.h"
#include "link/transactions.h"
#include "params/conversions.h"
#include "params/sensorparameters.h"

#include <iterator>

namespace calibration {

namespace {

constexpr int paraEchoWords = 18;
constexpr int calibRefEchoWords = 5; // order, power, CH_DIR, CH_REF

params::SensorParameters& Vars() {
    return params::sensorParameters;
}

// The flag lives in the link and not in this call, so the answer is about the latest exchange. Ask
// before sending anything else.
bool EchoValid() {
    return link::transfer.comecho == 1;
}

// SendCalibPara and its echo; on a valid echo the sensor is given the settling time.
bool SendAndSettle(double seconds) {
    SendCalibPara();
    link::CheckEcho(paraEchoWords);
    if (!EchoValid()) {
        return false;
    }
    // The wait comes only after a valid echo: a sensor that did not take the parameters has
    // nothing to settle.
    ui::Pause(seconds);
    return true;
}

// One data frame into the measured values; false when the reply was not complete.
bool MeasureOnce() {
    link::frameBuffers.order = link::ORD_GETDATA;
    link::FillTxBuf(link::ORD_GETDATA, 0, 0, 0);
    link::GetDataFrame();
    // Bytes still outstanding mean an incomplete frame. Leaving here keeps it from being decoded,
    // and the measured values stay those of the frame before.
    if (link::linkState.bytesToRead != 0) {
        return false;
    }
    link::GetRxBufData();
    params::CopyDatatoVars();
    return true;
}

CalibrationRecord& Run() {
    return calibrationState.run;
}

// The run ends here for its record, unless an earlier step has told why already.
void RunEnds(RecordOutcome outcome, const QString& reason) {
    CalibrationRecord& r = Run();
    // The first failure is the one worth keeping. If the final measurement brought no data and the
    // operator's settings then get no echo either, the record still names the missing data; a
    // refusal is likewise not turned into a failure. Outcomes other than Failed overwrite whatever
    // is there.
    if (outcome != RecordOutcome::Failed || r.reason.isEmpty()) {
        r.outcome = outcome;
        r.reason = reason;
    }
}

ChannelReading Measured(uint16_t power) {
    const params::MeasuredData& m = params::measuredData;
    return {power, m.dataChDir, m.dataChRef};
}

void ShowMeasuredChannels() {
    const params::MeasuredData& m = params::measuredData;
    Panels().ShowChannels(m.dataChDir, m.dataChRef);
}

// Steps count from 0 in the code and from 1 for the operator: step 0 at the start reads "Step 1 of
// 10: power 512".
QString StepText(int step, uint16_t power) {
    return QStringLiteral("Step %1 of %2: power %3").arg(step + 1).arg(searchSteps).arg(power);
}

// The power is left out on purpose of the values put back: the one found by the search stays in
// the variables and goes to the sensor with this frame. The echo is not judged here;
// RunReferenceCalibration asks for it afterwards.
void RestoreOperatorSettings() {
    const CalibrationState& s = calibrationState;
    params::SensorParameters& v = Vars();
    v.pmod = s.pmodold;
    v.average = s.averageold;
    v.evalmode = s.evalmodeold;
    v.trigger = s.triggerold;
    Panels().SetPanelValues();
    SendCalibPara();
    link::CheckEcho(paraEchoWords);
}

} // namespace

// The variables are copied first so that the frame carries their present values, and the queues
// are flushed before writing so that leftover bytes are not taken for the echo.
void SendCalibPara() {
    params::CopyCalibVarsToPP();
    link::FlushSerialQueues();
    link::frameBuffers.order = link::ORD_SENDPARA;
    link::FillTxBuf(link::ORD_SENDPARA, 0, 0, 0);
    link::WriteFrame();
}

void SaveOperatorSettings() {
    CalibrationState& s = calibrationState;
    const params::SensorParameters& v = Vars();
    // Entering the calibration anew withdraws the go-ahead of an earlier run, so its result can no
    // longer be confirmed.
    s.calibok = 0;
    s.pmodold = v.pmod;
    s.averageold = v.average;
    s.evalmodeold = v.evalmode;
    s.triggerold = v.trigger;
}

// A return of true says only that all ten steps were exchanged. The power may still have been
// refused or the final measurement may have failed; calibok tells which.
bool StartCalibrationRef100() {
    if (ui::ConfirmPopup(QString::fromLatin1(titleStartCalibration),
                         QString::fromLatin1(textStartCalibration)) != 1) {
        return false;
    }
    CalibrationState& s = calibrationState;
    params::SensorParameters& v = Vars();
    s.calibok = 0;
    // Set only after the operator has agreed. The caller gets false both for a declined start and
    // for a broken search, and tells them apart by this flag.
    s.runBegun = true;
    s.run = CalibrationRecord{};
    s.run.kind = RecordKind::Reference;
    // A run counts as failed until RunEnds says otherwise.
    s.run.outcome = RecordOutcome::Failed;
    v.pmod = searchPmod;
    v.average = searchAverage;
    v.evalmode = searchEvalmode;
    v.trigger = searchTrigger;
    SearchPoint point;
    v.power = point.power;
    Panels().SetPanelValues();
    Panels().ShowPower(v.power);

    uint16_t brighter = 0;
    // Each step measures at the present power and then moves it. From power 512 and width 512, a
    // brighter channel of 4100 lies above 3750 and gives power 256, width 256; a reading of 3000
    // there gives 256 + 128 = 384, width 128. The changes run 256, 128, down to 1 and 0, so ten
    // steps use up the width.
    for (int step = 0; step < searchSteps; ++step) {
        Panels().ShowSearchProgress(StepText(step, v.power));
        const double settle = step == 0 ? s.times.firstSettle : s.times.stepSettle;
        if (!SendAndSettle(settle)) {
            Panels().ShowSearchProgress(StepText(step, v.power) + QStringLiteral(": no echo, stopped"));
            RunEnds(RecordOutcome::Failed,
                    QStringLiteral("the sensor did not echo the parameters of step %1").arg(step + 1));
            return false;
        }
        if (!MeasureOnce()) {
            link::SetPopupTimeout();
            Panels().ShowSearchProgress(StepText(step, v.power) + QStringLiteral(": no data, stopped"));
            RunEnds(RecordOutcome::Failed,
                    QStringLiteral("no data frame came in step %1").arg(step + 1));
            return false;
        }
        // Recorded before the power moves on below, so that each reading stands beside the power
        // it was taken at.
        Run().search.append(Measured(v.power));
        ShowMeasuredChannels();
        ui::ProcessSystemEvents();
        const params::MeasuredData& m = params::measuredData;
        brighter = BrighterChannel(m.dataChRef, m.dataChDir);
        Panels().ShowSearchProgress(StepText(step, v.power) +
                                    QStringLiteral(": CH_DIR %1, CH_REF %2")
                                        .arg(m.dataChDir)
                                        .arg(m.dataChRef));
        point = NextSearchPoint(point, brighter);
        v.power = point.power;
        Panels().ShowPower(v.power);
    }

    // The tenth change is 0: the last measurement was taken at the power found.
    if (SearchResultAccepted(brighter)) {
        // Must come before the operator's settings are put back, since the final measurement
        // builds on the search settings still in the variables and changes only the average.
        CalibCanBeDone();
    } else {
        Panels().ShowSearchProgress(
            QStringLiteral("Power %1 gives %2: outside 2501 .. 3899").arg(v.power).arg(brighter));
        // Refused, not Failed: the exchanges all worked, but the light did not fit. A last reading
        // of 2500 ends here, 2501 does not.
        RunEnds(RecordOutcome::Refused,
                QStringLiteral("power %1 gives %2 counts: outside %3 .. %4")
                    .arg(v.power)
                    .arg(brighter)
                    .arg(acceptedLow)
                    .arg(acceptedHigh));
        ui::MessagePopup(QStringLiteral("ATTENTION!"), QString::fromLatin1(textNoProperPower));
        s.calibok = 0;
    }
    // Reached after an accepted and a refused power alike, and also when the final measurement
    // failed.
    RestoreOperatorSettings();
    return true;
}

void CalibCanBeDone() {
    params::SensorParameters& v = Vars();
    v.average = finalAverage;
    Panels().SetPanelValues();
    Panels().ShowSearchProgress(QStringLiteral("Final measurement at power %1").arg(v.power));
    if (!SendAndSettle(calibrationState.times.finalSettle)) {
        RunEnds(RecordOutcome::Failed,
                QStringLiteral("the sensor did not echo the parameters of the final measurement"));
        return;
    }
    if (!MeasureOnce()) {
        link::SetPopupTimeout();
        Panels().ShowSearchProgress(
            QStringLiteral("Final measurement at power %1: no data").arg(v.power));
        RunEnds(RecordOutcome::Failed, QStringLiteral("no data frame came in the final measurement"));
        return;
    }
    Run().final = Measured(v.power);
    ShowMeasuredChannels();
    const params::MeasuredData& m = params::measuredData;
    Panels().ShowSearchProgress(QStringLiteral("Final measurement at power %1: CH_DIR %2, CH_REF %3")
                                    .arg(v.power)
                                    .arg(m.dataChDir)
                                    .arg(m.dataChRef));
    // Set as the last act, so both early returns above leave calibok at 0 and nothing gets
    // confirmed.
    calibrationState.calibok = 1;
}

void ConfirmCalibration() {
    if (calibrationState.calibok != 1) {
        return;
    }
    link::FlushSerialQueues();
    uint16_t* pp = params::wordBuffers.pp;
    pp[0] = Vars().power;
    // These are still the values of the final measurement: putting the operator's settings back
    // sends parameters but reads no data frame. A measurement added in between would confirm the
    // wrong channels.
    pp[1] = params::measuredData.dataChDir;
    pp[2] = params::measuredData.dataChRef;
    link::frameBuffers.order = link::ORD_CALIBREF;
    link::FillTxBuf(link::ORD_CALIBREF, 0, 0, 0);
    // Words 2-17 of the frame: power, CH_DIR, CH_REF and the parameter words after them.
    Run().calibref = QList<uint16_t>(pp, pp + 16);
    link::WriteFrame();
    if (link::linkState.nBytesW != link::frameBytes) {
        link::SetPopupTimeout();
        RunEnds(RecordOutcome::Failed, QStringLiteral("the confirmation was not written whole"));
        return;
    }
    link::CheckEcho(calibRefEchoWords);
    if (!EchoValid()) {
        RunEnds(RecordOutcome::Failed, QStringLiteral("the sensor did not echo the confirmation"));
    }
}

void RunReferenceCalibration() {
    CalibrationState& s = calibrationState;
    s.runBegun = false;
    const bool searched = StartCalibrationRef100();
    if (!s.runBegun) {
        return; // declined: nothing was sent, nothing to record
    }
    // The echo asked for here is that of the operator's settings, the last frame sent by the
    // search. The confirmation goes out only when the sensor has taken them back.
    const bool confirming = searched && EchoValid() && s.calibok == 1;
    // A search that broke off has already given its own reason, so only a completed one is looked
    // at.
    if (searched && !EchoValid()) {
        RunEnds(RecordOutcome::Failed,
                QStringLiteral("the sensor did not echo the operator's settings after the search"));
    }
    if (confirming) {
        ConfirmCalibration();
        if (EchoValid()) {
            RunEnds(RecordOutcome::Success, QString());
        }
    }
    // Kept before the message: the record is there whatever the operator does next.
    KeepCalibrationRecord(s.run);
    s.runBegun = false;
    if (confirming && EchoValid()) {
        ui::MessagePopup(QStringLiteral("ATTENTION!"), QString::fromLatin1(textCalibrationSuccessful));
    }
}

// With the comparison settings the notice reads PMODE DYN, AVERAGE 4096, EVALMODE GF, TRIGGER
// CONT. A trigger beyond the six names is shown as its number, which also keeps the index inside
// the table.
QString ComparisonNotice(const params::SensorParameters& sent) {
    static const char* const triggers[] = {"CONT", "SELF", "EXT1", "EXT2", "EXT3", "EXT4"};
    const QString trigger = sent.trigger < std::size(triggers)
                                ? QString::fromLatin1(triggers[sent.trigger])
                                : QString::number(sent.trigger);
    const QString evalmode = sent.evalmode == 0   ? QStringLiteral("NORM/INT")
                             : sent.evalmode == 1 ? QStringLiteral("GF")
                                                  : QString::number(sent.evalmode);
    return QStringLiteral("The sensor now works with the comparison settings in its RAM: \n"
                          "PMODE %1, AVERAGE %2, EVALMODE %3, TRIGGER %4%5. \n"
                          "They stay in force until you change them and SEND the parameters.")
        .arg(sent.pmod == 0 ? QStringLiteral("STAT") : QStringLiteral("DYN"))
        .arg(sent.average)
        .arg(evalmode, trigger,
             sent.extteach == 1 ? QStringLiteral(", EXTERN TEACH ON") : QString());
}

// Only four values are replaced; the power and the other parameters go out as they stand in the
// variables.
void SendComparisonSettings() {
    params::SensorParameters& v = Vars();
    v.pmod = comparisonPmod;
    v.average = searchAverage;
    v.evalmode = searchEvalmode;
    v.trigger = searchTrigger;
    Panels().SetPanelValues();
    SendCalibPara();
    link::CheckEcho(paraEchoWords);
    if (EchoValid()) {
        calibrationState.gridok = 0;
    }
}

} // namespace calibration

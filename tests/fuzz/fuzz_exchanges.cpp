// The exchanges one after another against a sensor whose replies the input writes, with
// the timing it gives: pieces late, replies later than the limit, bytes behind a reply,
// nothing at all. One to four exchanges of any kind (line check, live loop, SEND and GET
// with RAM or EEPROM, profile, reference calibration, calibration table) run on one line,
// so that what one leaves on the line meets the next. Each exchange ends within its
// limits, leaves the loops stopped and the reply state in range; nothing crashes or hangs.

#include "calibration/calibstate.h"
#include "calibration/refcalib.h"
#include "calibration/tabletransfer.h"
#include "link/transactions.h"
#include "tests/fuzz/fuzzline.h"
#include "ui/scriptedpopups.h"
#include "ui/timer.h"

namespace {

// Short limits keep a run fast; a reply may come up to twice as late as the limit.
constexpr double replyLimit = 0.02;
constexpr int maxDelayMs = 40;
// What an exchange may take beyond its replies' limits: the pauses of the line check,
// the EEPROM and the table transfer, the quiet wait of a serial line after a failed reply,
// and a loaded machine's slack.
constexpr double perRequestSlack = 0.5 + 0.25;
constexpr double pausesAndSlack = 2.0;

void RunExchange(uint8_t kind, fuzzline::Input& input, fuzzline::StoppingPanels& panels) {
    link::transfer.target = (kind & 0x10) != 0 ? link::EEPROM : link::RAM;
    switch (kind % 8) {
    case 0:
        link::CheckComLine();
        break;
    case 1:
        link::SendPara();
        break;
    case 2:
        link::GetPara();
        break;
    case 3:
        panels.framesLeft = 1 + input.Byte() % 5;
        link::transfer.poll = 1;
        link::GetData();
        break;
    case 4:
        link::GetProfile();
        break;
    case 5:
        calibration::RunReferenceCalibration();
        break;
    case 6:
        // The table transfer pauses 0.8 s for its pages: now and then only.
        if ((kind & 0x20) != 0) {
            calibration::SaveCalibData(kind & 1);
        } else {
            link::AskIdentification();
        }
        break;
    default:
        calibration::SendComparisonSettings();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NeedCoreApplication();
    fuzzline::Input input(data, size);
    const uint8_t setup = input.Byte();
    fuzzline::Opener opener(&input, true, maxDelayMs);
    fuzzline::StoppingPanels panels;
    ui::ScriptedPopups popups;
    popups.defaultConfirm = 1;
    calibration::ResetCalibrationState();
    calibration::calibrationState.times = {0.02, 0.01, 0.02};
    if (!fuzzline::OpenLine((setup & 1) != 0, replyLimit)) {
        return 0;
    }
    const int exchanges = 1 + (setup >> 1) % 4;
    for (int i = 0; i < exchanges; ++i) {
        const uint8_t kind = input.Byte();
        const int before = opener.far()->requests;
        const double start = ui::Timer();
        RunExchange(kind, input, panels);
        const double took = ui::Timer() - start;
        const int requests = opener.far()->requests - before;
        FUZZ_CHECK(took <= pausesAndSlack + requests * (2 * replyLimit + perRequestSlack));
        FUZZ_CHECK(link::transfer.poll == 0);
        FUZZ_CHECK(link::transfer.comecho <= 1);
        FUZZ_CHECK(link::linkState.bytesToRead <= 36 && link::linkState.bytesToRead >= 36 - 1024);
        FUZZ_CHECK(link::linkState.waiting == 0);
    }
    link::CloseLink();
    calibration::ResetCalibrationState();
    return 0;
}

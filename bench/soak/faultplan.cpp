/*
 * Draws the soak's steps at random and, for a share of them, writes the control command that makes
 * the simulator misbehave. RequestsOf spells out the requests a step sends; Arm walks that list to
 * learn where a fault can land and then words the command. Next ties the two together: it settles
 * kind, EEPROM and frame count first, because the list Arm works on depends on them. Nothing is
 * sent from here: the caller passes on the text in Step::arm.
 */
#include "bench/soak/faultplan.h"

namespace soak {

namespace {

// Order codes as the sensor knows them.
enum : int {
    SENDPARA = 1,
    SENDVEC = 2,
    GETPARA = 3,
    GETVEC = 4,
    GETDATA = 5,
    SAVEEEPROM = 6,
    GETVERSION = 7,
    LOADEEPROM = 8,
    GETPROFILE = 9,
    AUTOSEND = 50
};
constexpr int TEACH_ROWS = 31;
constexpr int PROFILE_BLOCKS = 10;

// Arm asks this twice, to decide whether a fault is possible and to choose its target list; both
// must get the same answer, or a target could be drawn from an empty list.
bool LeavesBytesBehind(Fault f) {
    return f == Fault::Extra || f == Fault::WrongHeader || f == Fault::WrongEcho ||
           f == Fault::StrayBytes;
}

void AppendUpload(QList<Request>& out) {
    out.append({GETPARA, -1, false});
    for (int row = 0; row < TEACH_ROWS; ++row) {
        out.append({GETVEC, row, false});
    }
}

} // namespace

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Download:
        return "download";
    case Kind::Upload:
        return "upload";
    case Kind::Live:
        return "live frames";
    case Kind::Profile:
        return "profile";
    case Kind::LineCheck:
        return "line check";
    }
    return "?";
}

const char* FaultName(Fault fault) {
    // Indexed by the value of Fault, so the order here must follow the enum.
    static const char* const names[FAULT_KINDS] = {
        "none",  "no reply",    "delay past the limit", "split past the limit",
        "cut",   "extra bytes", "wrong header",         "wrong echo",
        "stray bytes before the reply", "line closed", "line vanished", "silence"};
    return names[int(fault)];
}

// Arm takes positions, counts and row numbers from this list, so it has to match what the program
// really sends, in the same order.
QList<Request> RequestsOf(const Step& step) {
    QList<Request> out;
    switch (step.kind) {
    case Kind::Download:
        out.append({SENDPARA, -1, true});
        for (int row = 0; row < TEACH_ROWS; ++row) {
            out.append({SENDVEC, row, true});
        }
        if (step.eeprom) {
            out.append({SAVEEEPROM, -1, true});
        }
        break;
    case Kind::Upload:
        if (step.eeprom) {
            out.append({LOADEEPROM, -1, true});
        }
        AppendUpload(out);
        break;
    case Kind::Live:
        for (int i = 0; i < step.liveFrames; ++i) {
            out.append({GETDATA, -1, false});
        }
        break;
    case Kind::Profile:
        for (int block = 0; block < PROFILE_BLOCKS; ++block) {
            out.append({GETPROFILE, block, false});
        }
        out.append({GETDATA, -1, false});
        break;
    case Kind::LineCheck:
        out.append({AUTOSEND, -1, false, false});
        out.append({GETVERSION, -1, false});
        AppendUpload(out);
        break;
    }
    return out;
}

// Each draw advances the one generator, so adding, dropping or reordering a draw changes the steps
// that follow for a given seed.
Step FaultPlan::Next(bool pty) {
    Step step;
    const int k = Uniform(0, 99);
    step.kind = k < 25   ? Kind::Download
                : k < 50 ? Kind::Upload
                : k < 70 ? Kind::Live
                : k < 85 ? Kind::Profile
                         : Kind::LineCheck;
    // The EEPROM costs a pause of half a second a download: now and then.
    step.eeprom = (step.kind == Kind::Download || step.kind == Kind::Upload) && Uniform(0, 19) == 0;
    // At least 2, so that a live step too leaves Arm a valid range for close-after: with 2
    // requests it is 1 to 1.
    step.liveFrames = Uniform(2, 20);
    if (std::uniform_real_distribution<double>(0, 1)(rng_) < faultShare_) {
        Arm(step, pty);
    }
    return step;
}

void FaultPlan::Arm(Step& step, bool pty) {
    const QList<Request> requests = RequestsOf(step);
    // The requests each fault can be aimed at.
    QList<int> anyTarget;
    QList<int> echoTarget;
    for (int i = 0; i < requests.size(); ++i) {
        if (!requests[i].answered) {
            continue;
        }
        anyTarget.append(i);
        // A plain download has 32 requests; its last, row 30, is left out here. A live or profile
        // step has no echo at all and leaves this list empty.
        if (requests[i].echo && i + 1 < requests.size()) {
            echoTarget.append(i);
        }
    }
    QList<Fault> possible;
    for (int f = int(Fault::NoReply); f < FAULT_KINDS; ++f) {
        // Over TCP the program reads a reply of 36 bytes and drops what follows before the
        // next request: extra bytes after a whole, right reply spoil nothing there.
        if (Fault(f) == Fault::Extra && !pty) {
            continue;
        }
        if (!LeavesBytesBehind(Fault(f)) || !echoTarget.isEmpty()) {
            possible.append(Fault(f));
        }
    }
    // Never empty: faults such as NoReply pass the filter for every kind of step.
    step.fault = possible[Uniform(0, int(possible.size()) - 1)];
    const int total = int(requests.size());
    switch (step.fault) {
    case Fault::Close:
        // Closes after the reply to the n-th request from now; one more is still to come.
        step.arm << QStringLiteral("close-after %1").arg(Uniform(1, total - 1));
        return;
    case Fault::Silence:
        step.arm << QStringLiteral("silent %1").arg(Uniform(0, total - 1));
        return;
    case Fault::Vanish:
        step.arm << (pty ? QStringLiteral("vanish") : QStringLiteral("drop"));
        return;
    default:
        break;
    }
    const QList<int>& targets = LeavesBytesBehind(step.fault) ? echoTarget : anyTarget;
    const int t = targets[Uniform(0, int(targets.size()) - 1)];
    const Request& r = requests[t];
    QString where = QStringLiteral(",order=%1").arg(r.order);
    if (r.row >= 0) {
        where += QStringLiteral(",row=%1").arg(r.row);
    } else {
        // The n-th request of this order in the exchange.
        int n = 0;
        // Counts up to and including the target: the third GETDATA of a live step gives
        // ",order=5,every=3".
        for (int i = 0; i <= t; ++i) {
            n += requests[i].order == r.order ? 1 : 0;
        }
        where += QStringLiteral(",every=%1").arg(n);
    }
    // With a limit of 500 ms this is 800, clearly past it.
    const int late = replyLimitMs_ + 300;
    QString rule;
    switch (step.fault) {
    case Fault::NoReply:
        rule = QStringLiteral("no-reply");
        break;
    case Fault::Delay:
        rule = QStringLiteral("delay=%1").arg(late);
        break;
    case Fault::Split:
        // 20 and 16 make up the whole reply of 36 bytes; only the gap between them is wrong.
        rule = QStringLiteral("split=20+16,gap=%1").arg(late);
        break;
    case Fault::Cut:
        rule = QStringLiteral("cut=20");
        break;
    case Fault::Extra:
        rule = QStringLiteral("extra=4");
        break;
    case Fault::WrongHeader:
        rule = QStringLiteral("wrong-header");
        break;
    case Fault::WrongEcho:
        rule = QStringLiteral("wrong-echo");
        break;
    default:
        // Only StrayBytes gets here: the line faults have returned above and None is never drawn.
        rule = QStringLiteral("garbage=6");
        break;
    }
    // For example "fault delay=800,order=2,row=7".
    step.arm << QStringLiteral("fault ") + rule + where;
}

} // namespace soak

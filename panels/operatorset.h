#pragma once

// While a calibration or a calibration-table transfer runs, the parameter set on the
// panels belongs to it: the reference calibration drives the sensor with settings of its
// own and puts the operator's set back at the end. Nothing the operator presses meanwhile
// may change that set or save it as the operator's, so the parameter panel and the teach
// table are dimmed as whole panels for the run (each control keeps its own dimmed state
// for afterwards), and CALIBRATE only switches panels.

namespace panels {

// Holds (true) or releases (false) the operator's set.
void HoldOperatorSet(bool held);
// A calibration or table transfer holds the set now.
bool OperatorSetHeld();

// Holds the set for the life of the object.
class OperatorSetHold {
public:
    OperatorSetHold() { HoldOperatorSet(true); }
    ~OperatorSetHold() { HoldOperatorSet(false); }
    OperatorSetHold(const OperatorSetHold&) = delete;
    OperatorSetHold& operator=(const OperatorSetHold&) = delete;
};

} // namespace panels

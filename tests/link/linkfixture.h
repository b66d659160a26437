#pragma once

#include "program/programpaths.h"
#include "ui/scriptedpopups.h"
#include "link/com232.h"
#include "link/linkstate.h"
#include "params/sensorparameters.h"
#include "tests/link/recordingpanels.h"

#include <gtest/gtest.h>

// Every link test starts from the program's start values, with recording panels and
// scripted popups, and leaves no line open behind it.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        link::ResetLinkState();
        params::ResetParameterState();
        program::ResetProgramPaths();
    }
    void TearDown() override {
        link::CloseLink();
        link::ResetLinkState();
        params::ResetParameterState();
        program::ResetProgramPaths();
    }

    // Limits short enough for the suite; the behaviour does not depend on their size. The
    // line check's own limit on TCP stays longer than the exchange limit, as in the
    // program, so that a test can tell which of the two applied.
    static void ShortTimes(double replyLimit) {
        link::linkState.times.replyLimit = replyLimit;
        link::linkState.times.lineCheckTcpLimit = 4.0 * replyLimit;
        link::linkState.times.tcpConnectMs = 2000;
    }

    RecordingPanels panels;
    ui::ScriptedPopups popups;
};

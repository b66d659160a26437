#pragma once

#include <QString>

namespace program {

// Where the program keeps its files. proj_dir is the executable's directory, or the
// user's configuration directory when the program's own directory is not writable (a
// system-wide install); the settings files live there.
struct ProgramPaths {
    QString proj_dir;
    QString ipComboBoxFileName;  // proj_dir/IPComboBox.cfg
    QString conSettingsFileName; // proj_dir/ComSettings.cfg
    QString recFileName;         // proj_dir/RecordFile.dat, later the chosen record file
    QString paraFileName;        // proj_dir, later the last chosen parameter file
    QString calibFileName;       // proj_dir, later the last chosen calibration file
    // proj_dir, later the last picture, data file, report or certificate saved: the next
    // save dialog opens in its directory.
    QString exportFileName;
};

extern ProgramPaths programPaths;

void ResetProgramPaths();

// Fills programPaths for the given settings directory (the start-up step of InitAll).
void SetProgramPaths(const QString& projectDirectory);

} // namespace program

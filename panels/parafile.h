#pragma once

// The parameter file as the FILE target of SEND and GET: the operator chooses a file, the
// panels' set is saved to it or the file's set is shown in the panels. Nothing goes to the
// sensor. A file that cannot be saved or is not a whole parameter set is reported in an
// "ATTENTION!" popup; a refused file changes no value.

#include "panels/transferline.h"

namespace panels {

// Asks for a file and saves the parameter panel and teach table to it.
TransferOutcome SendParaToFile();

// Asks for a file and, when it holds a whole parameter set, shows that set in the panels
// as a received set is shown.
TransferOutcome ReadParaFromFile();

} // namespace panels

#pragma once

// The parameter panel and the teach table are the working copy of the sensor's parameter
// set: the variables are filled from them just before a set is sent or saved, and they
// are filled from the variables just after a set was received or loaded.

namespace panels {

// The sixteen parameter controls in block order (power ... profilend), then teach-table
// rows 1-31, columns 1-4, into params::sensorParameters.
void GetPanelValues();

// The reverse: the variables into the same controls and cells. Values only; the panels'
// adaptations to the evaluation and trigger modes are not run here.
void SetPanelValues();

} // namespace panels

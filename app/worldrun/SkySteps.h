#pragma once

class StepTable;

// The sky's steps: the debug sliders (hour, rain, cloudy, mist), the rain switches, the lamp
// switches the cab and truck would make, the state print and the trace.
void AddSkySteps(StepTable& table);

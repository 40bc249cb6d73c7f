#pragma once

class StepTable;

// signs, sign, props and night: the roadside props of the loaded sectors, their glow and poses,
// and the world's night mode.
void AddRoadsideSteps(StepTable& table);

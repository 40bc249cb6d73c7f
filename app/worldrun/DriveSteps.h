#pragma once

class StepTable;

// drive, other, camera road and shift: the probes, the camera on the road and the origin shift.
void AddDriveSteps(StepTable& table);

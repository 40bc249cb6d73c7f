#pragma once

class StepTable;

// frames, seconds, spawn, switch, events, physics and memory: the clock, the player-spawn events,
// the world builder's switches and what the world holds.
void AddEngineSteps(StepTable& table);

#pragma once

class StepTable;

// chain, sectors, theme, reset and sync: the road chain's records and what changes them.
void AddChainSteps(StepTable& table);

#pragma once

// Registers every type scene data may name: the engine's and each game folder's. Each folder's
// Register<Folder>Types function is added here as the folder gains components.
void RegisterGameTypes();

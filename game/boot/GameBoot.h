#pragma once

// Registers every component type and resource loader the game's scenes may use: the engine's
// modules and the game's own. Safe to call more than once.
void RegisterGameComponents();

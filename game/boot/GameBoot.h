#pragma once

// Installs the frame hooks and resource loaders of every engine module the game's scenes use
// (component types register themselves). Safe to call more than once.
void RegisterGameComponents();

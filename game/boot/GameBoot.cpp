#include "game/boot/GameBoot.h"

void RegisterGameComponents() {}

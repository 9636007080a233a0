#include "TouchMove.h"

#include "engine/io/ComponentRegistry.h"

TETHERED_COMPONENT(TouchMove)

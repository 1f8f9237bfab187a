#include "game/player/PinRefs.h"

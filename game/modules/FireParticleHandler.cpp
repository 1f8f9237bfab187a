#include "game/modules/FireParticleHandler.h"

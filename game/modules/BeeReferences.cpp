#include "game/modules/BeeReferences.h"

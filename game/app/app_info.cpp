#include "game/app/app_info.h"

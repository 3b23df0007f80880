#!/usr/bin/env bash
# Fails (and lists the lines) when a folder includes one above it; see docs/conventions.md.
cd "${1:-$(dirname "$0")/..}" || exit 2
! { grep -rnE '#include "game/' engine; grep -rnE '#include "game/(data|world|actors|screens|app)/' game/kit; grep -rnE '#include "game/(world|actors|screens|app)/' game/data; grep -rnE '#include "game/(screens|app)/|#include "game/kit/SceneManager.h"' game/world game/actors; grep -rnE '#include "game/app/' game/screens; } 2>/dev/null | grep .

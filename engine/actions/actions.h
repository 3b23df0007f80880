// All action kinds in one include: the base classes, interval, instant, composite and easing
// actions.
//
//   #include "engine/actions/actions.h"
//   node->runAction(Sequence::create({
//       EaseBackOut::create(ScaleTo::create(0.2f, 1)), DelayTime::create(2),
//       RemoveSelf::create()}));
//
// It declares nothing of its own.
#pragma once

#include "engine/actions/action.h"
#include "engine/actions/composite.h"
#include "engine/actions/ease.h"
#include "engine/actions/instant.h"
#include "engine/actions/interval.h"

// The two entry points the host calls back through. Safe from any thread: each is posted to the
// game thread and runs at the next frame.
#pragma once

extern "C" {
// A rewarded video was watched to the end.
void stormcircuit_seeSuccess(void);
// The loading state of a video; 1 means loaded.
void stormcircuit_loadADSSuccess(int status);
}

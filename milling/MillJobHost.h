#pragma once
// What the milling job asks of the main window around the drawing window (CamJobHost). The main
// window's MILL panel installs it; a replay installs its own. Every member may be empty (nothing
// happens). The job's dialogs go through MillDialogs() (MillDialogHost.h).
#include "cam/CamJobHost.h"

struct MillJobHost : CamJobHost {};

// The host in force.
MillJobHost& MillHost();

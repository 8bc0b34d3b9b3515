#pragma once
// Puts every drafting command this build has into the command table and installs the drafting
// services (the contour walk's routing) in Neighbours(); the program's start calls it once.
void RegisterDraftingCommands();

#pragma once
// Puts every drafting command this build has into the command table (the program and the test
// tools call it once at start).
void RegisterDraftingCommands();

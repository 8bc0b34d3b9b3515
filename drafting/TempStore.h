#pragma once
// The temporary store of elements: the main window's TrapSaveBtn and TrapLoadBtn start the
// interrupting functions 7 and 8 on top of the running command, which gets its prompt and masks
// back when they end (every path ends with EndInterrupt).
// - StoreElements: asks for a base point and writes the trapped elements of the current page (or,
//   when none is trapped and the user agrees, every element of the page) to WORK/WORP.ZR4,
//   relative to it. The file is replaced only when it was written whole ("一時保管失敗"
//   otherwise, and the previous store stays).
// - RecallElements: asks for a placement point and adds the stored elements on the current page
//   with their base point there, untrapped, as one undo group.
// The file format is TempStoreFile.h.
#include "engine/DrawingWindow.h"

void StoreElements(DrawingWindow& window, int event);  // interrupting function 7
void RecallElements(DrawingWindow& window, int event); // interrupting function 8

void RegisterTempStoreFunctions();

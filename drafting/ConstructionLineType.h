#pragma once
// Curves and hatchings are never drawn in the construction line type: the commands that store
// them switch the current line type to dotted first.

// With the construction line type current: the message "線種が作図線になっているので点線に変更します。",
// the current line type becomes dotted (for this and every later element) and the palette shows
// the dotted button pressed. Nothing otherwise.
void SwitchConstructionToDotted();

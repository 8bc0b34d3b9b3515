#pragma once
// What the milling job shows of itself in both info dialogs (TMillInfoDlg, TProcInfoDlg): the
// post's file name, the material and the work's thickness.
#include <string>

// post and material are UTF-8; the thickness shows in its shortest form.
void SetMillJobLabels(const std::string& post, const std::string& material, double thickness);

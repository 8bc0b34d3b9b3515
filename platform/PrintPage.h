#pragma once
// The page layout of a printed paper: the paper's size without margins, landscape when it is
// wider than high, so that a printer gets an ordinary sheet in the right orientation.
#include <QPageLayout>

// width × height in 0.1 mm.
QPageLayout PaperLayout(int width, int height);

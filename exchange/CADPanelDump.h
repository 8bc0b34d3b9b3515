#pragma once
// The preview panel as one JSON object (the test tool's output): the reader's result, the view and
// every record with its points and reals. Doubles round-trip; texts are the hex of their bytes.
#include "exchange/CADPanel.h"

#include <string>

std::string DumpPreviewJson(const CADPanel& panel, const std::string& result);

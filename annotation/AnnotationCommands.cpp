#include "annotation/AnnotationCommands.h"

#include "annotation/SymbolCommands.h"

void RegisterAnnotationCommands() { RegisterSymbolCommands(); }

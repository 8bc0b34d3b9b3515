/*
 * Creates the tests' one QApplication on first call and keeps it.
 */
#include "WireCutForms.h"

QApplication& App()
{
    static int argc = 1;
    static char name[] = "wirecut_forms_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

#pragma once
// The application object of the wire-cut form tests.
#include <QApplication>

QApplication& App();

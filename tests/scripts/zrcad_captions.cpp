// The workstation as the program runs it, printing the captions of its drawing windows whenever
// they change: one line each time, "captions" and then each caption after a tab. The start-up
// scripts read the lines to see what the running instance opened.
#include "app/WorkstationMain.h"
#include "app/ZrCadForm.h"

#include <QObject>

#include <cstdio>

int main(int argc, char* argv[])
{
    return WorkstationMain(argc, argv, [](TZrCadForm& form) {
        QObject::connect(&form, &TZrCadForm::DrawingCaptionsChanged, &form, [&form] {
            QByteArray line("captions");
            for (const QString& caption : form.DrawingCaptions()) line += '\t' + caption.toUtf8();
            std::printf("%s\n", line.constData());
            std::fflush(stdout);
        });
    });
}

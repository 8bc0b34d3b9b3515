#pragma once
// Qt's own windows (the file chooser, the print dialog, standard buttons) in Japanese, as the rest
// of the program speaks: Qt's Japanese catalogue, the few words it lacks, and Japanese as the
// default locale, from which the file chooser takes the names of the file types it lists.
class QCoreApplication;

// Installs the translations on the application (once; later calls only answer). The catalogue is
// looked for in Qt's translations folder, then in a folder "translations" beside the program;
// false when neither holds it (the words it lacks and the locale are installed all the same).
bool InstallJapaneseTranslations(QCoreApplication& app);

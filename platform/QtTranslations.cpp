/*
 * Installs Qt's Japanese catalogue, a small translator for words the catalogue lacks, and Japanese
 * as the default locale, once per process. The small translator matches context and source exactly
 * against four file-icon words. For anything else it returns an empty string, so Qt keeps looking
 * through its other translators.
 */
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace {

// Words of Qt's file chooser that its Japanese catalogue does not hold: how the type column names
// what is not a file.
class MissingWords final : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        (void)disambiguation, (void)n;
        struct Word {
            const char* context;
            const char* source;
            const char* japanese;
        };
        static constexpr Word kWords[] = {
            {"QAbstractFileIconProvider", "Folder", "フォルダ"},
            {"QAbstractFileIconProvider", "Drive", "ドライブ"},
            {"QAbstractFileIconProvider", "Shortcut", "ショートカット"},
            {"QAbstractFileIconProvider", "Unknown", "不明"},
        };
        // Null context or source gets no answer, just as an unknown word does.
        if (!context || !source) return {};
        for (const Word& w : kWords)
            if (std::strcmp(context, w.context) == 0 && std::strcmp(source, w.source) == 0)
                return QString::fromUtf8(w.japanese);
        return {};
    }
    // A QTranslator with nothing loaded reports empty; this one keeps its words in code, so it
    // says otherwise.
    bool isEmpty() const override { return false; }
};

} // namespace

bool InstallJapaneseTranslations(QCoreApplication& app)
{
    // Later calls return the first result and install nothing, so translators never stack up.
    static bool installed = false, found = false;
    if (installed) return found;
    installed = true;
    // Owned by the application; if no catalogue loads, it stays uninstalled until the application
    // ends.
    auto* catalogue = new QTranslator(&app);
    const QString places[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    for (const QString& folder : places)
        if ((found = catalogue->load(QStringLiteral("qt_ja"), folder))) break;
    if (found) QCoreApplication::installTranslator(catalogue);
    // Installed last, asked first: it answers only the words the catalogue lacks.
    QCoreApplication::installTranslator(new MissingWords(&app));
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    return found;
}

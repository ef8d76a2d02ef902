// Qt's own texts in German, the program's language.
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace gui {

// Qt's installed translations; a Windows build has its German one built in.
QTranslator *installQtTranslations() {
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QLocale german(QLocale::German, QLocale::Germany);
    for (const QString &folder :
         {QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral(":/translations")}) {
        if (translator->load(german, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator))
            return translator;
    }
    delete translator;
    return nullptr;
}

} // namespace gui

// lok_fotos: writes generated photos of locomotive sides and their truth.
// lok_fotos FOLDER COUNT [FIRST] [--falsch]: COUNT photos of each level, numbered from FIRST (0),
// as NNNN-level.jpg, and FOLDER/wahrheit.tsv with each file's level and number; with --falsch
// also a clear one of each index whose number has a wrong check digit, NNNN-falsch.jpg.
#include "fotogenerator.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fputs("Aufruf: lok_fotos ORDNER ANZAHL [ERSTE] [--falsch]\n", stderr);
        return 2;
    }
    const QDir folder(args[1]);
    QDir().mkpath(folder.path());
    const int count = args[2].toInt();
    const int first = args.size() > 3 ? args[3].toInt() : 0;
    const bool wrong = args.contains(QStringLiteral("--falsch"));
    QFile truth(folder.filePath(QStringLiteral("wahrheit.tsv")));
    if (!truth.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "lok_fotos: %s\n", qPrintable(truth.errorString()));
        return 2;
    }
    QTextStream lines(&truth);
    const auto write = [&](const fotos::Photo &photo, const QString &name, const QString &kind) {
        QImageWriter writer(folder.filePath(name), "jpeg");
        writer.setQuality(photo.jpegQuality);
        if (!writer.write(photo.image)) {
            std::fprintf(stderr, "lok_fotos: %s\n", qPrintable(writer.errorString()));
            return false;
        }
        lines << name << '\t' << kind << '\t' << photo.number << '\n';
        return true;
    };
    for (int i = first; i < first + count; ++i) {
        const QString index = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        for (const fotos::Level level :
             {fotos::Level::Klar, fotos::Level::Mittel, fotos::Level::Schwer}) {
            const QString kind = fotos::levelName(level);
            if (!write(fotos::generate(i, level), index + '-' + kind + ".jpg", kind))
                return 2;
        }
        if (wrong && !write(fotos::generate(i, fotos::Level::Klar, true), index + "-falsch.jpg",
                            QStringLiteral("falsch")))
            return 2;
    }
    return 0;
}

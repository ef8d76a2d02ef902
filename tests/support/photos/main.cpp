// lok_photos: writes generated photos of locomotive sides and their truth.
// lok_photos FOLDER COUNT [FIRST] [--wrong] [--taken]: COUNT photos of each level, numbered from
// FIRST (0), as NNNN-level.jpg, and FOLDER/truth.tsv with each file's level and number; with
// --wrong also a clear one of each index whose number has a wrong check digit, NNNN-wrong.jpg;
// with --taken only the ways of taking photos (close-ups, transparent PNGs, far, oblique, masts,
// logos, distant) instead of the three levels.
#include "photogenerator.h"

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
        std::fputs("Aufruf: lok_photos ORDNER ANZAHL [ERSTE] [--wrong] [--taken]\n", stderr);
        return 2;
    }
    const QDir folder(args[1]);
    QDir().mkpath(folder.path());
    const int count = args[2].toInt();
    const int first = args.size() > 3 ? args[3].toInt() : 0;
    const bool wrong = args.contains(QStringLiteral("--wrong"));
    const bool taken = args.contains(QStringLiteral("--taken"));
    const QList<support::PhotoLevel> levels =
        taken
            ? QList<support::PhotoLevel>{support::PhotoLevel::CloseUp,
                                         support::PhotoLevel::Transparent,
                                         support::PhotoLevel::Far,
                                         support::PhotoLevel::Oblique,
                                         support::PhotoLevel::Mast,
                                         support::PhotoLevel::Logo,
                                         support::PhotoLevel::Distant}
            : QList<support::PhotoLevel>{support::PhotoLevel::Clear, support::PhotoLevel::Moderate,
                                         support::PhotoLevel::Hard};
    QFile truth(folder.filePath(QStringLiteral("truth.tsv")));
    if (!truth.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "lok_photos: %s\n", qPrintable(truth.errorString()));
        return 2;
    }
    QTextStream lines(&truth);
    const auto write = [&](const support::GeneratedPhoto &photo, const QString &name,
                           const QString &kind) {
        QImageWriter writer(folder.filePath(name), photo.format);
        if (QByteArray(photo.format) == "jpeg")
            writer.setQuality(photo.jpegQuality);
        if (!writer.write(photo.image)) {
            std::fprintf(stderr, "lok_photos: %s\n", qPrintable(writer.errorString()));
            return false;
        }
        lines << name << '\t' << kind << '\t' << photo.number << '\n';
        return true;
    };
    for (int i = first; i < first + count; ++i) {
        const QString index = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        for (const support::PhotoLevel level : levels) {
            const QString kind = support::levelName(level);
            const support::GeneratedPhoto photo = support::generatePhoto(i, level);
            const QString suffix = QByteArray(photo.format) == "png" ? ".png" : ".jpg";
            if (!write(photo, index + '-' + kind + suffix, kind))
                return 2;
        }
        if (wrong && !taken &&
            !write(support::generatePhoto(i, support::PhotoLevel::Clear, true),
                   index + "-wrong.jpg", QStringLiteral("wrong")))
            return 2;
    }
    return 0;
}

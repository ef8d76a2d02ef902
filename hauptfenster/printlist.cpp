// Prints the history list on the default printer.
#include "printlist.h"

#include "errors.h"
#include "errortexts.h"
#include "historylist.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>

namespace {

// The first entry's top on every page, in printer pixels.
constexpr int kTop = 50;

} // namespace

void PrintList(const HistoryList &list, const QFont &font) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw SystemError(systemText::noDefaultPrinter());
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Loknumerator"));
    QPainter painter;
    if (!painter.begin(&printer))
        throw SystemError(systemText::printNotStarted(info.printerName()));
    // Whatever stops the job part-way, it must not stay open: the printer would refuse the next.
    auto abortJob = qScopeGuard([&] {
        printer.abort();
        painter.end();
    });

    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const int h = metrics.height();
    const int pageBottom = painter.viewport().height();
    int y = kTop;
    for (qsizetype i = 0; i < list.size(); ++i) {
        // An entry that would reach below the page goes on the next page, again from the top;
        // a page holds at least one entry.
        if (y + h > pageBottom && y > kTop) {
            if (!printer.newPage())
                throw SystemError(systemText::printFailed(info.printerName()));
            y = kTop;
        }
        painter.drawText(QPoint(5, y + metrics.ascent()), HistoryList::shownText(list.bytes(i)));
        y += h + 5;
    }
    abortJob.dismiss();
    if (!painter.end())
        throw SystemError(systemText::printFailed(info.printerName()));
}

// Prints the history list on the default printer.
#pragma once

class HistoryList;
class QFont;

// One job on the system's default printer, no dialog: entry i at x = 5, y = 50 + i * (h + 5)
// printer pixels, h the height of its text in font; all on one page. Throws SystemError when
// there is no default printer or the job fails; a failed job is aborted.
void PrintList(const HistoryList &list, const QFont &font);

// Prints the history list on the default printer.
#pragma once

class HistoryList;
class QFont;

// One job on the system's default printer, no dialog: entry i, as the list shows it
// (HistoryList::shownText), at x = 5, y = 50 + i * (h + 5)
// printer pixels, h the height of its text in font; an entry that would reach below the page
// starts a new page, where the entries go on from y = 50 with the same pitch. Throws SystemError
// when there is no default printer or the job fails; a failed job is aborted.
void PrintList(const HistoryList &list, const QFont &font);

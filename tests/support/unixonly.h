// Cases about what Unix alone has (file size limits, permission bits, FIFOs, symbolic links),
// skipped where a suite runs on Windows.
#pragma once

#include <QTest>

#ifdef Q_OS_UNIX
#define SKIP_UNLESS_UNIX(why) (void)0
#else
#define SKIP_UNLESS_UNIX(why) QSKIP(why)
#endif

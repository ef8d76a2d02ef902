// Whether a field's text reads as an integer under the program's integer rules.
#pragma once

#include <QStringView>

// Blanks and tabs, at most one sign, at most one base prefix ($, x, X, 0x, 0X: 16; %: 2; &: 8),
// then one or more digits of that base and nothing after them.
bool parsesAsInteger(QStringView text);

// Check digit (Kontrollziffer) and the complete number text of a locomotive number from its
// groups as typed: the number model's rule and form for the window's Qt strings.
#pragma once

#include <QString>
#include <QStringView>

// True when text is exactly three of the ASCII digits 0 to 9, the only form a group may take.
bool isDigitGroup(QStringView text);

// The check digit of the groups Baureihe and Ordnungsnummer, each a digit group (isDigitGroup,
// which the caller checks): every second digit doubled, digit sum, distance to the next
// multiple of ten.
int ComputeCheckDigit(QStringView baureihe, QStringView ordnungsnummer);

// "ddd ddd-d": the groups (digit groups), a blank, a hyphen and the check digit.
QString FormatLoknummer(QStringView baureihe, QStringView ordnungsnummer, int checkDigit);

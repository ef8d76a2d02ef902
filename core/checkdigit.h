// Check digit (Kontrollziffer) and the complete number text of a locomotive number: the number
// model's rule for the window's Qt strings.
#pragma once

#include "number.h"

#include <QString>
#include <QStringView>

// The number of the groups Baureihe and Ordnungsnummer (three characters each), its check
// digit computed. Each character is converted on its own, in order: throws ConversionError
// naming the first one that is not one of the ASCII digits 0 to 9.
number::DbNumber ParseLoknummer(QStringView baureihe, QStringView ordnungsnummer);

// The check digit of the two groups: every second digit doubled, digit sum, distance to the
// next multiple of ten. Throws as ParseLoknummer does.
int ComputeCheckDigit(QStringView baureihe, QStringView ordnungsnummer);

// "ddd ddd-d": the groups, a blank, a hyphen and the check digit.
QString FormatLoknummer(const number::DbNumber &loknummer);
QString FormatLoknummer(QStringView baureihe, QStringView ordnungsnummer, int checkDigit);

// True when text is exactly three of the ASCII digits 0 to 9, the only form a group may take.
bool isDigitGroup(QStringView text);

// Check digit (Kontrollziffer) and the complete number text of a locomotive number.
#pragma once

#include <QString>
#include <QStringView>

// The check digit of the groups Baureihe and Ordnungsnummer (three characters each): every
// second digit doubled, digit sum, distance to the next multiple of ten. Throws ConversionError
// naming the first character that is not one of the ASCII digits 0 to 9.
int ComputeCheckDigit(QStringView baureihe, QStringView ordnungsnummer);

// "ddd ddd-d": the groups as typed, a blank, a hyphen and the check digit.
QString FormatLoknummer(QStringView baureihe, QStringView ordnungsnummer, int checkDigit);

// Sum of the decimal digits of a non-negative n.
int DigitSum(int n);

// True when text is exactly three of the ASCII digits 0 to 9, the only form a group may take.
bool isDigitGroup(QStringView text);

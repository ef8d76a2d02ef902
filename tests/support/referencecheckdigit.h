// The check digit of a DB number, written apart from the program's rule, for the tests to
// compare with.
#pragma once

namespace support {

// Luhn over the six digits of the two groups: every second digit from the right doubled, 9
// taken off a doubled value above 9, the distance from the sum to the next multiple of ten.
inline int luhnCheckDigit(int sixDigits) {
    int sum = 0;
    for (int position = 0; position < 6; ++position, sixDigits /= 10) {
        int d = sixDigits % 10;
        if (position % 2 == 0) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
    }
    return (10 - sum % 10) % 10;
}

} // namespace support

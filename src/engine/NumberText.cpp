/*
 * Turns decimals into the texts a report prints and does the rounded arithmetic on them, all on
 * the decimal's integer units in ten-thousandths. multiply, divide, formatNumber and amountInWords
 * all round through divRoundHalfEven in 128 bits, and the two arithmetic results go through
 * checked before they become decimals again. formatNumber splits a pattern that isNumberFormat has
 * accepted into whole and fraction rules. The two word functions build Russian words from
 * wholeWords, which takes a number three digits at a time through hundredsInWords and plural.
 */
#include "engine/NumberText.h"

#include <QStringList>

#include "engine/ReportError.h"

namespace {

constexpr __int128 kMaxUnits = __int128(1000000000000000000LL);  // 10^14 in ten-thousandths

// Truncating division, then a step away from zero when the remainder is more than half the
// divisor, or exactly half and the quotient odd; for a positive divisor 35/10 gives 4, 25/10 gives
// 2 and -35/10 gives -4.
__int128 divRoundHalfEven(__int128 value, __int128 divisor) {
    __int128 q = value / divisor;
    const __int128 r = value % divisor;
    const __int128 twice = 2 * (r < 0 ? -r : r);
    if (twice > divisor || (twice == divisor && q % 2 != 0))
        q += (value < 0) != (divisor < 0) ? -1 : 1;
    return q;
}

// The bound is exclusive on both sides, so the narrowing to int64_t only happens for a value that
// fits.
Decimal checked(__int128 units) {
    if (units >= kMaxUnits || units <= -kMaxUnits)
        throw ReportError(QStringLiteral("Число вне допустимого диапазона"));
    return Decimal::fromUnits(int64_t(units));
}

// Callers pass 0..4, as a format has at most four decimals, so the product cannot overflow.
int64_t power10(int n) {
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Russian words of 1..999 with the gender of the unit that follows.
QStringList hundredsInWords(int n, bool feminine) {
    static const char* const hundreds[] = {"",          "сто",      "двести",   "триста",
                                           "четыреста", "пятьсот",  "шестьсот", "семьсот",
                                           "восемьсот", "девятьсот"};
    static const char* const tens[] = {
        "",          "",           "двадцать",  "тридцать",    "сорок",
        "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
    static const char* const teens[] = {"десять",       "одиннадцать", "двенадцать",  "тринадцать",
                                        "четырнадцать", "пятнадцать",  "шестнадцать", "семнадцать",
                                        "восемнадцать", "девятнадцать"};
    static const char* const ones[] = {"",     "один",  "два",  "три",    "четыре",
                                       "пять", "шесть", "семь", "восемь", "девять"};
    // n = 0 gives an empty list; 215 gives "двести пятнадцать", and 21 feminine gives "двадцать
    // одна".
    QStringList words;
    if (n / 100) words << QString::fromUtf8(hundreds[n / 100]);
    const int rest = n % 100;
    // 10..19 are single words and take no ones digit.
    if (rest >= 10 && rest < 20) {
        words << QString::fromUtf8(teens[rest - 10]);
        return words;
    }
    if (rest / 10) words << QString::fromUtf8(tens[rest / 10]);
    const int one = rest % 10;
    if (one == 1 && feminine)
        words << QStringLiteral("одна");
    else if (one == 2 && feminine)
        words << QStringLiteral("две");
    else if (one)
        words << QString::fromUtf8(ones[one]);
    return words;
}

// The noun form that goes with n: one (1, 21), few (2-4, 22-24) or many (the rest, 11-14).
QString plural(int64_t n, const char* one, const char* few, const char* many) {
    // 112 counts as many (last two digits 12), although its last digit is 2.
    const int64_t last2 = n % 100, last = n % 10;
    if (last2 >= 11 && last2 <= 14) return QString::fromUtf8(many);
    if (last == 1) return QString::fromUtf8(one);
    if (last >= 2 && last <= 4) return QString::fromUtf8(few);
    return QString::fromUtf8(many);
}

// The words of a whole number (masculine), after "минус" when negative.
QStringList wholeWords(int64_t magnitude, bool negative) {
    struct Scale {
        int64_t size;
        bool feminine;
        const char *one, *few, *many;
    };
    static const Scale scales[] = {
        {1000000000000LL, false, "триллион", "триллиона", "триллионов"},
        {1000000000LL, false, "миллиард", "миллиарда", "миллиардов"},
        {1000000LL, false, "миллион", "миллиона", "миллионов"},
        {1000LL, true, "тысяча", "тысячи", "тысяч"},
    };
    QStringList words;
    if (negative) words << QStringLiteral("минус");
    if (magnitude == 0) words << QStringLiteral("ноль");
    // Each scale takes its part of the number, from trillions down, and leaves the remainder for
    // the next. For 2001000 that is "два миллиона" and then "одна тысяча", with the feminine form.
    // Each part stays within 1..999 only while the magnitude is below 10^15.
    for (const Scale& s : scales) {
        const int part = int(magnitude / s.size);
        if (part == 0) continue;
        words << hundredsInWords(part, s.feminine) << plural(part, s.one, s.few, s.many);
        magnitude %= s.size;
    }
    if (magnitude) words << hundredsInWords(int(magnitude), false);
    return words;
}

}  // namespace

Decimal multiply(Decimal a, Decimal b) {
    // The product of the units is taken in 128 bits and scaled back once. With units in
    // ten-thousandths, 1,5 × 2,5 is 15000 × 25000 / 10000 = 37500, that is 3,75.
    return checked(divRoundHalfEven(__int128(a.units()) * b.units(), Decimal::kScale));
}

std::optional<Decimal> divide(Decimal a, Decimal b) {
    if (b.units() == 0) return std::nullopt;
    // The dividend is scaled up before dividing, so the quotient keeps four decimals.
    return checked(divRoundHalfEven(__int128(a.units()) * Decimal::kScale, b.units()));
}

bool isNumberFormat(const QString& pattern) {
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? pattern : pattern.left(point);
    const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
    // A fraction longer than four places is refused, as the decimal has no more. A second '.'
    // falls into the fraction and fails the digit check.
    if (pattern.isEmpty() || fraction.size() > 4) return false;
    for (QChar c : whole)
        if (c != QLatin1Char('#') && c != QLatin1Char('0') && c != QLatin1Char(' ')) return false;
    for (QChar c : fraction)
        if (c != QLatin1Char('#') && c != QLatin1Char('0')) return false;
    return true;
}

QString formatNumber(Decimal value, const QString& pattern) {
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? pattern : pattern.left(point);
    const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
    const int maxFrac = int(fraction.size());
    const int minFrac = int(fraction.count(QLatin1Char('0')));
    const int minWhole = int(whole.count(QLatin1Char('0')));
    const bool grouped = whole.contains(QLatin1Char(' '));

    // Rounding happens first and the sign is taken after it, so -0,00004 with "0.00" prints as
    // "0,00" and not as "-0,00".
    const __int128 scaled = divRoundHalfEven(value.units(), power10(4 - maxFrac));
    const bool negative = scaled < 0;
    const int64_t magnitude = int64_t(negative ? -scaled : scaled);
    const int64_t unit = power10(maxFrac);

    // With no '0' in the whole part, a zero whole is left out: 0,5 in "#.##" prints as ",5".
    QString digits = magnitude / unit || minWhole ? QString::number(magnitude / unit) : QString();
    if (digits.size() < minWhole) digits = digits.rightJustified(minWhole, QLatin1Char('0'));
    // Spaces go in from the right every three digits: "1234567" becomes "1234 567" and then "1 234
    // 567".
    if (grouped)
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(' '));
    QString frac = maxFrac
                       ? QString::number(magnitude % unit).rightJustified(maxFrac, QLatin1Char('0'))
                       : QString();
    while (frac.size() > minFrac && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    QString text = frac.isEmpty() ? digits : digits + QLatin1Char(',') + frac;
    return negative ? QLatin1Char('-') + text : text;
}

QString amountInWords(Decimal amount) {
    // The amount is rounded to kopecks (units / 100, half to even) before it is split into rubles
    // and kopecks. 121,05 gives 12105, that is 121 rubles and kopecks "05".
    const __int128 kopecksTotal = divRoundHalfEven(amount.units(), 100);
    const bool negative = kopecksTotal < 0;
    const int64_t magnitude = int64_t(negative ? -kopecksTotal : kopecksTotal);
    const int kopecks = int(magnitude % 100);
    // A negative amount under one ruble still takes "минус" before "ноль".
    QStringList words = wholeWords(magnitude / 100, negative);
    words << plural(magnitude / 100, "рубль", "рубля", "рублей");
    words << QString::number(kopecks).rightJustified(2, QLatin1Char('0'))
          << plural(kopecks, "копейка", "копейки", "копеек");
    QString text = words.join(QLatin1Char(' '));
    // The text is never empty: it always holds the ruble word.
    text[0] = text[0].toUpper();
    return text;
}

QString wholeInWords(Decimal value) {
    // Integer division drops the fraction toward zero, so -2,7 is read as "минус два".
    const int64_t whole = value.units() / Decimal::kScale;
    return wholeWords(whole < 0 ? -whole : whole, whole < 0).join(QLatin1Char(' '));
}

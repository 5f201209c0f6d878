// The typed-text readers of the band tables: every text gives no value or one
// inside its grid, under either reading and locale, and a plain number reads
// alike under the point and the regional reading where both take it.

#include <fuzzer/FuzzedDataProvider.h>

#include <QLocale>

#include <cstring>

#include "controls/panels/peqvalues.h"
#include "fuzzsupport.h"

namespace {

using peq::Reading;

bool Within(std::optional<int> v, int lo, int hi)
{
    return !v || (*v >= lo && *v <= hi);
}

void CheckGrids(const QString &t)
{
    for (const Reading r : {Reading::Point, Reading::Regional}) {
        FUZZ_CHECK(Within(peq::TypedFreqIndex(t, r), 0, FreqIndexMax));
        FUZZ_CHECK(Within(peq::TypedQIndex(t, r), peq::QPositionMin, peq::QPositionMax));
        FUZZ_CHECK(Within(peq::TypedGainHalves(t, r), -peq::GainHalvesMax, peq::GainHalvesMax));
    }
    FUZZ_CHECK(Within(peq::TypedGainTenths(t), -peq::GainTenthsMax, peq::GainTenthsMax));
}

// Digits with at most one "." between digits, and an optional leading "-".
bool Plain(const QString &t)
{
    int digits = 0, points = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('-') && i == 0)
            continue;
        if (c == QLatin1Char('.') && digits > 0 && i + 1 < t.size() && points == 0) {
            ++points;
            continue;
        }
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
        ++digits;
    }
    return digits > 0;
}

// Under a locale that writes "." as its decimal point both readings read a
// plain number the same way.
void CheckAgreement(const QString &t)
{
    if (!Plain(t))
        return;
    if (!t.startsWith(QLatin1Char('-'))) {
        FUZZ_CHECK(peq::TypedFreqIndex(t, Reading::Point) == peq::TypedFreqIndex(t, Reading::Regional));
        FUZZ_CHECK(peq::TypedQIndex(t, Reading::Point) == peq::TypedQIndex(t, Reading::Regional));
    }
    FUZZ_CHECK(peq::TypedGainHalves(t, Reading::Point) == peq::TypedGainHalves(t, Reading::Regional));
}

std::vector<fuzz::Seed> Seeds()
{
    // The first byte picks how the rest becomes text: 0 Latin-1, 1 UTF-8,
    // 2 a digit repeated (count in the next two bytes) and a tail.
    auto text = [](uint8_t mode, const char *s) {
        fuzz::Seed seed{mode};
        seed.insert(seed.end(), s, s + std::strlen(s));
        return seed;
    };
    return {text(0, "1000Hz"), text(0, "2.5k"), text(0, "-3.5dB"), text(1, "0.7"), text(0, QString::number(peq::PositionToFreq(10), 'f', 2).toLatin1().constData()), {2, 0x30, 0x01, '9', '.', '5'}};
}

} // namespace

FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const uint8_t mode = in.ConsumeIntegral<uint8_t>();
    QString t;
    if (mode % 3 == 2) {
        const int count = in.ConsumeIntegralInRange<int>(0, 700);
        const char digit = char('0' + in.ConsumeIntegralInRange<int>(0, 9));
        t = QString(count, QLatin1Char(digit));
        const std::string tail = in.ConsumeRemainingBytesAsString();
        t = (mode & 8 ? QStringLiteral("-") : QString()) + t + QString::fromLatin1(tail.data(), qsizetype(tail.size()));
    } else {
        const std::string raw = in.ConsumeRemainingBytesAsString();
        t = mode % 3 == 1 ? QString::fromUtf8(raw.data(), qsizetype(raw.size()))
                          : QString::fromLatin1(raw.data(), qsizetype(raw.size()));
    }
    QLocale::setDefault(QLocale::c());
    CheckGrids(t);
    CheckAgreement(t);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CheckGrids(t);
    QLocale::setDefault(QLocale::c());
    return 0;
}

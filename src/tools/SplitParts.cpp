#include "tools/SplitParts.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// A number as the user types it: in the user's notation, or failing that in the C notation.
std::optional<double> readNumber(const QString& text)
{
    bool ok = false;
    const QString t = text.trimmed();
    double value = QLocale().toDouble(t, &ok);
    if (!ok)
        value = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A fraction to a whole number: the nearest, halves to even; nothing when it does not fit.
std::optional<int32_t> wholeNumber(double value)
{
    const double rounded = std::nearbyint(value); // the default rounding: halves to even
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<int32_t>::min() ||
        rounded > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(rounded);
}

SplitPlan refused()
{
    SplitPlan plan;
    plan.refusal = SplitRefusalText();
    return plan;
}

// Exactly `count` parts that cover the whole source: the cuts fall on the whole seconds nearest
// to the even shares, so lengths differ by a second at most, and the last part runs to the end
// (its fraction of a second included). A source shorter than one second per part is refused.
SplitPlan planParts(double count, double seconds)
{
    const std::optional<int32_t> parts = wholeNumber(count);
    if (!parts || *parts < 1 || seconds / *parts < 1)
        return refused();
    SplitPlan plan;
    plan.totalMaximum = *parts * 100;
    std::vector<int64_t> cuts;
    for (int64_t k = 0; k < *parts; ++k)
        cuts.push_back(int64_t(std::nearbyint(double(k) * seconds / *parts)));
    cuts.push_back(int64_t(std::ceil(seconds)));
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        const int64_t length = cuts[k + 1] - cuts[k];
        if (length < 1 || length > std::numeric_limits<int32_t>::max())
            return refused();
        plan.parts.push_back({int32_t(k + 1), int32_t(cuts[k]), int32_t(length)});
    }
    plan.partLength = plan.parts.front().length;
    return plan;
}

} // namespace

QString SplitRefusalText()
{
    return QStringLiteral("Source file length is to small.       ");
}

SplitPlan PlanSplit(SplitMode mode, const QString& amountText, int32_t sourceLengthMs)
{
    const double seconds = sourceLengthMs / 1000.0;
    const std::optional<double> amount = readNumber(amountText);
    // A count of 0 or no number has no part length; a part length below 1 second would never
    // move the start forward.
    if (!amount || *amount == 0)
        return refused();
    SplitPlan plan;
    if (mode == SplitMode::ByParts)
        return planParts(*amount, seconds);
    if (*amount >= seconds)
        return refused();
    const std::optional<int32_t> length = wholeNumber(*amount);
    const std::optional<int32_t> maximum = wholeNumber(seconds / *amount * 100);
    if (!length || *length < 1 || !maximum)
        return refused();
    plan.partLength = *length;
    plan.totalMaximum = *maximum;
    // A part is started as long as its start is below the source's length, fraction included.
    for (int64_t start = 0; double(start) < seconds; start += plan.partLength)
        plan.parts.push_back({int32_t(plan.parts.size() + 1), int32_t(start), plan.partLength});
    return plan;
}

QString MakePartFileName(const QString& sourcePath, int32_t partIndex,
                         const QString& targetFormatCaption)
{
    QString name = sourcePath.mid(sourcePath.lastIndexOf(QLatin1Char('/')) + 1);
    // Only the real extension goes, whatever its length; a name without one stays whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return QStringLiteral("Part_%1_%2.%3").arg(partIndex).arg(name, targetFormatCaption.left(3));
}

/*
 * Builds the VbErr values the classes fill in when a member fails. runtime gives the three
 * run-time numbers it knows their own description and any other number a generic one; system takes
 * its text from the C library's strerror.
 */
#include "core/VbErr.h"

#include "core/Result.h"

#include <cstring>

VbErr VbErr::runtime(int32_t number, const QString& source)
{
    VbErr e;
    e.Number = number;
    e.Source = source;
    switch (number) {
    case kInvalidArgument:
        e.Description = QStringLiteral("Invalid procedure call or argument");
        break;
    case kSubscriptOutOfRange:
        e.Description = QStringLiteral("Subscript out of range");
        break;
    case kObjectNotSet:
        e.Description = QStringLiteral("Object variable or With block variable not set");
        break;
    default:
        e.Description = QStringLiteral("Application-defined or object-defined error");
        break;
    }
    return e;
}

VbErr VbErr::system(int errnoValue, const QString& source)
{
    VbErr e;
    // A zero errno would leave Number at 0, which operator bool reads as no error, so 5 is used
    // instead and strerror is asked about 5.
    e.Number = errnoValue != 0 ? errnoValue : 5;
    e.Source = source;
    e.Description = QString::fromLocal8Bit(std::strerror(e.Number));
    return e;
}

QString VbErr::sourceFor(const char* className)
{
    return FailureSource(className);
}

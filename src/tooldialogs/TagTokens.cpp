/*
 * Expands bracketed tokens in tag text, taking date, time and year from the context's clock, and
 * the track number, product name and version from the context and the program's globals. The item
 * tokens are expanded only when the context asks for them.
 */
#include "tooldialogs/TagTokens.h"

#include "core/AppModes.h"
#include "core/FileFunctions.h"

#include <QLocale>

QString CreateID3TagsString(QString text, const TagTokenContext& context)
{
    const QLocale locale;
    text.replace(QStringLiteral("[DATE]"),
                 locale.toString(context.clock().date(), QLocale::ShortFormat));
    text.replace(QStringLiteral("[TIME]"),
                 locale.toString(context.clock().time(), LongTimeFormat()));
    // No padding: track 7 gives "7".
    text.replace(QStringLiteral("[TRACK_NUM]"), QString::number(context.trackNumber));
    text.replace(QStringLiteral("[PROG_NAME]"), g_sProductName);
    text.replace(QStringLiteral("[PROG_VERSION]"), g_sVersion);
    if (context.itemTokens) {
        text.replace(QStringLiteral("[SOURCE_NAME]"), GetFileName(context.sourceFile));
        text.replace(QStringLiteral("[ITEM_NAME]"), context.itemName);
        text.replace(QStringLiteral("[RANGE]"), context.range);
    }
    text.replace(QStringLiteral("[YEAR]"), QString::number(context.clock().date().year()));
    return text;
}

// Only the track number is set; every other context field keeps its default.
QString CreateID3TagsString(const QString& text, int trackNumber)
{
    TagTokenContext context;
    context.trackNumber = trackNumber;
    return CreateID3TagsString(text, context);
}

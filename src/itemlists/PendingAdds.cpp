/*
 * Keeps the adds that must wait, in the order they came, each with the key of the list selected
 * when it came. The session appends entries. Once the shown list is known, it drops those for any
 * other key and gets back a status word counting the lost files and dialogs. It then takes entries
 * one at a time from the front.
 */
#include "itemlists/PendingAdds.h"

void PendingAdds::add(const QString& listKey, const QStringList& paths, bool namedByUser)
{
    // Appended at the back, so takeFirst hands adds out in arrival order.
    m_waiting += {listKey, paths, namedByUser};
}

DroppedAddsWord PendingAdds::keepOnlyFor(const QString& listKey)
{
    qsizetype files = 0;
    int dialogs = 0;
    m_waiting.removeIf([&](const Waiting& w) {
        if (w.listKey == listKey)
            return false;
        files += w.paths.size();
        dialogs += w.paths.isEmpty();
        return true;
    });
    // The status panel is 120 pixels wide: the word fits it, the sentence goes in its tooltip.
    if (files == 1)
        return {QStringLiteral("1 not added"),
                QStringLiteral("1 file was not added: the Items List it came for is no longer "
                               "selected.")};
    // Files are counted before dialogs: two dropped files and one dropped dialog give "2 not
    // added", and the dialog goes unmentioned.
    if (files > 1)
        return {QString::number(files) + QStringLiteral(" not added"),
                QString::number(files) + QStringLiteral(" files were not added: the Items List "
                                                        "they came for is no longer selected.")};
    if (dialogs > 0)
        return {QStringLiteral("Not opened"),
                QStringLiteral("\"Add Files\" was not opened: the Items List it was chosen for "
                               "is no longer selected.")};
    return {};
}

QStringList PendingAdds::takeFirst(bool* namedByUser)
{
    Waiting first = m_waiting.takeFirst();
    if (namedByUser)
        *namedByUser = first.namedByUser;
    return first.paths;
}

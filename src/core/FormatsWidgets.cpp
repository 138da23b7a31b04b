#include "core/FormatsWidgets.h"

#include "core/Formats.h"

#include <QComboBox>
#include <QSignalBlocker>

void FillTargetFormatCombo(QComboBox* list)
{
    InitTargetFormats();
    if (!list)
        return;
    // Filling is no choice of the user: the list's handlers hear nothing of it.
    const QSignalBlocker quiet(list);
    list->clear();
    for (int32_t i = 0; i < kTargetFormatCount; ++i) {
        if (TargetFormatOffered(TargetFormat(i)))
            list->addItem(TargetFormatCaption(TargetFormat(i)));
    }
    list->setCurrentIndex(-1);
}

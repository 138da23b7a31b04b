#pragma once
// Whether a control shows one of the program's own pictures (src/resources/icons), compared pixel
// by pixel with the picture file, not with what the program's image lists would return.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace testpictures {

inline QImage ownPicture(const QString& name, int size = 16)
{
    return QIcon(QStringLiteral(":/icons/%1.png").arg(name)).pixmap(size, size).toImage();
}

// True when the icon is set and draws the picture `name` at the given size.
inline bool shows(const QIcon& icon, const QString& name, int size = 16)
{
    const QImage expected = ownPicture(name, size);
    return !icon.isNull() && !expected.isNull() &&
           icon.pixmap(size, size).toImage().convertToFormat(expected.format()) == expected;
}

inline bool shows(const QPixmap& pixmap, const QString& name)
{
    const QImage expected = ownPicture(name, pixmap.width());
    return !pixmap.isNull() && !expected.isNull() &&
           pixmap.toImage().convertToFormat(expected.format()) == expected;
}

} // namespace testpictures

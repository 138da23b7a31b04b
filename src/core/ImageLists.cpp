/*
 * Maps image-list indexes to icons for the menus, the toolbars and the play buttons. imgMenu looks
 * first in a table of the program's own icon names, loaded through LoadIconResource, and then in a
 * table of desktop-style pixmaps. imgGeneral uses only the program's icons and imgPlayer only
 * style icons. An index found in no table gives an empty QIcon.
 */
#include "core/ImageLists.h"

#include "core/WindowModes.h"

#include <QApplication>
#include <QStyle>

#include <map>

// The pictures of the menus, the toolbars, the status bar and the windows that borrow the main
// window's image list, by image index: the program's own icons where it has one, else the desktop
// style's; other indexes show none.
QIcon imgMenu(int index)
{
    // Built once, on the first call. Several indexes share one picture: 2, 18 and 39 all give
    // "document_music".
    static const std::map<int, const char*> pictures = {
        {2, "document_music"},
        {39, "document_music"},
        {18, "document_music"},
        {6, "document_pulse"},
        {62, "document_pulse"},
        {7, "replace2"},
        {60, "replace2"},
        {61, "replace2"},
        {9, "gears"},
        {19, "gears"},
        {59, "gears"},
        {11, "colors"},
        {64, "colors"},
        {63, "cut"},
        {70, "microphone2"},
        {72, "cd_music"},
        {73, "cd_music"},
        {25, "cd_rip"},
        {22, "aaa"},
        {82, "speech"},
        {84, "speech"},
        {10, "events"},
        {36, "log"},
        {23, "range"},
        {38, "play"},
        {55, "play"},
        {67, "pause"},
        {40, "stop"},
        {41, "stop"},
        {68, "zoom"},
        {5, "save"},
        {47, "save"},
        {27, "abort"},
        {3, "remove"},
        {4, "folder"},
    };
    // No index here also appears in the table above, but the program's own table is still searched
    // first.
    static const std::map<int, QStyle::StandardPixmap> styled = {
        {0, QStyle::SP_ArrowUp},
        {1, QStyle::SP_ArrowDown},
        {80, QStyle::SP_MediaSkipBackward},
        {81, QStyle::SP_MediaSkipForward},
        {32, QStyle::SP_FileDialogDetailedView},
        {74, QStyle::SP_DialogApplyButton},
        {48, QStyle::SP_FileIcon},
        {49, QStyle::SP_FileDialogContentsView},
        {50, QStyle::SP_DialogCloseButton},
        {51, QStyle::SP_FileDialogInfoView},
        {12, QStyle::SP_DialogHelpButton},
        {8, QStyle::SP_FileDialogListView},
        {79, QStyle::SP_MediaVolume},
        {45, QStyle::SP_TitleBarNormalButton},
        {53, QStyle::SP_TitleBarMaxButton},
        {76, QStyle::SP_TitleBarMinButton},
        {77, QStyle::SP_ComputerIcon},
        {78, QStyle::SP_BrowserStop},
    };
    if (const auto it = pictures.find(index); it != pictures.end())
        return LoadIconResource(QString::fromLatin1(it->second));
    // Asks the running application's style, so a QApplication must already exist.
    if (const auto it = styled.find(index); it != styled.end())
        return QApplication::style()->standardIcon(it->second);
    return QIcon();
}

// The tools toolbar's pictures.
QIcon imgGeneral(int index)
{
    // Covers only indexes 19 to 28, and any other index shows no picture. 19 and 21 both give
    // "replace2", and 26 and 27 both give "cd_music".
    static const std::map<int, const char*> pictures = {
        {19, "replace2"}, {20, "document_pulse"}, {21, "replace2"}, {22, "cut"},
        {23, "colors"},   {24, "microphone2"},    {25, "cd_rip"},   {26, "cd_music"},
        {27, "cd_music"}, {28, "speech"},
    };
    const auto it = pictures.find(index);
    return it == pictures.end() ? QIcon() : LoadIconResource(QString::fromLatin1(it->second));
}

// The play buttons: play, pause, stop.
QIcon imgPlayer(int index)
{
    static const QStyle::StandardPixmap pictures[] = {QStyle::SP_MediaPlay, QStyle::SP_MediaPause,
                                                      QStyle::SP_MediaStop};
    // 0 is play, 1 pause and 2 stop; any other value gives an empty icon.
    if (index < 0 || index > 2)
        return QIcon();
    return QApplication::style()->standardIcon(pictures[index]);
}

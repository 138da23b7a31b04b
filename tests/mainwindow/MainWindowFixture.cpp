#include "MainWindowFixture.h"

#include "components/cPopupMenu.h"
#include "components/cToolbar.h"

namespace mwtest {
namespace {
int32_t* const kSwitches[] = {
    &g_lShowAudioConverter, &g_lShowACMConverter,  &g_lShowAudioJoiner,   &g_lShowAudioSplitter,
    &g_lShowAudioAnalyser,  &g_lShowAudioRecorder, &g_lShowAudioCDMaker,  &g_lShowAudioCDRipper,
    &g_lShowMP3CDMaker,     &g_lShowWMACDMaker,    &g_lShowMP3TagsEditor, &g_lShowTextToSpeech,
    &g_lShowItemsLists,     &g_lShowListsTree,
};
constexpr int kToolSwitches = 12;

QString itemLine(const cPopupMenu& menu, int index)
{
    return QLatin1Char('"') + menu.Caption(index) + QStringLiteral("\"|") + menu.ItemKey(index) +
           QLatin1Char('|') + QString::number(menu.IconIndex(index));
}
} // namespace

SwitchScope::SwitchScope() : m_mainTool(g_eMainTool)
{
    for (int32_t* s : kSwitches)
        m_saved.push_back(*s);
}

SwitchScope::~SwitchScope()
{
    for (size_t i = 0; i < m_saved.size(); ++i)
        *kSwitches[i] = m_saved[i];
    g_eMainTool = m_mainTool;
}

void SwitchScope::allToolsOff()
{
    for (int i = 0; i < kToolSwitches; ++i)
        *kSwitches[i] = 0;
}

QStringList dumpMenu(const cPopupMenu& menu)
{
    QStringList lines;
    for (int i = 1; i <= menu.Count(); ++i) {
        if (menu.ParentIndex(i) == 0)
            lines << QStringLiteral("[%1] %2 %3")
                         .arg(menu.Caption(i), menu.ItemKey(i),
                              menu.Visible(i) ? QStringLiteral("visible")
                                              : QStringLiteral("hidden"));
        else
            lines << QStringLiteral("  ") + itemLine(menu, i);
    }
    return lines;
}

QStringList dumpPopup(const cPopupMenu& menu, const QString& rootKey)
{
    QStringList lines;
    const int root = menu.IndexForKey(rootKey);
    for (int i = 1; i <= menu.Count(); ++i) {
        if (root != 0 && menu.ParentIndex(i) == root)
            lines << itemLine(menu, i);
    }
    return lines;
}

QStringList dumpToolbar(const cToolbar& bar)
{
    QStringList lines;
    for (int i = 0; i < bar.ButtonCount(); ++i) {
        if (bar.ButtonStyle(i) == tbsSeparator) {
            lines << QStringLiteral("-");
            continue;
        }
        lines << QStringLiteral("%1|\"%2\"|%3|%4|%5")
                     .arg(bar.ButtonKey(i), bar.ButtonCaption(i), bar.ButtonToolTip(i))
                     .arg(bar.ButtonImage(i))
                     .arg(bar.ButtonStyle(i));
    }
    return lines;
}

} // namespace mwtest

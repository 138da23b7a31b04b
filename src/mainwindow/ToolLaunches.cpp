/*
 * Starts the batch tools from the main window. LaunchOffered runs either the CD-track checks or
 * the list checks, builds a ToolLaunchRequest from the selected node and rows, and hands it to
 * LaunchTool. LaunchTool creates the dialog through the tool dialog services and runs it modally.
 * Each check shows its own message box and returns false to end the launch. m_openTool and
 * m_openToolName are set only while the dialog runs, and ToolWindowBusy refuses a launch while
 * they are.
 */
#include "mainwindow/ToolLaunches.h"

#include "core/FileFunctions.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListNodes.h"
#include "mainwindow/WaitPointer.h"
#include "platform/Presenter.h"

#include <QByteArray>
#include <QDialog>

namespace {
// The flags of every message box shown here: one OK button and the information picture.
const int kInfoBox = platform::vbOKOnly | platform::vbInformation;

QString noMarksMessage(const char* verb)
{
    // Example: the verb "rip" gives "Mark the items to rip." followed by 29 blanks.
    return PaddedMessage((QByteArray("Mark the items to ") + verb + '.').constData(), 29);
}
} // namespace

QString PaddedMessage(const char* text, int blanks)
{
    return QString::fromLatin1(text) + QString(blanks, QLatin1Char(' '));
}

ToolLaunches::ToolLaunches(ToolLaunchHost host) : m_host(std::move(host)) {}

bool ToolLaunches::ListNodeCheck(const QString& rootMessage)
{
    // Any node that is not a root passes. On a root, the message is shown and its first child is
    // opened, but the launch still ends.
    if (!IsMainNode(m_host.selectedKey()))
        return true;
    platform::MsgBox(rootMessage, kInfoBox, QString(), m_host.owner);
    m_host.openFirstChild();
    return false;
}

bool ToolLaunches::MarksCheck(const QString& noMarks)
{
    if (m_host.rows->CountMarkedRows() > 0)
        return true;
    platform::MsgBox(noMarks, kInfoBox, QString(), m_host.owner);
    return false;
}

bool ToolLaunches::ToolWindowBusy()
{
    if (!m_openTool)
        return false;
    platform::MsgBox(QStringLiteral("The window \"") + m_openToolName +
                         QStringLiteral("\" is open with the items it was given. Close it to "
                                        "start again with the items marked now."),
                     kInfoBox, QString(), m_host.owner);
    m_openTool->raise();
    m_openTool->activateWindow();
    return true;
}

bool ToolLaunches::ToolLaunchChecks(const QString& noMarks)
{
    // The order matters: an open tool first, then the node, then an empty list, then the marks.
    // Each failing step ends the launch with its own message or action.
    if (ToolWindowBusy())
        return false;
    if (!ListNodeCheck(PaddedMessage("Select the Items List.", 40)))
        return false;
    if (m_host.rows->Rows() == 0) {
        // The tool does not open afterwards, even when files were added.
        m_host.addFiles();
        return false;
    }
    return MarksCheck(noMarks);
}

bool ToolLaunches::LaunchTool(BatchTool which, const ToolLaunchRequest& request)
{
    ToolDialogServices* tools = toolDialogServices();
    // Without registered tool dialog services, or while a tool is open, nothing is created and the
    // launch reports false.
    if (!tools || ToolWindowBusy())
        return false;
    std::unique_ptr<ToolDialogLaunch> tool;
    {
        // The WaitPointer lives only through the creation and set-up, not through the modal run
        // below.
        WaitPointer wait;
        tool = tools->CreateToolDialog(which, m_host.owner);
        if (!tool)
            return false;
        // The dialog is handed to the window before the tool sets itself up.
        m_host.ownDialog(tool->dialog());
        // The tool takes from the request what it needs.
        tool->SetUpFrom(request);
    }
    // The dialog runs its own job; nothing is read back.
    m_openTool = tool->dialog();
    // Its caption follows the job (the product's name while it runs): the name it opened with.
    m_openToolName = tool->dialog()->windowTitle();
    platform::presenter().execModal(tool->dialog());
    // Cleared once execModal returns, which ends ToolWindowBusy's refusals. Being a QPointer, it
    // also turns null if the dialog is destroyed.
    m_openTool = nullptr;
    m_host.toolClosed();
    return true;
}

QString ToolLaunches::SafeListName() const
{
    const QString caption = m_host.selectedCaption();
    // With no selected node the caption is null, and so is the name; MakeSafeFileName is never
    // given it.
    return caption.isNull() ? QString() : MakeSafeFileName(caption);
}

bool ToolLaunches::CDTracksCheck(const QString& noMarks)
{
    // Without a drive or an image there is nothing to select or open.
    if (!IsCDNode(m_host.selectedKey()) && m_host.noAudioCDDrives()) {
        // The CD checks start with the drives, because a list node cannot lead to a drive when
        // none exists.
        m_host.sayNoAudioCD();
        return false;
    }
    if (!ListNodeCheck(PaddedMessage("Select the Items List of the CD.", 40)))
        return false;
    // On a list the first drive is opened instead; without the "Audio CDs" root there is none.
    if (!IsCDNode(m_host.selectedKey())) {
        platform::MsgBox(PaddedMessage("Select the the Audio CD device to rip from.", 40), kInfoBox,
                         QString(), m_host.owner);
        m_host.openFirstDrive();
        return false;
    }
    // A drive node with no rows means no readable disc, so it is reported as no audio CD rather
    // than as missing marks.
    if (m_host.rows->Rows() == 0) {
        m_host.sayNoAudioCD();
        return false;
    }
    return MarksCheck(noMarks);
}

bool ToolLaunches::LaunchOffered(const ToolOffer& offer)
{
    const QString noMarks = noMarksMessage(offer.verb);
    if (offer.launch == ToolLaunchKind::CDTracks) {
        if (!CDTracksCheck(noMarks))
            return false;
    } else {
        if (!ToolLaunchChecks(noMarks))
            return false;
        // Example: with fewestMarked 2 and one marked row, the "Nothing to ..." box is shown and
        // no tool opens.
        if (m_host.rows->CountMarkedRows() < offer.fewestMarked) {
            platform::MsgBox(
                PaddedMessage((QByteArray("Nothing to ") + offer.verb + '.').constData(), 55) +
                    QStringLiteral("\r\n\r\n"),
                kInfoBox, QString(), m_host.owner);
            return false;
        }
    }
    ToolLaunchRequest request;
    request.command = QString::fromLatin1(offer.key);
    // A tool offer without a format gives a null format string.
    request.format = offer.format ? QString::fromLatin1(offer.format) : QString();
    request.listName = SafeListName();
    if (offer.launch == ToolLaunchKind::CDTracks)
        request.drive = GetCDNameNode(m_host.selectedKey());
    request.rows = m_host.rows;
    request.currentRow = m_host.currentRow();
    return LaunchTool(offer.tool, request);
}

bool ToolLaunches::RunToolCommand(const char* key)
{
    const ToolOffer* offer = toolOfferFor(QString::fromLatin1(key));
    // A key that names no offer returns false without any message.
    return offer && LaunchOffered(*offer);
}

// The main window's regions, placed by hand: no layout manager, one pass (mainlayout::LayOut) from
// the window's size and the display settings, applied here to the widgets of those names.

#include "mainwindow/frmMain.h"

#include "components/cPopupMenu.h"
#include "components/cStatusBar.h"
#include "components/cToolbar.h"
#include "core/AppModes.h"
#include "core/DialogLook.h"
#include "core/WindowModes.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ml = mainlayout;

namespace {

int px(double twips)
{
    return int(std::lround(twips / kTwipsPerPixel));
}

QFrame* makeFrame(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setAutoFillBackground(true);
    return f;
}

// The regions whose shown state the pass decides; the others show or hide on their own.
bool passDecidesShown(ml::Area a)
{
    return a == ml::picTitle || a == ml::cTreeView1 || a == ml::picResizer || a == ml::cGridInfo ||
           a == ml::picPlayer;
}

// The controls that take the splitter's drop, and those that hand it on, by side.
const char* const kTreeSide[] = {"cTreeView1", "lblProjects", "picTitleProject",
                                 "tlbrProjectsHost"};
const char* const kGridSide[] = {"cGrid1",      "cSlider1", "cToolbarHostRecorder", "froControl",
                                 "lblListName", "picList",  "picTitleList"};

bool named(const QWidget* w, const char* const* first, const char* const* last)
{
    return std::any_of(first, last, [w](const char* n) { return w->objectName() == n; });
}

// The splitter bar drags itself while the left button is held; where it is let go, the control
// under the pointer takes the drop. The window's own controls that take none stop the search.
class SplitterDrag : public QObject {
public:
    SplitterDrag(frmMain* main, QWidget* bar) : QObject(bar), m_main(main), m_bar(bar) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            drop(mouse->globalPosition().toPoint());
        return false;
    }

private:
    void drop(const QPoint& global)
    {
        for (QWidget* w = QApplication::widgetAt(global); w && w != m_main; w = w->parentWidget()) {
            const double x = w->mapFromGlobal(global).x() * double(kTwipsPerPixel);
            if (named(w, std::begin(kTreeSide), std::end(kTreeSide))) {
                m_main->cTreeView1_DragDrop(x);
                return;
            }
            if (named(w, std::begin(kGridSide), std::end(kGridSide))) {
                m_main->cGrid1_DragDrop(x);
                return;
            }
            if (w == m_bar || w->isWindow())
                return;
        }
    }
    frmMain* m_main;
    QWidget* m_bar;
};

} // namespace

void frmMain::cTreeView1_DragDrop(double x)
{
    m_layout[ml::cTreeView1].width = ml::TreeSideDropWidth(m_layout, x);
    applyLayout();
}

void frmMain::cGrid1_DragDrop(double x)
{
    m_layout[ml::cTreeView1].width = ml::GridSideDropWidth(m_layout, x);
    applyLayout();
}

void frmMain::BuildLayoutSurface()
{
    m_surface = new QWidget(this);
    m_surface->setObjectName(QStringLiteral("frmMainClient"));

    picTitle = makeFrame(m_surface, "picTitle");
    picTitle->setBackgroundRole(QPalette::Highlight);
    lblTitle = new QLabel(AppTitle(), picTitle);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    f.setPointSize(14);
    f.setBold(true);
    lblTitle->setFont(f);
    lblTitle->move(TwipsToPixels(120), TwipsToPixels(60));
    lblTitle->adjustSize();

    cToolbarHost1->setParent(m_surface);
    froTreeControl = makeFrame(m_surface, "froTreeControl");
    tlbrProjectsHost->setParent(froTreeControl);
    picList = makeFrame(m_surface, "picList");
    rbrList->setParent(picList);
    froControl = makeFrame(m_surface, "froControl");
    cToolbarHostRecorder->setParent(froControl);
    picPlayer = makeFrame(m_surface, "picPlayer");
    QPalette white = picPlayer->palette();
    white.setColor(QPalette::Window, Qt::white);
    picPlayer->setPalette(white);
    cToolbarHostPlayer->setParent(picPlayer);
    cToolbarHostPlayer->setGeometry(TwipsToPixels(60), TwipsToPixels(645), TwipsToPixels(2055),
                                    TwipsToPixels(500));
    // The splitter bar between the lists tree and the items grid.
    picResizer = makeFrame(m_surface, "picResizer");
    picResizer->setCursor(Qt::SizeHorCursor);
    picResizer->installEventFilter(new SplitterDrag(this, picResizer));
    setCentralWidget(m_surface);
}

void frmMain::SetAppView()
{
    settingsui::applyBackColor(this, {froControl, froTreeControl, picResizer});
    settingsui::applySkinPictures({}, picTitle);
}

void frmMain::applyLayout()
{
    if (!m_surface)
        return;
    // The heights the pass reads are the controls' own.
    m_layout[ml::cToolbarHost1].height = PixelsToTwips(cToolbarHost1->height());
    m_layout[ml::tlbrList].height = PixelsToTwips(tlbrList->sizeHint().height());
    ml::LayoutInput in;
    in.outerWidth = PixelsToTwips(width()) + ml::kFrameWidth;
    in.outerHeight = PixelsToTwips(height()) + ml::kFrameHeight;
    in.minimised = isMinimized();
    in.showListsTree = g_lShowListsTree;
    in.displayTitle = appSettings().general.bDisplayTitle;
    in.displayPlayer = appSettings().general.bDisplayPlayer;
    in.displayAudioGraph = appSettings().general.bDisplayAudioGraph;
    in.statusBarHeight = PixelsToTwips(cStatusBar1 ? cStatusBar1->sizeHint().height() : 0);
    m_layout = ml::LayOut(m_layout, in);

    for (int i = 0; i < ml::AreaCount; ++i) {
        const auto area = ml::Area(i);
        QWidget* parent = area == ml::cSlider1 ? static_cast<QWidget*>(picPlayer) : m_surface;
        if (area == ml::tlbrList)
            continue; // it sits in its strip's rebar
        QWidget* w = parent->findChild<QWidget*>(QString::fromLatin1(ml::AreaName(area)),
                                                 Qt::FindDirectChildrenOnly);
        if (!w)
            continue;
        const ml::Rect& r = m_layout[area];
        w->setGeometry(px(r.left), px(r.top), px(r.width), px(r.height));
        if (passDecidesShown(area))
            w->setVisible(m_layout.shown[area]);
    }
    // The strips' own bars fill them.
    rbrList->setGeometry(0, 0, picList->width(), rbrList->sizeHint().height());
    // The hosts' designed sizes were made for smaller buttons than the desktop draws: a host is
    // as large as its bar needs, so that no button folds behind the bar's arrow while there is
    // room. The tools bar folds only in a frame narrower than its buttons.
    // Its captions stand under the pictures: it is as tall as they need, within its frame.
    const int toolsWidth =
        std::max(cToolbarHostRecorder->maximumWidth(), tlbrRecorder->sizeHint().width());
    cToolbarHostRecorder->setMaximumWidth(toolsWidth);
    const int toolsHeight =
        std::min(std::max(TwipsToPixels(760), tlbrRecorder->sizeHint().height()),
                 std::max(TwipsToPixels(760), froControl->height()));
    cToolbarHostRecorder->setFixedHeight(toolsHeight);
    cToolbarHostRecorder->setGeometry(0, 0, std::min(toolsWidth, froControl->width()), toolsHeight);
    const QSize play = cToolbarHostPlayer->size().expandedTo(tlbrPlayButtons->sizeHint());
    cToolbarHostPlayer->setFixedSize(play);
    cToolbarHostPlayer->move(TwipsToPixels(60),
                             std::min(TwipsToPixels(645), picPlayer->height() - play.height()));
    tlbrProjectsHost->setGeometry(0, 0, froTreeControl->width(), froTreeControl->height());
    for (const char* graph : {"cAudioGraphAmp", "cAudioGraphFreq"}) {
        if (QWidget* g = picPlayer->findChild<QWidget*>(QString::fromLatin1(graph)))
            g->setVisible(m_layout.graphsShown);
    }
    // A change of the menu style in the Options dialog shows without a restart.
    if (m_cMenu)
        m_cMenu->XPStyle(appSettings().general.bMenuXPStyle);
}

void frmMain::Form_Resize()
{
    applyLayout();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    applyLayout();
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Restored from the task bar, the window is laid out again.
    if (event->type() == QEvent::WindowStateChange && !isMinimized()) {
        applyLayout();
        TrayWindowStateChanged();
    }
}

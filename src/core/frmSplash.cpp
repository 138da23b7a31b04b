#include "core/frmSplash.h"

#include "core/AppModes.h"
#include "core/WindowModes.h"
#include "platform/VbColor.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include <ctime>
#include <limits>

QPointer<frmSplash> g_frmSplash;

int32_t GetTickCount()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
    return int32_t(uint32_t(ms));
}

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), tickCount(&::GetTickCount)
{
    setObjectName(QStringLiteral("g_frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(TwipsToPixels(4020), TwipsToPixels(1245));

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(rect());

    picTitle = new QFrame(this);
    picTitle->setObjectName(QStringLiteral("picTitle"));
    picTitle->setAutoFillBackground(true);
    picTitle->setGeometry(1, 1, width() - 2, TwipsToPixels(585));
    lblAppTitle = new QLabel(picTitle);
    lblAppTitle->setObjectName(QStringLiteral("lblAppTitle"));
    QFont titleFont = lblAppTitle->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    lblAppTitle->setFont(titleFont);
    lblAppTitle->setGeometry(TwipsToPixels(180), 0, picTitle->width() - TwipsToPixels(360),
                             picTitle->height());

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(TwipsToPixels(180), TwipsToPixels(630), width() - TwipsToPixels(360),
                            TwipsToPixels(270));
    lblStat = new QLabel(QStringLiteral("Loading..."), this);
    lblStat->setObjectName(QStringLiteral("lblStat"));
    lblStat->setGeometry(TwipsToPixels(180), TwipsToPixels(915), width() - TwipsToPixels(360),
                         TwipsToPixels(270));
    Shape1->raise();
}

void frmSplash::Form_Load()
{
    SetFormIcon(this, QStringLiteral("AAA"), true);
    lblAppTitle->setText(g_sProductName + QLatin1Char(' ') + g_sVersion);
    lblVersion->setText(QStringLiteral("Version ") + g_sFullVersion);
    // Layered and without an alpha yet: invisible until FadeIn gives it one. A window system
    // that cannot blend windows shows the splash opaque at once.
    if (WindowOpacitySupported())
        setWindowOpacity(0.0);
    if (!g_sBackColor.isEmpty()) {
        const QColor back = VbColorToQColor(g_sBackColor.toLongLong());
        QPalette p = palette();
        p.setColor(QPalette::Window, back);
        setPalette(p);
        setAutoFillBackground(true);
        QPalette tp = picTitle->palette();
        tp.setColor(QPalette::Window, back);
        picTitle->setPalette(tp);
    }
    SetWindowOnTop(this, true);
}

void frmSplash::FadeIn()
{
    QPointer<frmSplash> self(this);
    for (int alpha = 0; alpha <= 250; alpha += 10) {
        if (!self)
            return; // unloaded by a double-click while the fade let events run
        SetWindowAlpha(this, int16_t(alpha));
        emit alphaSet(alpha);
        const int32_t start = tickCount();
        for (;;) {
            QCoreApplication::processEvents();
            if (!self)
                return;
            // The difference of two 32-bit readings, computed wide: when it does not fit
            // in 32 bits the wait is over.
            const int64_t elapsed = int64_t(tickCount()) - int64_t(start);
            if (elapsed > std::numeric_limits<int32_t>::max() ||
                elapsed < std::numeric_limits<int32_t>::min() || elapsed > 5)
                break;
            QThread::msleep(1);
        }
    }
    SetWindowAlpha(this, 255);
    emit alphaSet(255);
}

void frmSplash::ShowStatus(const QString& text)
{
    lblStat->setText(text);
    emit statusShown(text);
    repaint();
}

void frmSplash::showEvent(QShowEvent* event)
{
    // Centred on the screen whenever it is shown.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
}

void frmSplash::mouseDoubleClickEvent(QMouseEvent*)
{
    Form_DblClick();
}

void frmSplash::Form_DblClick()
{
    close(); // deletes the window; g_frmSplash becomes null
}

void ShowLoadingStatus(const QString& text)
{
    if (g_frmSplash)
        g_frmSplash->ShowStatus(text);
}

#include "core/frmSplash.h"

#include "core/AppModes.h"
#include "core/WindowModes.h"
#include "platform/VbColor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTimer>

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

    // Polls the tick counter about every millisecond while the fade runs.
    m_fadeTimer = new QTimer(this);
    m_fadeTimer->setTimerType(Qt::PreciseTimer);
    m_fadeTimer->setInterval(1);
    connect(m_fadeTimer, &QTimer::timeout, this, &frmSplash::fadeTick);
}

frmSplash::~frmSplash()
{
    // Deleted during the fade without closing: whoever waits for the fade still goes on.
    if (m_fading) {
        m_fading = false;
        emit fadeEnded();
    }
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
    if (m_fading)
        return;
    m_fading = true;
    beginFadeStep(0);
    m_fadeTimer->start();
}

void frmSplash::beginFadeStep(int alpha)
{
    m_alpha = alpha;
    SetWindowAlpha(this, int16_t(alpha));
    emit alphaSet(alpha);
    m_stepStart = tickCount();
}

void frmSplash::fadeTick()
{
    // The difference of two 32-bit readings, computed wide: when it does not fit in 32 bits the
    // step is over.
    const int64_t elapsed = int64_t(tickCount()) - int64_t(m_stepStart);
    if (elapsed <= std::numeric_limits<int32_t>::max() &&
        elapsed >= std::numeric_limits<int32_t>::min() && elapsed <= 5)
        return;
    if (m_alpha < 250) {
        beginFadeStep(m_alpha + 10);
        return;
    }
    SetWindowAlpha(this, 255);
    emit alphaSet(255);
    endFade();
}

void frmSplash::endFade()
{
    m_fadeTimer->stop();
    m_fading = false;
    emit fadeEnded();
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

void frmSplash::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Closed during the fade (a double-click): the fade stops there and start-up goes on.
    if (event->isAccepted() && m_fading)
        endFade();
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

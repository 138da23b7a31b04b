/*
 * Builds the About dialog: a title strip, a one-tab bar and a panel of labels, five of them links
 * made in a table loop and one address label handled through the event filter. The constructor
 * lays the widgets out with mostly empty texts. Form_Load must run afterwards to fill in the
 * names, version and description from the globals, size the labels and add the single tab whose
 * data the tab click checks. LinkAddress is the one map from a label to the address it opens, used
 * by the link clicks and the event filter alike; a label it does not know maps to an empty
 * address, which both Form_Load and the filter read as "not a link".
 */
#include "mainwindow/frmAbout.h"

#include "core/AppModes.h"
#include "core/DialogLook.h"
#include "core/WindowModes.h"
#include "platform/DesktopOpener.h"
#include "platform/VbColor.h"
#include "settings/Settings.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QUrl>

using namespace settingsui;

namespace {
// Dialog size in twips; the tab bar, panel and OK button are placed from it, e.g. OK at left 6600
// - 1440 = 5160 and top 5700 - 540 = 5160.
constexpr int kWidth = 6600;
constexpr int kHeight = 5700;
// The maker's page of the components the program is built on.
const char* const kDeveloperPage = "components.html";
} // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    setUpDialog(this, QStringLiteral("frmAbout"), QStringLiteral("About"), kWidth, kHeight);
    SetFormIcon(this, QStringLiteral("AAA"), false);
    picTitle = makeTitleStrip(this, kWidth);
    lblTitle = makeTitleLabel(picTitle, "lblTitle", QString(), 120, 90);

    cTabControl1 = new QTabBar(this);
    cTabControl1->setObjectName(QStringLiteral("cTabControl1"));
    cTabControl1->setAccessibleName(QStringLiteral("About"));
    place(cTabControl1, 120, 600, kWidth - 240, 330);
    picAbout = new QFrame(this);
    picAbout->setObjectName(QStringLiteral("picAbout"));
    picAbout->setFrameShape(QFrame::StyledPanel);

    lblAppName = makeLabel(picAbout, QString(), 240, 200, QStringLiteral("lblAppName"));
    QFont bold = lblAppName->font();
    bold.setBold(true);
    bold.setPointSizeF(12);
    lblAppName->setFont(bold);
    lblDesc = makeLabel(picAbout, QString(), 240, 600, QStringLiteral("lblDesc"));
    lblDesc->setWordWrap(true);
    // The label is resized to a fixed 5880 x 500 twips box so the wrapped description has a set
    // width.
    place(lblDesc, 240, 600, kWidth - 720, 500);
    lblVersionInside = makeLabel(picAbout, QStringLiteral("Inside version:"), 240, 1150,
                                 QStringLiteral("lblVersionInside"));
    paint(lblVersionInside, QPalette::WindowText, QColorToVbColor(QColor(0xC0, 0xC0, 0xC0)));

    // Each entry holds the address of a member field, so the loop writes each created label back
    // into its field; the home page and site texts are empty here and are set in Form_Load.
    const struct {
        QLabel** label;
        const char* name;
        const char* text;
        int top;
    } links[] = {
        {&lblHomePage, "lblHomePage", "", 1500},
        {&lblSite, "lblSite", "", 1750},
        {&lblSupport, "lblSupport", "Support", 2000},
        {&lblProducts, "lblProducts", "More Products...", 2250},
        {&lblDeveloper, "lblDeveloper", "Developer? - Click here for this product ActiveX", 2500},
    };
    for (const auto& link : links) {
        // The click handler captures the field's address rather than the label, so it reads the
        // field when clicked and asks LinkAddress for that label's address.
        QLabel** label = link.label;
        // A page that cannot be opened is not reported.
        *label = makeLink(picAbout, link.name, QString::fromLatin1(link.text), QString(),
                          [this, label] { platform::openWithDesktop(QUrl(LinkAddress(*label))); });
        (*link.label)->move(tw(240), tw(link.top));
    }
    lblQuenlow = makeLabel(picAbout, QStringLiteral("A product of ") + g_sCompanyName, 240, 2900,
                           QStringLiteral("lblQuenlow"));
    lblQuenlowAddress =
        makeLabel(picAbout, g_sSiteRoot, 240, 3150, QStringLiteral("lblQuenlowAddress"));
    // This label is not made by makeLink, so its clicks and keys reach eventFilter, which opens
    // the label's own text as the address.
    lblQuenlowAddress->installEventFilter(this);
    lblQuenlowAddress->setCursor(Qt::PointingHandCursor);

    // Links are reached and opened from the keyboard as well.
    for (QLabel* l :
         {lblHomePage, lblSite, lblSupport, lblProducts, lblDeveloper, lblQuenlowAddress}) {
        // StrongFocus lets Tab reach each link; for the home page and site the text is still empty
        // here, so Form_Load sets their accessible names again once the texts exist.
        l->setFocusPolicy(Qt::StrongFocus);
        l->setAccessibleName(l->text());
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    place(cmdOK, kWidth - 1440, kHeight - 540, 1215, 375);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOk_Click);
    // tabBarClicked reports -1 for a click outside any tab; tabData(-1) gives no text, so the
    // panel then stays hidden.
    connect(cTabControl1, &QTabBar::tabBarClicked, this, &frmAbout::cTabControl1_TabClick);
}

void frmAbout::Form_Load()
{
    paint(picTitle, QPalette::Window, appSettings().general.lAppColor);
    paint(lblTitle, QPalette::WindowText, appSettings().general.lTextColor);
    // One string, product name, a space and version, serves the bold name, the title strip and the
    // home-page link.
    const QString appName = g_sProductName + QLatin1Char(' ') + g_sVersion;
    lblAppName->setText(appName);
    lblTitle->setText(appName);
    lblTitle->adjustSize();
    lblHomePage->setText(appName + QStringLiteral(" - Home Page"));
    lblSite->setText(g_sHomePage);
    // Appends to the constructor's caption, giving "Inside version:" followed by a space and the
    // full version.
    lblVersionInside->setText(lblVersionInside->text() + QLatin1Char(' ') + g_sFullVersion);
    lblDesc->setText(g_sProductDescription);
    // Each panel label shrinks or grows to its final text; labels with an address get accessible
    // names from those texts.
    for (QLabel* l : picAbout->findChildren<QLabel*>()) {
        l->adjustSize();
        if (!LinkAddress(l).isEmpty())
            l->setAccessibleName(l->text());
    }
    // adjustSize above collapsed the description to its natural size; this restores the fixed
    // wrapping box.
    lblDesc->resize(tw(kWidth - 720), tw(500));

    cTabControl1->addTab(QStringLiteral("About   "));
    // TabClick compares this data, not the padded caption, so the caption can change freely.
    cTabControl1->setTabData(0, QStringLiteral("About"));
    // The page sits over the tab control's page area.
    place(picAbout, 120, 930, kWidth - 240, kHeight - 1590);
    picAbout->hide();
    picAbout->show();
}

void frmAbout::cTabControl1_TabClick(int lTab)
{
    // Hidden first, so any tab other than the About one leaves the panel hidden.
    picAbout->hide();
    if (cTabControl1->tabData(lTab).toString() == QLatin1String("About"))
        picAbout->show();
}

void frmAbout::cmdOk_Click()
{
    accept();
}

// Labels are matched by identity; only the address label's shown text matters, because it is its
// own address.
QString frmAbout::LinkAddress(const QLabel* label) const
{
    if (label == lblHomePage)
        return g_sSiteRoot;
    if (label == lblSite)
        return g_sHomePage;
    if (label == lblSupport)
        return g_sSupportPage;
    if (label == lblProducts)
        return g_sHomePage + QStringLiteral("/products.html");
    if (label == lblDeveloper)
        return g_sSiteRoot + QString::fromLatin1(kDeveloperPage);
    if (label == lblQuenlowAddress)
        return lblQuenlowAddress->text();
    return QString();
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    // Objects that are not labels, and labels with no address, go on to the base handling
    // untouched.
    const QString address = label ? LinkAddress(label) : QString();
    if (address.isEmpty())
        return QDialog::eventFilter(watched, event);
    bool activated = false;
    // Only a left-button release, or Space, Return or Enter as a key press, counts as opening the
    // link.
    if (event->type() == QEvent::MouseButtonRelease)
        activated = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        activated = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    if (!activated)
        return QDialog::eventFilter(watched, event);
    // A page that cannot be opened is not reported.
    platform::openWithDesktop(QUrl(address));
    // Returning true consumes the event, so the key does not also reach the dialog, where Return
    // or Enter would press the default OK button.
    return true;
}

/*
 * Builds the button row on a QToolBar, plus a host panel that frames it. AddButton stores each
 * button's set-up values in m_buttons. For every style but separators it also makes a QToolButton
 * whose clicked signal raises ButtonClick with the button's position. Drop-down buttons use
 * DropDownButton, whose arrow raises ButtonDropDown instead. Every lookup goes through button(),
 * so an index out of range reads as no button and the setters do nothing. cToolbarHost lays one
 * cToolbar out edge to edge and paints a colour or picture behind it.
 */
#include "components/cToolbar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>

#include <cmath>

namespace {
// A button with an arrow beside it: the arrow raises its own event and opens no menu of its own,
// since the window decides which popup it shows.
class DropDownButton : public QToolButton {
public:
    // Called on a left press inside the arrow; when it is left empty, such a press is swallowed
    // and nothing is raised.
    std::function<void()> onArrow;
    explicit DropDownButton(QWidget* parent) : QToolButton(parent)
    {
        // MenuButtonPopup draws the separate arrow part whose rectangle mousePressEvent asks the
        // style for.
        setPopupMode(QToolButton::MenuButtonPopup);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            QStyleOptionToolButton option;
            initStyleOption(&option);
            // The arrow's rectangle comes from the current style, so the split follows whatever
            // the style draws. A style that reports no arrow gives an invalid rectangle, and every
            // press then falls through to the base handler.
            const QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &option,
                                                        QStyle::SC_ToolButtonMenu, this);
            if (arrow.isValid() && arrow.contains(event->position().toPoint())) {
                event->accept();
                if (onArrow)
                    onArrow();
                // Skipping the base handler keeps the button from pressing down, from opening a
                // menu given by ButtonMenu and from raising clicked.
                return;
            }
        }
        QToolButton::mousePressEvent(event);
    }
};
} // namespace

cToolbar::cToolbar(QWidget* parent) : QToolBar(parent)
{
    // The bar stays where the window puts it; it cannot be dragged off or detached.
    setMovable(false);
    setFloatable(false);
    // The bar's own arrow for the buttons that do not fit.
    for (QToolButton* more : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        more->setAccessibleName(QStringLiteral("More buttons"));
}

void cToolbar::CreateToolbar(int16_t buttonSize, bool, bool, bool)
{
    setIconSize(QSize(buttonSize, buttonSize));
}

const cToolbar::ButtonInfo* cToolbar::button(int index) const
{
    // Bounds check shared by every lookup. The pointer it returns points into m_buttons, so it is
    // used at once and not kept across AddButton.
    if (index < 0 || index >= int(m_buttons.size()))
        return nullptr;
    return &m_buttons[size_t(index)];
}

void cToolbar::AddButton(const QString& tooltip, int16_t image, int16_t leftOffset,
                         const QString& caption, int32_t style, const QString& key)
{
    Q_UNUSED(leftOffset);
    ButtonInfo b;
    b.key = key;
    b.tooltip = tooltip;
    b.caption = caption;
    b.image = image;
    b.style = style;
    // The position the button will take, captured by the signal lambdas below. It stays correct
    // because buttons are only appended, never inserted or removed.
    const int index = int(m_buttons.size());
    if (style == tbsSeparator) {
        addSeparator();
        // A separator keeps an entry with no widget, so it takes a number like any button;
        // Button() returns nullptr for it.
        m_buttons.push_back(b);
        return;
    }
    QToolButton* widget = nullptr;
    if (style == tbsDropDown) {
        auto* dropDown = new DropDownButton(this);
        dropDown->onArrow = [this, index] { emit ButtonDropDown(index); };
        widget = dropDown;
    } else {
        widget = new QToolButton(this);
        widget->setCheckable(style == tbsCheck);
    }
    widget->setObjectName(key);
    widget->setToolTip(tooltip);
    // A caption made only of spaces gives a screen reader nothing to read, so the tooltip is used
    // instead.
    widget->setAccessibleName(caption.trimmed().isEmpty() ? tooltip : caption.trimmed());
    if (image >= 0 && m_images)
        widget->setIcon(m_images(image));
    // A button without a caption and without a picture would be an empty square: it shows its
    // tooltip instead.
    const bool bare = caption.isEmpty() && widget->icon().isNull();
    widget->setText(bare ? tooltip : caption);
    // Worked cases: no caption and no picture gives text only (the tooltip). No caption with a
    // picture gives the picture alone. A caption with no picture, or any caption while flag C is
    // set, stands beside; otherwise the caption sits under the picture.
    widget->setToolButtonStyle(bare                                 ? Qt::ToolButtonTextOnly
                               : caption.isEmpty()                  ? Qt::ToolButtonIconOnly
                               : widget->icon().isNull() || m_flagC ? Qt::ToolButtonTextBesideIcon
                                                                    : Qt::ToolButtonTextUnderIcon);
    connect(widget, &QToolButton::clicked, this, [this, index] { emit ButtonClick(index); });
    addWidget(widget);
    b.widget = widget;
    m_buttons.push_back(b);
}

void cToolbar::ButtonMenu(int index, QMenu* menu)
{
    const ButtonInfo* b = button(index);
    if (b && b->widget && b->style == tbsDropDown)
        b->widget->setMenu(menu);
}

void cToolbar::ButtonFlag(int16_t index, bool flag)
{
    Q_UNUSED(index);
    Q_UNUSED(flag); // a drawing flag of the native bar
}

QString cToolbar::ButtonKey(int index) const
{
    const ButtonInfo* b = button(index);
    return b ? b->key : QString();
}

int cToolbar::ButtonIndex(const QString& key) const
{
    // Buttons added without a key carry an empty one; refusing the empty key keeps key-based calls
    // from reaching the first such button. With duplicate keys, the first added wins.
    if (key.isEmpty())
        return -1;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].key == key)
            return int(i);
    }
    return -1;
}

bool cToolbar::ButtonChecked(int index) const
{
    const ButtonInfo* b = button(index);
    return b && b->widget && b->widget->isChecked();
}

bool cToolbar::ButtonChecked(const QString& key) const
{
    return ButtonChecked(ButtonIndex(key));
}

void cToolbar::ButtonChecked(int index, bool checked)
{
    const ButtonInfo* b = button(index);
    // Only check buttons take a state. setChecked raises toggled, not clicked, so ButtonClick is
    // not raised by this call.
    if (b && b->widget && b->widget->isCheckable())
        b->widget->setChecked(checked);
}

void cToolbar::ButtonChecked(const QString& key, bool checked)
{
    ButtonChecked(ButtonIndex(key), checked);
}

void cToolbar::ButtonEnabled(const QString& key, bool enabled)
{
    const ButtonInfo* b = button(ButtonIndex(key));
    if (b && b->widget)
        b->widget->setEnabled(enabled);
}

bool cToolbar::GetButtonRect(int index, int32_t& x, int32_t& y) const
{
    const ButtonInfo* b = button(index);
    if (!b || !b->widget)
        return false;
    // The button's bottom-left corner in screen coordinates is where a popup opens below it.
    const QPoint under = b->widget->mapToGlobal(b->widget->rect().bottomLeft());
    // Each pixel is taken as 15 twips (1440 twips per inch at 96 pixels per inch): a corner at
    // (100, 40) gives (1500, 600).
    x = under.x() * 15;
    y = under.y() * 15;
    return true;
}

QString cToolbar::ButtonToolTip(int index) const
{
    const ButtonInfo* b = button(index);
    return b ? b->tooltip : QString();
}

QString cToolbar::ButtonCaption(int index) const
{
    const ButtonInfo* b = button(index);
    return b ? b->caption : QString();
}

int cToolbar::ButtonImage(int index) const
{
    const ButtonInfo* b = button(index);
    return b ? b->image : -1;
}

int32_t cToolbar::ButtonStyle(int index) const
{
    const ButtonInfo* b = button(index);
    return b ? b->style : tbsNormal;
}

QToolButton* cToolbar::Button(int index) const
{
    const ButtonInfo* b = button(index);
    return b ? b->widget : nullptr;
}

cToolbarHost::cToolbarHost(QWidget* parent) : QWidget(parent)
{
    // Lets the Window colour set by HostBackColor be painted behind the toolbar.
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    // No margins, so the hosted toolbar fills the host.
    layout->setContentsMargins(0, 0, 0, 0);
}

void cToolbarHost::HostToolbar(cToolbar* toolbar)
{
    m_toolbar = toolbar;
    toolbar->setParent(this);
    layout()->addWidget(toolbar);
}

void cToolbarHost::BackgroundPictureFile(const QString& path)
{
    // The selector names the host's class, so the picture is stretched over the host and the
    // toolbar inside does not take the rule.
    setStyleSheet(QStringLiteral("cToolbarHost { border-image: url(%1); }").arg(path));
}

void cToolbarHost::HostBackColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}
